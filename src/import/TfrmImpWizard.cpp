// The import wizard's pages, their entry steps, moves and checks.
#include "import/TfrmImpWizard.h"

#include "connect/Probes.h"
#include "db/Query.h"
#include "import/ImportParFile.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/Paths.h"
#include "ui/Shell.h"
#include "ui/TextPane.h"
#include "wizard/JobSubmit.h"
#include "wizard/ListHelpers.h"
#include "wizard/TDataFilterPage.h"
#include "wizard/TDirPage.h"
#include "wizard/TMetaFilterPage.h"
#include "wizard/TSummaryPage.h"
#include "wizard/TfrmPreflight.h"
#include "wizard/WizardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace importwiz {

namespace {

const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

using wizard::comboItems;
using wizard::editableCombo;
using wizard::fixedCombo;
using wizard::itemsOf;
using wizard::labelFor;
using wizard::plainButton;
using wizard::sortedList;

bool listHolds(const QListWidget *list, const QString &text)
{
    return !list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty();
}

// The owner part of an "OWNER.TABLE" entry.
QString schemaPart(const QString &entry)
{
    return entry.section(QLatin1Char('.'), 0, 0);
}

// What each page's note explains.
QString noteOf(int page)
{
    switch (page) {
    case tsMode:
        return QStringLiteral(
            "Choose what to import: everything in the source, some schemas, some tables of one schema, the tables of "
            "some tablespaces, or tablespaces to plug in from their data files. Give the job a name; it must not be "
            "the name of an object in your schema.");
    case tsDir:
        return QStringLiteral(
            "An import reads a dump file set from a directory object on the server, or another database through a "
            "database link. Name one or more dump files, separated by commas; an entry DIRECTORY:file reads that file "
            "from another directory. With a SQL file the job writes the DDL of the set into it and imports nothing.");
    case tsContent:
        return QStringLiteral(
            "Import the rows and the definitions, only the rows, or only the definitions, and choose what happens to a "
            "table that already exists. From 11g on, rows that break a constraint can be skipped, and an encrypted "
            "dump file set needs its password.");
    case tsImpParams:
        return QStringLiteral(
            "Remaps give schemas, tablespaces and data files new names as the objects are created; transforms change "
            "the DDL of the created objects. Each may be limited to one object type.");
    case tsNetworkLink:
        return QStringLiteral(
            "A network import reads the source database as it was at a system change number or a point in time with "
            "flashback, and may estimate the data size first. A transportable import over a link plugs in read-only "
            "tablespaces of the source.");
    case tsMetaFilter:
        return QStringLiteral("Metadata filters include or exclude kinds of objects, and objects by name, as the "
                              "source database names them.");
    case tsDataFilter:
        return QStringLiteral("Data filters restrict the rows imported: by a condition, a sample, or no rows at all, "
                              "for one table or for every table of the job.");
    case tsSchema:
        return QStringLiteral("Choose the schemas to import: from the source's list over a link, or type each name "
                              "and press >>.");
    case tsTable:
        return QStringLiteral("Choose the tables to import, all of one schema. A name typed without a schema is one "
                              "of your own tables.");
    case tsTablespace: return QStringLiteral("The tables stored in the selected tablespaces are imported.");
    case tsTranspDatafile:
        return QStringLiteral("Name each data file of the transported tablespaces as the server sees it, after the "
                              "files were copied there.");
    }
    return QString();
}

} // namespace

TfrmImpWizard::TfrmImpWizard(const db::SessionPtr &session, QWidget *parent)
    : wizard::TfrmWizardBase(importPages().data(), pageCount, parent), m_session(session)
{
    setObjectName(QStringLiteral("frmImpWizard"));
    setWindowTitle(QStringLiteral("Data Pump Import Wizard"));
    for (int page = 0; page < pageCount; ++page)
        setNote(page, noteOf(page));
    buildModePage();
    buildDirPage();
    buildContentPage();
    buildParametersPage();
    buildNetworkPage();
    buildFilterPages();
    buildSelectionPage(tsSchema, QStringLiteral("Schema"), &m_lbSchema, &m_eAddSchema, &m_lbSelSchema);
    buildSelectionPage(tsTable, QStringLiteral("Table"), &m_lbTables, &m_eAddTable, &m_lbSelTables);
    buildSelectionPage(tsTablespace, QStringLiteral("Tbs"), &m_lbTbs, &m_eAddTbs, &m_lbSelTbs);
    buildDatafilePage();
    buildSummaryPage();
    fixSize();
    FormShow();
}

// ---- Building the pages ----

void TfrmImpWizard::buildModePage()
{
    QWidget *body = pageBody(tsMode);
    m_jobName = new QLineEdit(body);
    m_jobName->setObjectName(QStringLiteral("eJobName"));
    m_compatible = fixedCombo(QStringLiteral("cbCompatible"), objectVersions(), body);
    m_degree = new QSpinBox(body);
    m_degree->setObjectName(QStringLiteral("seDegree"));
    m_degree->setRange(1, 128);
    m_degree->setValue(1);

    auto *modes = new QGroupBox(QStringLiteral("Import Mode"), body);
    modes->setObjectName(QStringLiteral("gbMode"));
    auto radio = [modes](const QString &text, const QString &name) {
        auto *r = new QRadioButton(text, modes);
        r->setObjectName(name);
        return r;
    };
    m_rbFull = radio(QStringLiteral("Full Import Mode"), QStringLiteral("rbFull"));
    m_rbSchema = radio(QStringLiteral("Schema Mode"), QStringLiteral("rbSchema"));
    m_rbTable = radio(QStringLiteral("Table Mode"), QStringLiteral("rbTable"));
    m_rbTbs = radio(QStringLiteral("Tablespace Mode"), QStringLiteral("rbTbs"));
    m_rbTransp = radio(QStringLiteral("Transportable Tablespace Mode"), QStringLiteral("rbTransp"));
    m_rbFull->setChecked(true);
    auto *modeLayout = new QVBoxLayout(modes);
    for (QRadioButton *r : {m_rbFull, m_rbSchema, m_rbTable, m_rbTbs, m_rbTransp}) {
        modeLayout->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this] { rbFullClick(); });
    }

    auto *fields = new QGridLayout;
    fields->addWidget(labelFor(QStringLiteral("Job Name"), m_jobName, body), 0, 0);
    fields->addWidget(m_jobName, 0, 1);
    fields->addWidget(labelFor(QStringLiteral("Version Of Objects To Import"), m_compatible, body), 1, 0);
    fields->addWidget(m_compatible, 1, 1, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("Parallel Degree"), m_degree, body), 2, 0);
    fields->addWidget(m_degree, 2, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(fields);
    layout->addWidget(modes);
    layout->addStretch(1);
}

void TfrmImpWizard::buildDirPage()
{
    QWidget *body = pageBody(tsDir);
    m_dirPage = new wizard::TDirPage(QStringLiteral("Network Link"), wizard::DirPageKind::Import, body);
    m_dirPage->setSession(m_session);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dirPage);
    connect(m_dirPage->cbSourceType(), &QComboBox::currentTextChanged, this, [this] { cbSourceTypeChange(); });
    // Only the user's own changes of the link: the page's list reload puts the same text back.
    QComboBox *link = m_dirPage->cbNetworkLink();
    connect(link->lineEdit(), &QLineEdit::textEdited, this, [this] { rbFullClick(); });
    connect(link, &QComboBox::activated, this, [this] { rbFullClick(); });
}

void TfrmImpWizard::buildContentPage()
{
    QWidget *body = pageBody(tsContent);
    m_content = new QComboBox(body); // filled on the page's first entry
    m_content->setObjectName(QStringLiteral("cbImpContent"));
    m_tabExists = new QComboBox(body);
    m_tabExists->setObjectName(QStringLiteral("cbTabExists"));
    m_skipConstrErr = new QCheckBox(QStringLiteral("Skip Table Constraint Error"), body);
    m_skipConstrErr->setObjectName(QStringLiteral("cbSkipConstrErr"));
    m_skipConstrErr->setEnabled(false);
    m_encPwd = new QLineEdit(body);
    m_encPwd->setObjectName(QStringLiteral("eEncPwd"));
    m_encPwd->setEchoMode(QLineEdit::Password);
    m_encPwd->setEnabled(false);
    m_partOpt = fixedCombo(QStringLiteral("cbPartOpt"), partitionOptions(), body);
    m_partOpt->setEnabled(false);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Import Content Type"), m_content, body), 0, 0);
    grid->addWidget(m_content, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("Table Exists Action"), m_tabExists, body), 1, 0);
    grid->addWidget(m_tabExists, 1, 1);
    grid->addWidget(m_skipConstrErr, 2, 0, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Decryption Password"), m_encPwd, body), 3, 0);
    grid->addWidget(m_encPwd, 3, 1);
    grid->addWidget(labelFor(QStringLiteral("Partition Options"), m_partOpt, body), 4, 0);
    grid->addWidget(m_partOpt, 4, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    connect(m_content, &QComboBox::currentTextChanged, this, [this] { cbImpContentChange(); });
}

void TfrmImpWizard::buildParametersPage()
{
    QWidget *body = pageBody(tsImpParams);
    m_reuseDatafiles = new QCheckBox(QStringLiteral("Reuse Datafiles?"), body);
    m_reuseDatafiles->setObjectName(QStringLiteral("cbReuseDatafiles"));
    m_skipIndexes = new QCheckBox(QStringLiteral("Skip Unusable Indexes?"), body);
    m_skipIndexes->setObjectName(QStringLiteral("cbSkipIndexes"));

    auto *remaps = new QGroupBox(QStringLiteral("Remapping Settings"), body);
    remaps->setObjectName(QStringLiteral("gbRemap"));
    m_remapType = fixedCombo(QStringLiteral("cbRemapType"), remapTypes(), remaps);
    m_oldRemap = new QLineEdit(remaps);
    m_oldRemap->setObjectName(QStringLiteral("eOldRemap"));
    m_newRemap = new QLineEdit(remaps);
    m_newRemap->setObjectName(QStringLiteral("eNewRemap"));
    m_remapObjType = editableCombo(QStringLiteral("cbRemapObjType"), remaps);
    QPushButton *addRemap = plainButton(QStringLiteral(">>"), QStringLiteral("addRemap"), remaps);
    QPushButton *delRemap = plainButton(QStringLiteral("<<"), QStringLiteral("delRemap"), remaps);
    m_lbRemap = new QListWidget(remaps);
    m_lbRemap->setObjectName(QStringLiteral("lbRemap"));
    m_lbRemap->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *remapGrid = new QGridLayout(remaps);
    remapGrid->addWidget(labelFor(QStringLiteral("Remap Type"), m_remapType, remaps), 0, 0);
    remapGrid->addWidget(m_remapType, 0, 1);
    remapGrid->addWidget(labelFor(QStringLiteral("Old Value"), m_oldRemap, remaps), 1, 0);
    remapGrid->addWidget(m_oldRemap, 1, 1);
    remapGrid->addWidget(labelFor(QStringLiteral("New Value"), m_newRemap, remaps), 2, 0);
    remapGrid->addWidget(m_newRemap, 2, 1);
    remapGrid->addWidget(labelFor(QStringLiteral("Object Type"), m_remapObjType, remaps), 3, 0);
    remapGrid->addWidget(m_remapObjType, 3, 1);
    auto *remapMoves = new QVBoxLayout;
    remapMoves->addStretch(1);
    remapMoves->addWidget(addRemap);
    remapMoves->addWidget(delRemap);
    remapMoves->addStretch(1);
    remapGrid->addLayout(remapMoves, 0, 2, 4, 1);
    remapGrid->addWidget(labelFor(QStringLiteral("Remap List"), m_lbRemap, remaps), 0, 3);
    remapGrid->addWidget(m_lbRemap, 1, 3, 3, 1);
    remapGrid->setColumnStretch(1, 1);
    remapGrid->setColumnStretch(3, 1);

    auto *transforms = new QGroupBox(QStringLiteral("Metadata Transform"), body);
    transforms->setObjectName(QStringLiteral("gbTransform"));
    m_transType = fixedCombo(QStringLiteral("cbTransType"), basicTransformTypes(), transforms);
    m_transType->setCurrentText(QStringLiteral("SEGMENT_ATTRIBUTES"));
    m_transEditors = new QStackedWidget(transforms);
    m_transSetting = fixedCombo(QStringLiteral("cbTransSetting"), {yes, no}, m_transEditors);
    m_transVal = new QSpinBox(m_transEditors);
    m_transVal->setObjectName(QStringLiteral("seTransVal"));
    m_transVal->setRange(1, 100);
    m_transVal->setValue(100);
    m_transText = new QLineEdit(m_transEditors);
    m_transText->setObjectName(QStringLiteral("eMetaTransText"));
    m_lobStorage = fixedCombo(QStringLiteral("cbMetaLobStorage"), lobStorageChoices(), m_transEditors);
    m_lobStorage->setCurrentText(QStringLiteral("NO_CHANGE"));
    for (QWidget *editor : {static_cast<QWidget *>(m_transSetting), static_cast<QWidget *>(m_transVal),
                            static_cast<QWidget *>(m_transText), static_cast<QWidget *>(m_lobStorage)})
        m_transEditors->addWidget(editor);
    m_transEditors->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // one line, whichever editor
    m_transObjType = editableCombo(QStringLiteral("cbTransObjType"), transforms);
    QPushButton *addTrans = plainButton(QStringLiteral(">>"), QStringLiteral("bAddTrans"), transforms);
    QPushButton *delTrans = plainButton(QStringLiteral("<<"), QStringLiteral("bDelTrans"), transforms);
    m_lbTransList = new QListWidget(transforms);
    m_lbTransList->setObjectName(QStringLiteral("lbTransList"));
    m_lbTransList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *transGrid = new QGridLayout(transforms);
    transGrid->addWidget(labelFor(QStringLiteral("Transform Type"), m_transType, transforms), 0, 0);
    transGrid->addWidget(m_transType, 0, 1);
    transGrid->addWidget(labelFor(QStringLiteral("Transform Setting"), m_transEditors, transforms), 1, 0);
    transGrid->addWidget(m_transEditors, 1, 1);
    transGrid->addWidget(labelFor(QStringLiteral("Object Type"), m_transObjType, transforms), 2, 0);
    transGrid->addWidget(m_transObjType, 2, 1);
    auto *transMoves = new QVBoxLayout;
    transMoves->addStretch(1);
    transMoves->addWidget(addTrans);
    transMoves->addWidget(delTrans);
    transMoves->addStretch(1);
    transGrid->addLayout(transMoves, 0, 2, 3, 1);
    transGrid->addWidget(labelFor(QStringLiteral("Transform List"), m_lbTransList, transforms), 0, 3);
    transGrid->addWidget(m_lbTransList, 1, 3, 2, 1);
    transGrid->setColumnStretch(1, 1);
    transGrid->setColumnStretch(3, 1);

    auto *checks = new QHBoxLayout;
    checks->addWidget(m_reuseDatafiles);
    checks->addWidget(m_skipIndexes);
    checks->addStretch(1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(checks);
    layout->addWidget(remaps, 1);
    layout->addWidget(transforms, 1);

    connect(m_remapType, &QComboBox::currentTextChanged, this, [this] { cbRemapTypeChange(); });
    connect(addRemap, &QPushButton::clicked, this, &TfrmImpWizard::addRemapClick);
    connect(delRemap, &QPushButton::clicked, this, &TfrmImpWizard::delRemapClick);
    connect(m_lbRemap, &QListWidget::itemDoubleClicked, this, &TfrmImpWizard::delRemapClick);
    connect(m_transType, &QComboBox::currentTextChanged, this, [this] { cbTransTypeChange(); });
    connect(addTrans, &QPushButton::clicked, this, &TfrmImpWizard::bAddTransClick);
    connect(delTrans, &QPushButton::clicked, this, &TfrmImpWizard::bDelTransClick);
    connect(m_lbTransList, &QListWidget::itemDoubleClicked, this, &TfrmImpWizard::bDelTransClick);
    cbTransTypeChange();
}

void TfrmImpWizard::buildNetworkPage()
{
    QWidget *body = pageBody(tsNetworkLink);
    m_flashBack = new QCheckBox(QStringLiteral("FlashBack Import?"), body);
    m_flashBack->setObjectName(QStringLiteral("cbFlashBack"));
    m_flashGroup = new QGroupBox(body);
    m_flashGroup->setObjectName(QStringLiteral("gFlashBack"));
    m_flashGroup->setEnabled(false);
    m_flashType = fixedCombo(QStringLiteral("cbFlashType"), flashbackKinds(), m_flashGroup);
    m_flashScn = new QLineEdit(QStringLiteral("1"), m_flashGroup);
    m_flashScn->setObjectName(QStringLiteral("seFlashScn"));
    // A whole number from 1 to 99999999999999.
    m_flashScn->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,13}")), m_flashScn));
    m_flashScn->setAlignment(Qt::AlignRight);
    m_flashTime = new QDateTimeEdit(currentSecond(), m_flashGroup);
    m_flashTime->setObjectName(QStringLiteral("dtFlashTime"));
    m_flashTime->setDisplayFormat(wizard::flashbackTimeFormat);
    m_flashTime->setCalendarPopup(true);
    m_flashTime->setVisible(false);
    auto *flashGrid = new QGridLayout(m_flashGroup);
    flashGrid->addWidget(labelFor(QStringLiteral("Mode"), m_flashType, m_flashGroup), 0, 0);
    flashGrid->addWidget(m_flashType, 0, 1);
    flashGrid->addWidget(labelFor(QStringLiteral("Value"), m_flashScn, m_flashGroup), 0, 2);
    flashGrid->addWidget(m_flashScn, 0, 3);
    flashGrid->addWidget(m_flashTime, 0, 3);
    flashGrid->setColumnStretch(3, 1);

    auto *estimate = new QGroupBox(QStringLiteral("Estimate Data Size To Import Properties"), body);
    estimate->setObjectName(QStringLiteral("gbEstimate"));
    m_estimateMode = fixedCombo(QStringLiteral("cbEstimateMode"), estimateModes(), estimate);
    m_estimateMode->setCurrentText(no);
    m_estimateType = fixedCombo(QStringLiteral("cbEstType"), estimateTypes(), estimate);
    m_estimateType->setEnabled(false);
    auto *estGrid = new QGridLayout(estimate);
    estGrid->addWidget(labelFor(QStringLiteral("Estimate Data Size Before Import?"), m_estimateMode, estimate), 0, 0);
    estGrid->addWidget(m_estimateMode, 0, 1);
    estGrid->addWidget(labelFor(QStringLiteral("Estimate Method"), m_estimateType, estimate), 1, 0);
    estGrid->addWidget(m_estimateType, 1, 1);
    estGrid->setColumnStretch(2, 1);

    m_transpGroup = new QGroupBox(QStringLiteral("Transportable Tablespaces"), body);
    m_transpGroup->setObjectName(QStringLiteral("gbTraanspTbs"));
    m_transpGroup->setVisible(false);
    m_transportCheck = new QCheckBox(QStringLiteral("Perform Tablespace Dependency Check?"), m_transpGroup);
    m_transportCheck->setObjectName(QStringLiteral("cbTransportCheck"));
    m_transportCheck->setChecked(true);
    m_lbTransTbs = sortedList(QStringLiteral("lbTransTbs"), m_transpGroup);
    m_lbSelTransTbs = sortedList(QStringLiteral("lbSelTransTbs"), m_transpGroup);
    QPushButton *add = plainButton(QStringLiteral(">>"), QStringLiteral("bAddTransTbs"), m_transpGroup);
    QPushButton *del = plainButton(QStringLiteral("<<"), QStringLiteral("bDelTransTbs"), m_transpGroup);
    auto *transGrid = new QGridLayout(m_transpGroup);
    transGrid->addWidget(m_transportCheck, 0, 0, 1, 3);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(add);
    moves->addWidget(del);
    moves->addStretch(1);
    transGrid->addWidget(m_lbTransTbs, 1, 0);
    transGrid->addLayout(moves, 1, 1);
    transGrid->addWidget(m_lbSelTransTbs, 1, 2);
    transGrid->setColumnStretch(0, 1);
    transGrid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(m_flashBack);
    layout->addWidget(m_flashGroup);
    layout->addWidget(estimate);
    layout->addWidget(m_transpGroup, 1);
    layout->addStretch(0);

    connect(m_flashBack, &QCheckBox::toggled, this, [this] { cbFlashBackClick(); });
    connect(m_flashType, &QComboBox::currentTextChanged, this, [this] { cbFlashTypeChange(); });
    connect(m_estimateMode, &QComboBox::currentTextChanged, this, [this] { cbEstimateModeChange(); });
    connect(add, &QPushButton::clicked, this, &TfrmImpWizard::bAddTransTbsClick);
    connect(del, &QPushButton::clicked, this, &TfrmImpWizard::bDelTransTbsClick);
    connect(m_lbTransTbs, &QListWidget::itemDoubleClicked, this, &TfrmImpWizard::bAddTransTbsClick);
    connect(m_lbSelTransTbs, &QListWidget::itemDoubleClicked, this, &TfrmImpWizard::bDelTransTbsClick);
}

void TfrmImpWizard::buildFilterPages()
{
    m_metaFilterPage = new wizard::TMetaFilterPage(pageBody(tsMetaFilter));
    m_metaFilterPage->setContext([this] {
        wizard::MetaFilterContext c{m_session, filterMode(), wizard::LinkSuffix(link())};
        c.importWizard = true;
        return c;
    });
    m_dataFilterPage = new wizard::TDataFilterPage(pageBody(tsDataFilter));
    m_dataFilterPage->setContext([this] {
        wizard::DataFilterContext c;
        c.session = m_session;
        c.mode = filterMode();
        c.versionPrefix = m_facts.versionPrefix;
        c.networkLink = link();
        c.linkSuffix = wizard::LinkSuffix(link());
        c.userUpper = m_facts.userUpper();
        c.fullRole = m_facts.fullRole;
        c.selectedSchemas = itemsOf(m_lbSelSchema);
        c.selectedTables = itemsOf(m_lbSelTables);
        c.selectedTablespaces = itemsOf(m_lbSelTbs);
        c.importWizard = true;
        return c;
    });
    for (int page : {int(tsMetaFilter), int(tsDataFilter)}) {
        auto *layout = new QVBoxLayout(pageBody(page));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page == tsMetaFilter ? static_cast<QWidget *>(m_metaFilterPage) : m_dataFilterPage);
    }
}

void TfrmImpWizard::buildSelectionPage(int page, const QString &what, QListWidget **availableList, QLineEdit **typed,
                                       QListWidget **selectedList)
{
    QWidget *body = pageBody(page);
    static const QHash<int, QStringList> names = {
        {tsSchema,
         {QStringLiteral("lbSchema"), QStringLiteral("eAddSchema"), QStringLiteral("lbSelSchema"),
          QStringLiteral("Available Schemas"), QStringLiteral("Selected Schemas")}},
        {tsTable,
         {QStringLiteral("lbTables"), QStringLiteral("eAddTable"), QStringLiteral("lbSelTables"),
          QStringLiteral("Available Tables"), QStringLiteral("Selected Tables")}},
        {tsTablespace,
         {QStringLiteral("lbTbs"), QStringLiteral("eAddTbs"), QStringLiteral("lbSelTbs"),
          QStringLiteral("Available Tablespaces"), QStringLiteral("Selected Tablespaces")}},
    };
    const QStringList n = names.value(page);
    auto *place = new QStackedWidget(body);
    *availableList = sortedList(n.at(0), place);
    *typed = new QLineEdit(place);
    (*typed)->setObjectName(n.at(1));
    // The typing field sits at the top of the list's place.
    auto *typedHolder = new QWidget(place);
    auto *typedLayout = new QVBoxLayout(typedHolder);
    typedLayout->setContentsMargins(0, 0, 0, 0);
    typedLayout->addWidget(*typed);
    typedLayout->addStretch(1);
    place->addWidget(*availableList);
    place->addWidget(typedHolder);
    *selectedList = sortedList(n.at(2), body);
    QPushButton *add = plainButton(QStringLiteral(">>"), QStringLiteral("bAdd") + what, body);
    QPushButton *del = plainButton(QStringLiteral("<<"), QStringLiteral("bDel") + what, body);
    if (page == tsSchema)
        m_schemaPlace = place;
    else if (page == tsTable)
        m_tablePlace = place;
    else
        m_tbsPlace = place;

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(new QLabel(n.at(3), body), 0, 0);
    grid->addWidget(labelFor(n.at(4), *selectedList, body), 0, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    grid->addWidget(place, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(*selectedList, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);

    void (TfrmImpWizard::*addHandler)() = &TfrmImpWizard::bAddSchemaClick;
    void (TfrmImpWizard::*delHandler)() = &TfrmImpWizard::bDelSchemaClick;
    if (page == tsTable) {
        addHandler = &TfrmImpWizard::bAddTableClick;
        delHandler = &TfrmImpWizard::bDelTableClick;
    } else if (page == tsTablespace) {
        addHandler = &TfrmImpWizard::bAddTbsClick;
        delHandler = &TfrmImpWizard::bDelTbsClick;
    }
    connect(add, &QPushButton::clicked, this, addHandler);
    connect(del, &QPushButton::clicked, this, delHandler);
    connect(*typed, &QLineEdit::returnPressed, this, addHandler);
    connect(*availableList, &QListWidget::itemDoubleClicked, this, addHandler);
    connect(*selectedList, &QListWidget::itemDoubleClicked, this, delHandler);
}

void TfrmImpWizard::buildDatafilePage()
{
    QWidget *body = pageBody(tsTranspDatafile);
    m_eAddDatafile = new QLineEdit(body);
    m_eAddDatafile->setObjectName(QStringLiteral("eAddDatafile"));
    m_lbSelFiles = new QListWidget(body);
    m_lbSelFiles->setObjectName(QStringLiteral("lbSelFiles"));
    m_lbSelFiles->setSortingEnabled(true);
    m_lbSelFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPushButton *add = plainButton(QStringLiteral(">>"), QStringLiteral("bAddFile"), body);
    QPushButton *del = plainButton(QStringLiteral("<<"), QStringLiteral("bDelFile"), body);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Datafile"), m_eAddDatafile, body), 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Selected Datafiles"), m_lbSelFiles, body), 0, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    auto *typed = new QVBoxLayout;
    typed->addWidget(m_eAddDatafile);
    typed->addStretch(1);
    grid->addLayout(typed, 1, 0);
    grid->addLayout(buttons, 1, 1);
    grid->addWidget(m_lbSelFiles, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    connect(add, &QPushButton::clicked, this, &TfrmImpWizard::bAddFileClick);
    connect(m_eAddDatafile, &QLineEdit::returnPressed, this, &TfrmImpWizard::bAddFileClick);
    connect(del, &QPushButton::clicked, this, &TfrmImpWizard::bDelFileClick);
    connect(m_lbSelFiles, &QListWidget::itemDoubleClicked, this, &TfrmImpWizard::bDelFileClick);
}

void TfrmImpWizard::buildSummaryPage()
{
    QWidget *body = pageBody(tsFinish);
    m_summaryPage = new wizard::TSummaryPage(QStringLiteral("Save Import PL/SQL Code"), summaryPrintTitle, body);
    m_summaryPage->setTemplate(wizard::TemplateKind::Import, [this] { return toJson(choices()); });
    m_summaryPage->setParFile([this] {
        wizard::WrittenParFile file;
        file.text = ToParFile(choices(), m_facts, &file.notes);
        return file;
    });
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_summaryPage);
    // The summary page says enough with its code; its note would only take room from the viewer.
    setNote(tsFinish, QString());
}

void TfrmImpWizard::FormShow()
{
    m_facts.user = m_session->userName();
    m_facts.versionPrefix = conn::ServerVersionPrefix(m_session);
    m_facts.fullRole = conn::HasRoleOrDba(m_session, QStringLiteral("IMP_FULL_DATABASE"));
    showTimeRules();
}

void TfrmImpWizard::showTimeRules()
{
    m_rbTransp->setEnabled(m_facts.fullRole);
}

void TfrmImpWizard::setChoices(const ImportChoices &c)
{
    // The source first: changing it starts the lists and filters afresh.
    m_dirPage->cbSourceType()->setCurrentText(c.sourceType);
    const QHash<ImportMode, QRadioButton *> radios = {{ImportMode::Full, m_rbFull},
                                                      {ImportMode::Schema, m_rbSchema},
                                                      {ImportMode::Table, m_rbTable},
                                                      {ImportMode::Tablespace, m_rbTbs},
                                                      {ImportMode::Transportable, m_rbTransp}};
    radios.value(c.mode)->setChecked(true);
    m_reuseDatafiles->setEnabled(c.mode == ImportMode::Full);
    m_degree->setEnabled(c.mode != ImportMode::Transportable);
    m_jobName->setText(c.jobName);
    m_compatible->setCurrentText(c.objectVersion);
    m_degree->setValue(c.degree);
    m_dirPage->setChoices(c.files);
    m_dirPage->eSQLFile()->setText(c.sqlFile);
    m_content->clear();
    m_content->addItems(c.contentChoices);
    m_content->setCurrentText(c.content);
    m_tabExists->clear(); // after the content type, whose change offers the actions anew
    m_tabExists->addItems(c.tableExistsChoices);
    m_tabExists->setCurrentText(c.tableExists);
    m_skipConstrErr->setChecked(c.skipConstraintErrors);
    m_encPwd->setText(c.password);
    m_passwordNeeded = c.passwordNeeded && c.password.isEmpty();
    if (m_passwordNeeded) {
        m_encPwd->setPlaceholderText(QStringLiteral("required"));
        m_encPwd->setToolTip(QStringLiteral("The job of this template decrypts its dump file set with a password."));
    }
    m_partOpt->setCurrentText(c.partitionOptions);
    m_reuseDatafiles->setChecked(c.reuseDatafiles);
    m_skipIndexes->setChecked(c.skipUnusableIndexes);
    m_remaps = c.remaps;
    showRemaps();
    m_transforms = c.transforms;
    showTransforms();
    m_flashBack->setChecked(c.flashback);
    m_flashType->setCurrentText(c.flashbackKind);
    m_flashScn->setText(QString::number(c.flashbackScn));
    m_flashTime->setDateTime(c.flashbackTime);
    m_estimateMode->setCurrentText(c.estimate);
    m_estimateType->setCurrentText(c.estimateType);
    m_transportCheck->setChecked(c.transportCheck);
    const auto fill = [](QListWidget *list, const QStringList &items) {
        list->clear();
        list->addItems(items);
    };
    fill(m_lbTransTbs, c.transportable.available);
    fill(m_lbSelTransTbs, c.transportable.selected);
    fill(m_lbSchema, c.schemas.available);
    fill(m_lbSelSchema, c.schemas.selected);
    fill(m_lbTables, c.tables.available);
    fill(m_lbSelTables, c.tables.selected);
    fill(m_lbTbs, c.tablespaces.available);
    fill(m_lbSelTbs, c.tablespaces.selected);
    fill(m_lbSelFiles, c.datafiles);
    m_metaFilterPage->setFilters(c.metadataFilters);
    m_dataFilterPage->setFilters(c.dataFilters);
    showTimeRules();
}

// ---- What the controls hold ----

ImportMode TfrmImpWizard::mode() const
{
    if (m_rbSchema->isChecked())
        return ImportMode::Schema;
    if (m_rbTable->isChecked())
        return ImportMode::Table;
    if (m_rbTbs->isChecked())
        return ImportMode::Tablespace;
    if (m_rbTransp->isChecked())
        return ImportMode::Transportable;
    return ImportMode::Full;
}

ImportChoices TfrmImpWizard::choices() const
{
    ImportChoices c;
    c.mode = mode();
    c.jobName = m_jobName->text();
    c.objectVersion = m_compatible->currentText();
    c.degree = m_degree->value();
    c.files = m_dirPage->choices();
    c.sourceType = m_dirPage->cbSourceType()->currentText();
    c.sqlFile = m_dirPage->eSQLFile()->text();
    c.contentChoices = comboItems(m_content);
    c.content = m_content->currentText();
    c.tableExistsChoices = comboItems(m_tabExists);
    c.tableExists = m_tabExists->currentText();
    c.skipConstraintErrors = m_skipConstrErr->isChecked();
    c.password = m_encPwd->text();
    c.passwordNeeded = m_passwordNeeded;
    c.partitionOptions = m_partOpt->currentText();
    c.reuseDatafiles = m_reuseDatafiles->isChecked();
    c.skipUnusableIndexes = m_skipIndexes->isChecked();
    c.remaps = m_remaps;
    c.transforms = m_transforms;
    c.flashback = m_flashBack->isChecked();
    c.flashbackKind = m_flashType->currentText();
    c.flashbackScn = m_flashScn->text().toLongLong();
    c.flashbackTime = m_flashTime->dateTime();
    c.estimate = m_estimateMode->currentText();
    c.estimateType = m_estimateType->currentText();
    c.transportCheck = m_transportCheck->isChecked();
    c.transportable = {itemsOf(m_lbTransTbs), itemsOf(m_lbSelTransTbs)};
    c.metadataFilters = m_metaFilterPage->filters();
    c.dataFilters = m_dataFilterPage->filters();
    c.schemas = {itemsOf(m_lbSchema), itemsOf(m_lbSelSchema)};
    c.tables = {itemsOf(m_lbTables), itemsOf(m_lbSelTables)};
    c.tablespaces = {itemsOf(m_lbTbs), itemsOf(m_lbSelTbs)};
    c.datafiles = itemsOf(m_lbSelFiles);
    return c;
}

QString TfrmImpWizard::jobName() const
{
    return m_jobName->text().toUpper();
}

QString TfrmImpWizard::monitorSuffix() const
{
    return m_dirPage->eSQLFile()->text().isEmpty() ? QStringLiteral(" (IMPORT)") : QStringLiteral(" (SQL_FILE)");
}

void TfrmImpWizard::presetFile(const QString &directory, const QString &fileName)
{
    m_dirPage->cbImpFile()->setEditText(fileName);
    m_dirPage->cbDirList()->setEditText(directory);
}

wizard::FilterMode TfrmImpWizard::filterMode() const
{
    switch (mode()) {
    case ImportMode::Full: return wizard::FilterMode::Full;
    case ImportMode::Schema: return wizard::FilterMode::Schema;
    case ImportMode::Table: return wizard::FilterMode::Table;
    case ImportMode::Tablespace: return wizard::FilterMode::Tablespace;
    case ImportMode::Transportable: break;
    }
    return wizard::FilterMode::Other;
}

QString TfrmImpWizard::link() const
{
    return m_dirPage->cbNetworkLink()->currentText().trimmed();
}

// ---- Mode and directory pages ----

void TfrmImpWizard::rbFullClick()
{
    m_metaFilterPage->clearSelected();
    m_dataFilterPage->clearSelected();
    m_dataFilterPage->clearSchemaChoices();
    m_dataFilterPage->clearTableChoices();
    for (QListWidget *l : {m_lbSelSchema, m_lbSchema, m_lbTables, m_lbSelTables, m_lbSelTbs})
        l->clear();
    const ImportMode m = mode();
    m_reuseDatafiles->setEnabled(m == ImportMode::Full);
    if (m == ImportMode::Transportable)
        m_degree->setValue(1);
    m_degree->setEnabled(m != ImportMode::Transportable);
}

void TfrmImpWizard::cbSourceTypeChange()
{
    const bool dumpFiles = m_dirPage->cbSourceType()->currentText() == dumpFilesSource;
    m_dirPage->cbImpFile()->setEnabled(dumpFiles);
    m_dirPage->cbFileType()->setEnabled(dumpFiles);
    m_dirPage->cbNetworkLink()->setEnabled(!dumpFiles);
    if (dumpFiles)
        m_dirPage->cbNetworkLink()->setEditText(QString());
    rbFullClick();
}

// ---- Page flow ----

QString TfrmImpWizard::checkPage(int page)
{
    const ImportChoices c = choices();
    CheckQuestions ask;
    ask.objectNameUsed = [this](const QString &name) { return conn::ObjectNameUsed(m_session, name); };
    ask.directoryExists = [this](const QString &name) { return conn::DirectoryObjectExists(m_session, name); };
    ask.linkExists = [this](const QString &name) { return conn::DatabaseLinkExists(m_session, name); };
    ask.sourceTablespaceStatus = [this](const QString &link, const QString &name) {
        db::Query q(m_session, impsql::tablespaceStatus.arg(link));
        q.bind(QStringLiteral("tbs"), name.toUpper());
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("status"));
    };
    ui::BusyCursor busy;
    const QString message = CheckImportPage(page, c, ask);
    if (message.isEmpty() && page == tsTable && m_lbSelTables->count() > 0) {
        // The schema of the tables is one the data filters may address.
        const QString schema = schemaPart(m_lbSelTables->item(0)->text());
        if (!listHolds(m_lbSelSchema, schema.toUpper()))
            m_lbSelSchema->addItem(schema);
    }
    return message;
}

int TfrmImpWizard::nextPageOf(int page)
{
    return NextImportPage(page, choices());
}

void TfrmImpWizard::pageEntered(int page)
{
    ui::BusyCursor busy;
    switch (page) {
    case tsDir: m_dirPage->enter(m_facts.versionPrefix); break;
    case tsContent: enterContentPage(); break;
    case tsImpParams: enterParametersPage(); break;
    case tsNetworkLink: enterNetworkPage(); break;
    case tsMetaFilter: m_metaFilterPage->enter(); break;
    case tsDataFilter: m_dataFilterPage->enter(); break;
    case tsSchema: enterSchemaPage(); break;
    case tsTable: enterTablePage(); break;
    case tsTablespace: enterTablespacePage(); break;
    case tsFinish: enterSummaryPage(); break;
    default: break;
    }
}

void TfrmImpWizard::enterContentPage()
{
    if (m_content->count() == 0) {
        m_content->addItems(contentChoicesFor(mode()));
        m_content->setCurrentText(QStringLiteral("ALL"));
        cbImpContentChange();
    }
    const bool later = m_facts.is11gOrLater();
    m_skipConstrErr->setEnabled(later);
    m_encPwd->setEnabled(later);
    m_partOpt->setEnabled(later);
    if (!later) {
        m_skipConstrErr->setChecked(false);
        m_encPwd->clear();
        m_passwordNeeded = false; // a server before 11g takes no password
    }
}

void TfrmImpWizard::cbImpContentChange()
{
    const auto [actions, chosen] = tableExistsChoicesFor(m_content->currentText());
    m_tabExists->clear();
    m_tabExists->addItems(actions);
    m_tabExists->setCurrentText(chosen);
}

void TfrmImpWizard::enterParametersPage()
{
    QStringList types;
    const ImportMode m = mode();
    if (m == ImportMode::Tablespace) {
        types = {QStringLiteral("TABLE"), QStringLiteral("CLUSTER"), QStringLiteral("INDEX"),
                 QStringLiteral("ROLLBACK_SEGMENT")};
    } else if (m == ImportMode::Transportable) {
        types = {QString()};
    } else {
        const QString sql = m == ImportMode::Full     ? QStringLiteral("select * from database_export_objects")
                            : m == ImportMode::Schema ? QStringLiteral("select * from schema_export_objects")
                                                      : QStringLiteral("select * from table_export_objects");
        db::Query q(m_session, sql);
        q.open();
        const int column = q.hasColumn(QStringLiteral("object_path")) ? q.indexOf(QStringLiteral("object_path")) : 0;
        while (!q.eof()) {
            types << q.asString(column);
            q.next();
        }
    }
    for (QComboBox *combo : {m_remapObjType, m_transObjType}) {
        const QString typed = combo->currentText();
        combo->clear();
        combo->addItems(types);
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    }
    if (m_facts.is121())
        for (const QString &type : transformTypes121())
            if (m_transType->findText(type) < 0)
                m_transType->addItem(type);
}

void TfrmImpWizard::enterNetworkPage()
{
    const bool transportable = mode() == ImportMode::Transportable;
    m_transpGroup->setVisible(transportable);
    if (transportable && m_lbSelTransTbs->count() == 0)
        fillFromLink(m_lbTransTbs, impsql::tablespaces, QStringLiteral("tablespace_name"));
}

void TfrmImpWizard::fillFromLink(QListWidget *list, const QString &sql, const QString &column)
{
    list->clear();
    db::Query q(m_session, sql.arg(link()));
    q.open();
    QStringList names;
    while (!q.eof()) {
        names << q.asString(column);
        q.next();
    }
    wizard::addSorted(list, names);
}

void TfrmImpWizard::showAvailableOrTyped(QStackedWidget *place, bool withLink)
{
    place->setCurrentIndex(withLink ? 0 : 1);
}

void TfrmImpWizard::enterSchemaPage()
{
    const bool withLink = !link().isEmpty();
    showAvailableOrTyped(m_schemaPlace, withLink);
    if (m_lbSelSchema->count() > 0)
        return;
    m_lbSchema->clear();
    if (!m_facts.fullRole) {
        m_lbSelSchema->addItem(m_facts.userUpper());
        return;
    }
    if (!withLink)
        return;
    fillFromLink(m_lbSchema, impsql::schemas, QStringLiteral("username"));
    if (m_lbSchema->count() == 1)
        m_lbSelSchema->addItem(m_lbSchema->item(0)->text());
}

void TfrmImpWizard::enterTablePage()
{
    m_lbSelSchema->clear();
    m_lbSchema->clear();
    m_lbSelSchema->addItem(m_facts.userUpper());
    const bool withLink = !link().isEmpty();
    showAvailableOrTyped(m_tablePlace, withLink);
    if (m_lbSelTables->count() > 0 || !withLink)
        return;
    m_lbTables->clear();
    db::Query q(m_session, (m_facts.fullRole ? impsql::allTables : impsql::userTables).arg(link()));
    q.open();
    const int owner = q.hasColumn(QStringLiteral("owner")) ? q.indexOf(QStringLiteral("owner")) : -1;
    const int table = q.indexOf(QStringLiteral("table_name"));
    QStringList entries;
    while (!q.eof()) {
        entries << (owner >= 0 ? q.asString(owner) : m_facts.userUpper()) + QLatin1Char('.') + q.asString(table);
        q.next();
    }
    wizard::addSorted(m_lbTables, entries);
    wizard::fitUniformEntries(m_lbTables);
}

void TfrmImpWizard::enterTablespacePage()
{
    const bool withLink = !link().isEmpty();
    showAvailableOrTyped(m_tbsPlace, withLink);
    if (withLink)
        fillFromLink(m_lbTbs, impsql::tablespaces, QStringLiteral("tablespace_name"));
}

void TfrmImpWizard::enterSummaryPage()
{
    const ImportChoices c = choices();
    m_script = BuildJobScript(c, m_facts);
    m_summaryPage->setContent(BuildSummary(c, m_facts, m_script), m_script.script);
}

// ---- Content, parameters and network pages ----

void TfrmImpWizard::cbFlashBackClick()
{
    m_flashGroup->setEnabled(m_flashBack->isChecked());
}

void TfrmImpWizard::cbFlashTypeChange()
{
    const bool scn = m_flashType->currentText() == QLatin1String("FLASHBACK_SCN");
    m_flashScn->setVisible(scn);
    m_flashTime->setVisible(!scn);
}

void TfrmImpWizard::cbEstimateModeChange()
{
    m_estimateType->setEnabled(m_estimateMode->currentText() == yes);
}

void TfrmImpWizard::cbRemapTypeChange()
{
    m_oldRemap->clear();
    m_newRemap->clear();
    m_remapObjType->setEditText(QString());
}

void TfrmImpWizard::addRemapClick()
{
    const AddOutcome outcome = AddRemap(
        m_remaps, {m_remapType->currentText(), m_oldRemap->text(), m_newRemap->text(), m_remapObjType->currentText()});
    if (!outcome.message.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, outcome.message);
        return;
    }
    if (!outcome.added)
        return;
    showRemaps();
    m_oldRemap->clear();
    m_newRemap->clear();
    m_remapObjType->setEditText(QString());
}

void TfrmImpWizard::delRemapClick()
{
    for (int i = m_lbRemap->count() - 1; i >= 0; --i)
        if (m_lbRemap->item(i)->isSelected())
            m_remaps.removeAt(i);
    showRemaps();
}

void TfrmImpWizard::showRemaps()
{
    m_lbRemap->clear();
    for (const RemapEntry &e : m_remaps)
        m_lbRemap->addItem(e.line);
}

void TfrmImpWizard::cbTransTypeChange()
{
    switch (transformEditorOf(m_transType->currentText())) {
    case TransformEditor::Percentage: m_transEditors->setCurrentWidget(m_transVal); break;
    case TransformEditor::Text: m_transEditors->setCurrentWidget(m_transText); break;
    case TransformEditor::LobStorage: m_transEditors->setCurrentWidget(m_lobStorage); break;
    case TransformEditor::YesNo: m_transEditors->setCurrentWidget(m_transSetting); break;
    }
    m_transObjType->setEditText(QString());
}

void TfrmImpWizard::bAddTransClick()
{
    TransformInput input;
    input.transformType = m_transType->currentText();
    input.yesNo = m_transSetting->currentText();
    input.percentage = m_transVal->value();
    input.text = m_transText->text();
    input.lobStorage = m_lobStorage->currentText();
    input.objectType = m_transObjType->currentText();
    const AddOutcome outcome = AddTransform(m_transforms, input);
    if (!outcome.message.isEmpty()) {
        ui::interaction().message(ui::MessageIcon::Warning, outcome.message);
        return;
    }
    if (outcome.added)
        showTransforms();
}

void TfrmImpWizard::bDelTransClick()
{
    for (int i = m_lbTransList->count() - 1; i >= 0; --i)
        if (m_lbTransList->item(i)->isSelected())
            m_transforms.removeAt(i);
    showTransforms();
}

void TfrmImpWizard::showTransforms()
{
    m_lbTransList->clear();
    for (const TransformEntry &e : m_transforms)
        m_lbTransList->addItem(e.line);
}

// ---- Selection pages ----

void TfrmImpWizard::bAddSchemaClick()
{
    const QString typed = m_eAddSchema->text().trimmed().toUpper();
    if (m_schemaPlace->currentIndex() == 1) {
        if (!typed.isEmpty()) {
            if (!listHolds(m_lbSelSchema, typed))
                m_lbSelSchema->addItem(typed);
            m_eAddSchema->clear();
        }
    } else {
        wizard::moveHighlighted(m_lbSchema, m_lbSelSchema);
    }
    m_dataFilterPage->clearSchemaChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bDelSchemaClick()
{
    wizard::moveHighlighted(m_lbSelSchema, m_lbSchema);
    m_dataFilterPage->clearSchemaChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bAddTableClick()
{
    const QStringList selected = itemsOf(m_lbSelTables);
    if (m_tablePlace->currentIndex() == 1) {
        if (!m_eAddTable->text().trimmed().isEmpty()) {
            const QString entry = TableEntryFor(m_eAddTable->text(), m_facts);
            const QString refusal = CheckTableSchema(selected, entry);
            if (!refusal.isEmpty()) {
                ui::interaction().message(ui::MessageIcon::Warning, refusal);
                return;
            }
            if (!listHolds(m_lbSelTables, entry))
                m_lbSelTables->addItem(entry);
            m_eAddTable->clear();
        }
    } else {
        for (int i = m_lbTables->count() - 1; i >= 0; --i) {
            if (!m_lbTables->item(i)->isSelected())
                continue;
            const QString refusal = CheckTableSchema(itemsOf(m_lbSelTables), m_lbTables->item(i)->text());
            if (!refusal.isEmpty()) {
                ui::interaction().message(ui::MessageIcon::Warning, refusal);
                break;
            }
            m_lbSelTables->addItem(m_lbTables->takeItem(i));
        }
    }
    m_dataFilterPage->clearTableChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bDelTableClick()
{
    wizard::moveHighlighted(m_lbSelTables, m_lbTables);
    m_dataFilterPage->clearTableChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bAddTbsClick()
{
    if (m_tbsPlace->currentIndex() == 1) {
        const QString typed = m_eAddTbs->text().trimmed().toUpper();
        if (!typed.isEmpty()) {
            if (!listHolds(m_lbSelTbs, typed))
                m_lbSelTbs->addItem(typed);
            m_eAddTbs->clear();
        }
    } else {
        wizard::moveHighlighted(m_lbTbs, m_lbSelTbs);
    }
    m_dataFilterPage->clearTableChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bDelTbsClick()
{
    wizard::moveHighlighted(m_lbSelTbs, m_lbTbs);
    m_dataFilterPage->clearSchemaChoices();
    m_dataFilterPage->clearSelected();
}

void TfrmImpWizard::bAddTransTbsClick()
{
    wizard::moveHighlighted(m_lbTransTbs, m_lbSelTransTbs);
}

void TfrmImpWizard::bDelTransTbsClick()
{
    wizard::moveHighlighted(m_lbSelTransTbs, m_lbTransTbs);
}

void TfrmImpWizard::bAddFileClick()
{
    const QString file = m_eAddDatafile->text().trimmed();
    if (file.isEmpty())
        return;
    if (!listHolds(m_lbSelFiles, file))
        m_lbSelFiles->addItem(file);
    m_eAddDatafile->clear();
}

void TfrmImpWizard::bDelFileClick()
{
    for (int i = m_lbSelFiles->count() - 1; i >= 0; --i)
        if (m_lbSelFiles->item(i)->isSelected())
            delete m_lbSelFiles->takeItem(i);
}

// ---- Finish ----

void TfrmImpWizard::bFinishClick()
{
    // The pre-flight checks come first: a failure keeps the wizard on its summary with everything
    // entered, warnings are the user's to pass.
    if (!wizard::PreflightAllows(PreflightJobOf(choices(), m_facts), m_session, this))
        return;
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, submitQuestion))
        return;
    const wizard::SubmitOutcome outcome =
        wizard::SubmitJob(m_session, {m_script.create, m_script.define, m_script.defineShown, m_script.binds},
                          m_jobName->text(), {QStringLiteral("import"), false}, ui::shell(), ui::ScriptTracePath());
    if (outcome.handle != -1)
        m_jobHandle = outcome.handle;
    if (!outcome.ok)
        return;
    wizard::RecordSubmitted(
        m_session, {m_dirPage->eSQLFile()->text().isEmpty() ? QStringLiteral("IMPORT") : QStringLiteral("SQL_FILE"),
                    JobModeWord(mode()), m_jobName->text(), m_script.script, toJson(choices()), templatePath()});
    flow().resultMarker = QStringLiteral("mrOK");
    accept();
}

} // namespace importwiz
