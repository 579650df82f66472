// The export wizard's pages, their entry steps, moves and checks.
#include "export/TfrmExpWizard.h"

#include "connect/Probes.h"
#include "db/Query.h"
#include "export/ExportParFile.h"
#include "export/ExportSubmit.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "ui/TextPane.h"
#include "ui/Paths.h"
#include "ui/Shell.h"
#include "wizard/ListHelpers.h"
#include "wizard/PlsqlText.h"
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
#include <QSet>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace exportwiz {

namespace {

const QString yes = QStringLiteral("Yes");

using wizard::addSorted;
using wizard::comboItems;
using wizard::fixedCombo;
using wizard::itemsOf;
using wizard::labelFor;
using wizard::plainButton;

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
            "Choose what to export: the whole database, some schemas, some tables of one schema, the tables of some "
            "tablespaces, or the metadata of read-only tablespaces to transport. Give the job a name; it must not be "
            "the name of an object in your schema. A flashback export takes the data as it was at a system change "
            "number or a point in time.");
    case tsDir:
        return QStringLiteral(
            "The job writes its files on the server, into a directory object. Name one or more dump files, separated "
            "by commas; an entry DIRECTORY:file puts that file into another directory. A file size of 0 means no "
            "limit. With a network link the job reads the database at the other end of the link.");
    case tsMetaCompr:
        return QStringLiteral("Choose what is compressed in the dump file set. The compression algorithm can be "
                              "chosen on 12c servers only.");
    case tsContent:
        return QStringLiteral(
            "Export the rows and the definitions, only the rows, or only the definitions. From 11g on the dump file "
            "set can be encrypted; keep the password, the import asks for it.");
    case tsEstimate:
        return QStringLiteral("With estimate mode Yes the job only estimates how much space the export would take "
                              "and writes no dump file; the estimate is in the job's log.");
    case tsMetaFilter:
        return QStringLiteral("Metadata filters include or exclude kinds of objects, and objects by name. Without "
                              "filters everything of the chosen mode is exported.");
    case tsDataFilter:
        return QStringLiteral("Data filters restrict the rows exported: by a condition, a sample, partitions, or no "
                              "rows at all, for one table or for every table of the job.");
    case tsSchema:
        return QStringLiteral("Move the schemas to export into the right-hand list with >> (or a double click); << "
                              "moves them back.");
    case tsTable:
        return QStringLiteral("Choose a schema, then move the tables to export into the right-hand list. All "
                              "tables of one job belong to one schema.");
    case tsTablespace: return QStringLiteral("The tables stored in the selected tablespaces are exported.");
    case tsTranspTbs:
        return QStringLiteral(
            "Only read-only tablespaces can be transported. The job exports their metadata; their data files are "
            "then copied to the target system by hand. The dependency check makes sure the set is self-contained.");
    case tsFinish:
        return QStringLiteral("Check the job below. Finish creates and starts it on the server; the PL/SQL code "
                              "can also be saved to run it later.");
    }
    return QString();
}

} // namespace

TfrmExpWizard::TfrmExpWizard(const db::SessionPtr &session, QWidget *parent)
    : wizard::TfrmWizardBase(exportPages().data(), pageCount, parent), m_session(session)
{
    setObjectName(QStringLiteral("frmExpWizard"));
    setWindowTitle(QStringLiteral("Data Pump Export Wizard"));
    for (int page = 0; page < pageCount; ++page)
        setNote(page, noteOf(page));
    buildModePage();
    buildDirPage();
    buildCompressionPage();
    buildContentPage();
    buildEstimatePage();
    buildFilterPages();
    buildSelectionPage(tsSchema, QStringLiteral("Available Schemas"), QStringLiteral("Selected Schemas"),
                       QStringLiteral("Schema"), &m_lbSchema, &m_lbSelSchema);
    buildSelectionPage(tsTable, QStringLiteral("Available Tables"), QStringLiteral("Selected Tables"),
                       QStringLiteral("Table"), &m_lbTables, &m_lbSelTables);
    buildSelectionPage(tsTablespace, QStringLiteral("Available Tablespaces"), QStringLiteral("Selected Tablespaces"),
                       QStringLiteral("Tbs"), &m_lbTbs, &m_lbSelTbs);
    buildSelectionPage(tsTranspTbs, QStringLiteral("Available Tablespaces"), QStringLiteral("Selected Tablespaces"),
                       QStringLiteral("TransTbs"), &m_lbTransTbs, &m_lbSelTransTbs);
    buildSummaryPage();
    fixSize();
    FormShow();
}

// ---- Building the pages ----

void TfrmExpWizard::buildModePage()
{
    QWidget *body = pageBody(tsMode);
    auto *modes = new QGroupBox(QStringLiteral("Export Mode"), body);
    modes->setObjectName(QStringLiteral("gbMode"));
    auto radio = [modes](const QString &text, const QString &name) {
        auto *r = new QRadioButton(text, modes);
        r->setObjectName(name);
        return r;
    };
    m_rbFull = radio(QStringLiteral("Full Export Mode"), QStringLiteral("rbFull"));
    m_rbSchema = radio(QStringLiteral("Schema Mode"), QStringLiteral("rbSchema"));
    m_rbTable = radio(QStringLiteral("Table Mode"), QStringLiteral("rbTable"));
    m_rbTbs = radio(QStringLiteral("Tablespace Mode"), QStringLiteral("rbTbs"));
    m_rbTransp = radio(QStringLiteral("Transportable Tablespace Mode"), QStringLiteral("rbTransp"));
    m_rbSchema->setChecked(true);
    m_schemaRecreate = new QCheckBox(QStringLiteral("Include Re-create the Users' Schemas Metadata"), modes);
    m_schemaRecreate->setObjectName(QStringLiteral("cbSchemaRecreate"));
    m_schemaRecreate->setEnabled(false);
    auto *modeGrid = new QGridLayout(modes);
    modeGrid->addWidget(m_rbFull, 0, 0);
    modeGrid->addWidget(m_rbSchema, 1, 0);
    modeGrid->addWidget(m_schemaRecreate, 1, 1);
    modeGrid->addWidget(m_rbTable, 2, 0);
    modeGrid->addWidget(m_rbTbs, 3, 0);
    modeGrid->addWidget(m_rbTransp, 4, 0);
    modeGrid->setColumnStretch(1, 1);
    for (QRadioButton *r : {m_rbFull, m_rbSchema, m_rbTable, m_rbTbs, m_rbTransp})
        connect(r, &QRadioButton::clicked, this, [this] { rbFullClick(); });

    m_jobName = new QLineEdit(body);
    m_jobName->setObjectName(QStringLiteral("eJobName"));
    m_compatible = fixedCombo(QStringLiteral("cbCompatible"), objectVersions(), body);
    m_degree = new QSpinBox(body);
    m_degree->setObjectName(QStringLiteral("seDegree"));
    m_degree->setRange(1, 128);
    m_degree->setValue(1);

    m_flashBack = new QCheckBox(QStringLiteral("FlashBack Export?"), body);
    m_flashBack->setObjectName(QStringLiteral("cbFlashBack"));
    m_flashGroup = new QGroupBox(body);
    m_flashGroup->setObjectName(QStringLiteral("gbFlashBack"));
    m_flashGroup->setEnabled(false);
    m_flashType = fixedCombo(QStringLiteral("cbFlashType"), flashbackKinds(), m_flashGroup);
    m_flashScn = new QLineEdit(QStringLiteral("1"), m_flashGroup);
    m_flashScn->setObjectName(QStringLiteral("seFlashScn"));
    // A whole number from 1 to 10^27.
    m_flashScn->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,26}|1[0]{27}")), m_flashScn));
    m_flashScn->setAlignment(Qt::AlignRight);
    m_flashTime = new QDateTimeEdit(currentSecond(), m_flashGroup);
    m_flashTime->setObjectName(QStringLiteral("dtFlashTime"));
    m_flashTime->setDisplayFormat(flashbackTimeFormat);
    m_flashTime->setCalendarPopup(true);
    m_flashTime->setVisible(false);
    auto *flashGrid = new QGridLayout(m_flashGroup);
    flashGrid->addWidget(labelFor(QStringLiteral("Mode"), m_flashType, m_flashGroup), 0, 0);
    flashGrid->addWidget(m_flashType, 0, 1);
    flashGrid->addWidget(labelFor(QStringLiteral("Value"), m_flashScn, m_flashGroup), 0, 2);
    flashGrid->addWidget(m_flashScn, 0, 3);
    flashGrid->addWidget(m_flashTime, 0, 3);
    flashGrid->setColumnStretch(3, 1);
    connect(m_flashBack, &QCheckBox::toggled, this, [this] { cbFlashBackClick(); });
    connect(m_flashType, &QComboBox::currentTextChanged, this, [this] { cbFlashTypeChange(); });

    auto *fields = new QGridLayout;
    fields->addWidget(labelFor(QStringLiteral("Job Name"), m_jobName, body), 0, 0);
    fields->addWidget(m_jobName, 0, 1);
    fields->addWidget(labelFor(QStringLiteral("Version Of Objects To Export"), m_compatible, body), 1, 0);
    fields->addWidget(m_compatible, 1, 1, Qt::AlignLeft);
    fields->addWidget(labelFor(QStringLiteral("Parallel Degree"), m_degree, body), 2, 0);
    fields->addWidget(m_degree, 2, 1, Qt::AlignLeft);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(modes);
    layout->addLayout(fields);
    layout->addWidget(m_flashBack);
    layout->addWidget(m_flashGroup);
    layout->addStretch(1);
}

void TfrmExpWizard::buildDirPage()
{
    QWidget *body = pageBody(tsDir);
    m_dirPage = new wizard::TDirPage(QStringLiteral("Network Export Link"), wizard::DirPageKind::Export, body);
    m_dirPage->setSession(m_session);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_dirPage);
}

void TfrmExpWizard::buildCompressionPage()
{
    QWidget *body = pageBody(tsMetaCompr);
    m_compression = fixedCombo(QStringLiteral("cbMetaCompression"), compressionModes().mid(0, 2), body);
    m_algorithm = fixedCombo(QStringLiteral("cbCompressionAlgorithm"), compressionAlgorithms(), body);
    m_algorithm->setEnabled(false);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Compression Mode"), m_compression, body), 0, 0);
    grid->addWidget(m_compression, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("Compression Algorithm"), m_algorithm, body), 1, 0);
    grid->addWidget(m_algorithm, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

void TfrmExpWizard::buildContentPage()
{
    QWidget *body = pageBody(tsContent);
    m_content = new QComboBox(body); // filled on the page's first entry
    m_content->setObjectName(QStringLiteral("cbExpContent"));
    m_xmlClob = new QCheckBox(QStringLiteral("Store XML As CLOB"), body);
    m_xmlClob->setObjectName(QStringLiteral("cbXMLClob"));
    m_xmlClob->setEnabled(false);
    m_encrypt = new QCheckBox(QStringLiteral("Encrypt Data?"), body);
    m_encrypt->setObjectName(QStringLiteral("cbEncrypt"));
    m_encrypt->setEnabled(false);
    m_encryptGroup = new QGroupBox(body);
    m_encryptGroup->setObjectName(QStringLiteral("gbEncrypt"));
    m_encryptGroup->setEnabled(false);
    m_encContent = fixedCombo(QStringLiteral("cbEncContent"), encryptContents(), m_encryptGroup);
    m_encAlg = fixedCombo(QStringLiteral("cbEncAlg"), encryptAlgorithms(), m_encryptGroup);
    m_encMode = fixedCombo(QStringLiteral("cbEncMode"), encryptModes(), m_encryptGroup);
    m_pwd1 = new QLineEdit(m_encryptGroup);
    m_pwd1->setObjectName(QStringLiteral("eEncPwd1"));
    m_pwd2 = new QLineEdit(m_encryptGroup);
    m_pwd2->setObjectName(QStringLiteral("eEncPwd2"));
    for (QLineEdit *e : {m_pwd1, m_pwd2})
        e->setEchoMode(QLineEdit::Password);
    auto *encGrid = new QGridLayout(m_encryptGroup);
    encGrid->addWidget(labelFor(QStringLiteral("What To Encrypt"), m_encContent, m_encryptGroup), 0, 0);
    encGrid->addWidget(m_encContent, 0, 1);
    encGrid->addWidget(labelFor(QStringLiteral("Encryption Algorithm"), m_encAlg, m_encryptGroup), 1, 0);
    encGrid->addWidget(m_encAlg, 1, 1);
    encGrid->addWidget(labelFor(QStringLiteral("Encryption Mode"), m_encMode, m_encryptGroup), 2, 0);
    encGrid->addWidget(m_encMode, 2, 1);
    encGrid->addWidget(labelFor(QStringLiteral("Password"), m_pwd1, m_encryptGroup), 3, 0);
    encGrid->addWidget(m_pwd1, 3, 1);
    encGrid->addWidget(labelFor(QStringLiteral("Confirm"), m_pwd2, m_encryptGroup), 4, 0);
    encGrid->addWidget(m_pwd2, 4, 1);
    encGrid->setColumnStretch(2, 1);
    connect(m_encrypt, &QCheckBox::toggled, this, [this] { cbEncryptClick(); });

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Export Content Type"), m_content, body), 0, 0);
    grid->addWidget(m_content, 0, 1);
    grid->addWidget(m_xmlClob, 1, 0, 1, 2);
    grid->addWidget(m_encrypt, 2, 0, 1, 2);
    grid->addWidget(m_encryptGroup, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);
}

void TfrmExpWizard::buildEstimatePage()
{
    QWidget *body = pageBody(tsEstimate);
    m_estimateMode = fixedCombo(QStringLiteral("cbEstimateMode"), {yes, QStringLiteral("No")}, body);
    m_estimateMode->setCurrentIndex(1);
    m_estimateType = fixedCombo(QStringLiteral("cbEstType"), estimateTypes(), body);
    m_estimateType->setEnabled(false);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    grid->addWidget(labelFor(QStringLiteral("Estimate Mode"), m_estimateMode, body), 0, 0);
    grid->addWidget(m_estimateMode, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("Estimate Type"), m_estimateType, body), 1, 0);
    grid->addWidget(m_estimateType, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    connect(m_estimateMode, &QComboBox::currentTextChanged, this, [this] { cbEstimateModeChange(); });
}

void TfrmExpWizard::buildFilterPages()
{
    m_metaFilterPage = new wizard::TMetaFilterPage(pageBody(tsMetaFilter));
    m_metaFilterPage->setContext([this] { return wizard::MetaFilterContext{m_session, filterMode(), linkSuffix()}; });
    m_dataFilterPage = new wizard::TDataFilterPage(pageBody(tsDataFilter));
    m_dataFilterPage->setContext([this] {
        wizard::DataFilterContext c;
        c.session = m_session;
        c.mode = filterMode();
        c.versionPrefix = m_facts.versionPrefix;
        c.networkLink = m_dirPage->cbNetworkLink()->currentText();
        c.linkSuffix = linkSuffix();
        c.userUpper = m_facts.userUpper();
        c.fullRole = m_facts.fullRole;
        c.selectedSchemas = itemsOf(m_lbSelSchema);
        c.selectedTables = itemsOf(m_lbSelTables);
        c.selectedTablespaces = itemsOf(m_lbSelTbs);
        return c;
    });
    for (int page : {int(tsMetaFilter), int(tsDataFilter)}) {
        auto *layout = new QVBoxLayout(pageBody(page));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page == tsMetaFilter ? static_cast<QWidget *>(m_metaFilterPage) : m_dataFilterPage);
    }
}

void TfrmExpWizard::buildSelectionPage(int page, const QString &available, const QString &selected,
                                       const QString &suffix, QListWidget **availableList, QListWidget **selectedList)
{
    QWidget *body = pageBody(page);
    static const QHash<int, QPair<QString, QString>> names = {
        {tsSchema, {QStringLiteral("lbSchema"), QStringLiteral("lbSelSchema")}},
        {tsTable, {QStringLiteral("lbTables"), QStringLiteral("lbSelTables")}},
        {tsTablespace, {QStringLiteral("lbTbs"), QStringLiteral("lbSelTbs")}},
        {tsTranspTbs, {QStringLiteral("lbTransTbs"), QStringLiteral("lbSelTransTbs")}},
    };
    auto list = [body](const QString &name) {
        auto *l = new QListWidget(body);
        l->setObjectName(name);
        l->setSortingEnabled(true);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return l;
    };
    *availableList = list(names.value(page).first);
    *selectedList = list(names.value(page).second);
    QPushButton *add = plainButton(QStringLiteral(">>"), QStringLiteral("bAdd") + suffix, body);
    QPushButton *del = plainButton(QStringLiteral("<<"), QStringLiteral("bDel") + suffix, body);

    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 6, 0, 0);
    int row = 0;
    if (page == tsTable) {
        m_cbSchema = new QComboBox(body);
        m_cbSchema->setObjectName(QStringLiteral("cbSchema"));
        auto *schemaRow = new QHBoxLayout;
        schemaRow->addWidget(labelFor(QStringLiteral("Schema"), m_cbSchema, body));
        schemaRow->addWidget(m_cbSchema, 1);
        grid->addLayout(schemaRow, row++, 0);
        connect(m_cbSchema, &QComboBox::activated, this, [this] { ui::runCommand([this] { cbSchemaCloseUp(); }); });
    }
    grid->addWidget(labelFor(available, *availableList, body), row, 0);
    grid->addWidget(labelFor(selected, *selectedList, body), row++, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch(1);
    grid->addWidget(*availableList, row, 0);
    grid->addLayout(buttons, row, 1);
    grid->addWidget(*selectedList, row++, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(row - 1, 1);
    if (page == tsTranspTbs) {
        m_transportCheck = new QCheckBox(QStringLiteral("Perform Tablespace Dependency Check?"), body);
        m_transportCheck->setObjectName(QStringLiteral("bcTransportCheck"));
        m_transportCheck->setChecked(true);
        grid->addWidget(m_transportCheck, row++, 0, 1, 3);
    }

    void (TfrmExpWizard::*addHandler)() = nullptr;
    void (TfrmExpWizard::*delHandler)() = nullptr;
    switch (page) {
    case tsSchema:
        addHandler = &TfrmExpWizard::bAddSchemaClick;
        delHandler = &TfrmExpWizard::bDelSchemaClick;
        break;
    case tsTable:
        addHandler = &TfrmExpWizard::bAddTableClick;
        delHandler = &TfrmExpWizard::bDelTableClick;
        break;
    case tsTablespace:
        addHandler = &TfrmExpWizard::bAddTbsClick;
        delHandler = &TfrmExpWizard::bDelTbsClick;
        break;
    default:
        addHandler = &TfrmExpWizard::bAddTransTbsClick;
        delHandler = &TfrmExpWizard::bDelTransTbsClick;
        break;
    }
    connect(add, &QPushButton::clicked, this, addHandler);
    connect(del, &QPushButton::clicked, this, delHandler);
    connect(*availableList, &QListWidget::itemDoubleClicked, this, addHandler);
    connect(*selectedList, &QListWidget::itemDoubleClicked, this, delHandler);
}

void TfrmExpWizard::buildSummaryPage()
{
    QWidget *body = pageBody(tsFinish);
    m_summaryPage = new wizard::TSummaryPage(QStringLiteral("Save Export PL/SQL Code"), summaryPrintTitle, body);
    m_summaryPage->setTemplate(wizard::TemplateKind::Export, [this] { return toJson(choices()); });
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

void TfrmExpWizard::FormShow()
{
    m_facts.user = m_session->userName();
    m_facts.versionPrefix = conn::ServerVersionPrefix(m_session);
    m_facts.fullRole = conn::HasRoleOrDba(m_session, QStringLiteral("EXP_FULL_DATABASE"));
    if (m_facts.is11gOrLater())
        m_compression->addItems(compressionModes().mid(2));
    showTimeRules();
}

void TfrmExpWizard::showTimeRules()
{
    m_rbFull->setEnabled(m_facts.fullRole);
    m_rbTransp->setEnabled(m_facts.fullRole);
    if (m_facts.is11gOrLater()) {
        m_schemaRecreate->setEnabled(true);
        m_schemaRecreate->setChecked(m_facts.fullRole);
    }
    m_algorithm->setEnabled(compressionAlgorithmInUse(m_facts));
}

void TfrmExpWizard::setChoices(const ExportChoices &c)
{
    const QHash<ExportMode, QRadioButton *> radios = {{ExportMode::Full, m_rbFull},
                                                      {ExportMode::Schema, m_rbSchema},
                                                      {ExportMode::Table, m_rbTable},
                                                      {ExportMode::Tablespace, m_rbTbs},
                                                      {ExportMode::Transportable, m_rbTransp}};
    radios.value(c.mode)->setChecked(true);
    m_jobName->setText(c.jobName);
    m_compatible->setCurrentText(c.objectVersion);
    m_degree->setValue(c.degree);
    m_degree->setEnabled(c.mode != ExportMode::Transportable);
    m_schemaRecreate->setChecked(c.recreateSchemas);
    m_flashBack->setChecked(c.flashback);
    m_flashType->setCurrentText(c.flashbackKind);
    m_flashScn->setText(c.flashbackScn);
    m_flashTime->setDateTime(c.flashbackTime);
    m_dirPage->setChoices(c.files);
    // A mode or algorithm this server does not offer leaves the server's default.
    m_compression->setCurrentText(c.compression);
    m_algorithm->setCurrentText(c.compressionAlgorithm);
    m_content->clear();
    m_content->addItems(c.contentChoices);
    m_content->setCurrentText(c.content);
    m_xmlClob->setChecked(c.xmlAsClob);
    m_encrypt->setChecked(c.encrypt);
    m_encContent->setCurrentText(c.encryptContent);
    m_encAlg->setCurrentText(c.encryptAlgorithm);
    m_encMode->setCurrentText(c.encryptMode);
    m_pwd1->setText(c.password);
    m_pwd2->setText(c.passwordConfirm);
    m_estimateMode->setCurrentText(c.estimateOnly ? yes : QStringLiteral("No"));
    m_estimateType->setCurrentText(c.estimateType);
    const auto fill = [](QListWidget *list, const QStringList &items) {
        list->clear();
        list->addItems(items);
    };
    fill(m_lbSchema, c.schemas.available);
    fill(m_lbSelSchema, c.schemas.selected);
    fill(m_lbTables, c.tables.available);
    fill(m_lbSelTables, c.tables.selected);
    m_cbSchema->clear(); // the table page lists the schemas of this server and chooses this one
    m_tableSchema = c.tableSchema;
    fill(m_lbTbs, c.tablespaces.available);
    fill(m_lbSelTbs, c.tablespaces.selected);
    fill(m_lbTransTbs, c.transportable.available);
    fill(m_lbSelTransTbs, c.transportable.selected);
    m_transportCheck->setChecked(c.transportCheck);
    m_metaFilterPage->setFilters(c.metadataFilters);
    m_dataFilterPage->setFilters(c.dataFilters);
    showTimeRules();
    m_schemaRecreate->setEnabled(c.mode == ExportMode::Schema && m_facts.is11gOrLater());
}

// ---- What the controls hold ----

ExportMode TfrmExpWizard::mode() const
{
    if (m_rbFull->isChecked())
        return ExportMode::Full;
    if (m_rbTable->isChecked())
        return ExportMode::Table;
    if (m_rbTbs->isChecked())
        return ExportMode::Tablespace;
    if (m_rbTransp->isChecked())
        return ExportMode::Transportable;
    return ExportMode::Schema;
}

ExportChoices TfrmExpWizard::choices() const
{
    ExportChoices c;
    c.mode = mode();
    c.jobName = m_jobName->text();
    c.objectVersion = m_compatible->currentText();
    c.degree = m_degree->value();
    c.recreateSchemas = m_schemaRecreate->isChecked();
    c.flashback = m_flashBack->isChecked();
    c.flashbackKind = m_flashType->currentText();
    c.flashbackScn = m_flashScn->text();
    c.flashbackTime = m_flashTime->dateTime();
    c.files = m_dirPage->choices();
    c.compression = m_compression->currentText();
    c.compressionAlgorithm = m_algorithm->currentText();
    c.contentChoices = comboItems(m_content);
    c.content = m_content->currentText();
    c.xmlAsClob = m_xmlClob->isChecked();
    c.encrypt = m_encrypt->isChecked();
    c.encryptContent = m_encContent->currentText();
    c.encryptAlgorithm = m_encAlg->currentText();
    c.encryptMode = m_encMode->currentText();
    c.password = m_pwd1->text();
    c.passwordConfirm = m_pwd2->text();
    c.estimateOnly = m_estimateMode->currentText() == yes;
    c.estimateType = m_estimateType->currentText();
    c.schemas = {itemsOf(m_lbSchema), itemsOf(m_lbSelSchema)};
    c.tables = {itemsOf(m_lbTables), itemsOf(m_lbSelTables)};
    c.tableSchema = m_cbSchema->currentText();
    c.tablespaces = {itemsOf(m_lbTbs), itemsOf(m_lbSelTbs)};
    c.transportable = {itemsOf(m_lbTransTbs), itemsOf(m_lbSelTransTbs)};
    c.transportCheck = m_transportCheck->isChecked();
    c.metadataFilters = m_metaFilterPage->filters();
    c.dataFilters = m_dataFilterPage->filters();
    return c;
}

QString TfrmExpWizard::jobName() const
{
    return m_jobName->text().toUpper();
}

void TfrmExpWizard::setDefaultDirectory(const QString &name)
{
    m_dirPage->cbDirList()->setEditText(name);
}

wizard::FilterMode TfrmExpWizard::filterMode() const
{
    switch (mode()) {
    case ExportMode::Full: return wizard::FilterMode::Full;
    case ExportMode::Schema: return wizard::FilterMode::Schema;
    case ExportMode::Table: return wizard::FilterMode::Table;
    case ExportMode::Tablespace: return wizard::FilterMode::Tablespace;
    case ExportMode::Transportable: break;
    }
    return wizard::FilterMode::Other;
}

QString TfrmExpWizard::linkSuffix() const
{
    return wizard::LinkSuffix(m_dirPage->cbNetworkLink()->currentText());
}

// ---- Mode page ----

void TfrmExpWizard::rbFullClick()
{
    m_metaFilterPage->clearSelected();
    m_dataFilterPage->clearSelected();
    m_dataFilterPage->clearSchemaChoices();
    m_dataFilterPage->clearTableChoices();
    for (QListWidget *l : {m_lbSchema, m_lbSelSchema, m_lbTables, m_lbSelTables, m_lbSelTbs})
        l->clear();
    const ExportMode m = mode();
    m_schemaRecreate->setEnabled(m == ExportMode::Schema && m_facts.is11gOrLater());
    if (m == ExportMode::Transportable)
        m_degree->setValue(1);
    m_degree->setEnabled(m != ExportMode::Transportable);
}

void TfrmExpWizard::cbFlashBackClick()
{
    m_flashGroup->setEnabled(m_flashBack->isChecked());
}

void TfrmExpWizard::cbFlashTypeChange()
{
    const bool scn = m_flashType->currentText() == QLatin1String("FLASHBACK_SCN");
    m_flashScn->setVisible(scn);
    m_flashTime->setVisible(!scn);
}

// ---- Page flow ----

QString TfrmExpWizard::checkPage(int page)
{
    const ExportChoices c = choices();
    const QString suffix = linkSuffix();
    CheckQuestions ask;
    ask.directoryPage.directoryExists = [this](const QString &name) {
        return conn::DirectoryObjectExists(m_session, name);
    };
    ask.directoryPage.linkExists = [this](const QString &name) { return conn::DatabaseLinkExists(m_session, name); };
    ask.objectNameUsed = [this](const QString &name) { return conn::ObjectNameUsed(m_session, name); };
    ask.tablespaceStatus = [this, suffix](const QString &name) {
        db::Query q(m_session, expsql::tablespaceStatus.arg(suffix));
        q.bind(QStringLiteral("tbs"), name.toUpper());
        q.open();
        return q.eof() ? QString() : q.asString(QStringLiteral("status"));
    };
    ui::BusyCursor busy;
    const QString message = CheckExportPage(page, c, m_facts, ask);
    if (message.isEmpty() && page == tsTable && m_lbSelTables->count() > 0) {
        // The schema of the tables is one the data filters may address.
        const QString schema = schemaPart(m_lbSelTables->item(0)->text());
        if (m_lbSelSchema->findItems(schema.toUpper(), Qt::MatchExactly).isEmpty())
            m_lbSelSchema->addItem(schema);
    }
    return message;
}

int TfrmExpWizard::nextPageOf(int page)
{
    return NextExportPage(page, choices(), m_facts);
}

void TfrmExpWizard::pageEntered(int page)
{
    ui::BusyCursor busy;
    switch (page) {
    case tsDir: m_dirPage->enter(m_facts.versionPrefix); break;
    case tsMetaCompr: m_algorithm->setEnabled(compressionAlgorithmInUse(m_facts)); break;
    case tsContent: enterContentPage(); break;
    case tsMetaFilter: m_metaFilterPage->enter(); break;
    case tsDataFilter: m_dataFilterPage->enter(); break;
    case tsSchema: enterSchemaPage(); break;
    case tsTable: enterTablePage(); break;
    case tsTablespace: enterTablespacePage(m_lbTbs, m_lbSelTbs); break;
    case tsTranspTbs: enterTablespacePage(m_lbTransTbs, m_lbSelTransTbs); break;
    case tsFinish: enterSummaryPage(); break;
    default: break;
    }
}

void TfrmExpWizard::enterContentPage()
{
    if (m_content->currentText().isEmpty()) {
        m_content->clear();
        m_content->addItems({QStringLiteral("ALL"), QStringLiteral("DATA_ONLY")});
        if (mode() != ExportMode::Transportable)
            m_content->addItem(QStringLiteral("METADATA_ONLY"));
        m_content->setCurrentIndex(0);
    }
    const bool later = m_facts.is11gOrLater();
    m_encrypt->setEnabled(later);
    m_xmlClob->setEnabled(later);
    if (!later) {
        m_encrypt->setChecked(false);
        m_xmlClob->setChecked(false);
    }
}

void TfrmExpWizard::enterSchemaPage()
{
    if (m_lbSelSchema->count() > 0)
        return;
    m_lbSchema->clear();
    if (!m_facts.fullRole) {
        m_lbSelSchema->addItem(m_facts.userUpper());
        return;
    }
    db::Query q(m_session, expsql::schemas.arg(linkSuffix()));
    q.open();
    QStringList names;
    while (!q.eof()) {
        names << q.asString(QStringLiteral("username"));
        m_lbSchema->addItem(names.constLast());
        q.next();
    }
    if (names.size() == 1)
        m_lbSelSchema->addItem(names.constFirst());
}

void TfrmExpWizard::enterTablePage()
{
    m_lbSchema->clear();
    m_lbSelSchema->clear();
    m_lbSelSchema->addItem(m_facts.userUpper());
    if (m_cbSchema->count() > 0)
        return;
    const QString user = QLatin1Char('\'') + wizard::DoubleQuotes(m_facts.userUpper()) + QLatin1Char('\'');
    const QString sql = m_facts.fullRole
                            ? QStringLiteral("select distinct owner from ( select distinct owner from all_tables")
                                  + linkSuffix() + QStringLiteral("\n union select ") + user
                                  + QStringLiteral(" from dual)")
                            : QStringLiteral("select ") + user + QStringLiteral(" from dual");
    db::Query q(m_session, sql);
    q.open();
    while (!q.eof()) {
        m_cbSchema->addItem(q.asString(0).toUpper());
        q.next();
    }
    const int own = m_cbSchema->findText(m_facts.userUpper());
    const int restored = m_tableSchema.isEmpty() ? -1 : m_cbSchema->findText(m_tableSchema);
    m_cbSchema->setCurrentIndex(restored >= 0 ? restored : own >= 0 ? own : 0);
    cbSchemaCloseUp();
}

void TfrmExpWizard::cbSchemaCloseUp()
{
    m_lbTables->clear();
    const QString schema = m_cbSchema->currentText();
    if (schema.isEmpty())
        return;
    ui::BusyCursor busy;
    db::Query q(m_session, (m_facts.fullRole ? expsql::allTables : expsql::userTables).arg(linkSuffix()));
    if (m_facts.fullRole)
        q.bind(QStringLiteral("p_owner"), schema.toUpper());
    q.open();
    const int owner = q.hasColumn(QStringLiteral("owner")) ? q.indexOf(QStringLiteral("owner")) : -1;
    const int table = q.indexOf(QStringLiteral("table_name"));
    const QStringList selectedList = itemsOf(m_lbSelTables);
    const QSet<QString> selected(selectedList.begin(), selectedList.end());
    QStringList entries;
    while (!q.eof()) {
        QString entry = (owner >= 0 ? q.asString(owner) : m_facts.userUpper()) + QLatin1Char('.') + q.asString(table);
        if (!selected.contains(entry))
            entries << std::move(entry);
        q.next();
    }
    addSorted(m_lbTables, entries);
}

void TfrmExpWizard::enterTablespacePage(QListWidget *available, QListWidget *selected)
{
    if (selected->count() > 0)
        return;
    available->clear();
    db::Query q(m_session, expsql::tablespaces.arg(linkSuffix()));
    q.open();
    while (!q.eof()) {
        available->addItem(q.asString(QStringLiteral("tablespace_name")));
        q.next();
    }
}

void TfrmExpWizard::enterSummaryPage()
{
    const ExportChoices c = choices();
    m_script = BuildJobScript(c, m_facts);
    m_summaryPage->setContent(BuildSummary(c, m_facts, m_script), m_script.script);
}

// ---- Selection pages ----

void TfrmExpWizard::dataFiltersFollowSchemas()
{
    m_dataFilterPage->clearSelected();
    m_dataFilterPage->clearSchemaChoices();
}

void TfrmExpWizard::bAddSchemaClick()
{
    wizard::moveHighlighted(m_lbSchema, m_lbSelSchema);
    dataFiltersFollowSchemas();
}

void TfrmExpWizard::bDelSchemaClick()
{
    wizard::moveHighlighted(m_lbSelSchema, m_lbSchema);
    dataFiltersFollowSchemas();
}

void TfrmExpWizard::bAddTableClick()
{
    for (int i = m_lbTables->count() - 1; i >= 0; --i) {
        if (!m_lbTables->item(i)->isSelected())
            continue;
        const QString entry = m_lbTables->item(i)->text();
        if (m_lbSelTables->count() > 0 && schemaPart(m_lbSelTables->item(0)->text()) != schemaPart(entry)) {
            ui::interaction().message(ui::MessageIcon::Warning, oneSchemaMessage);
            break;
        }
        m_lbSelTables->addItem(m_lbTables->takeItem(i));
    }
    m_dataFilterPage->clearSelected();
    m_dataFilterPage->clearTableChoices();
}

void TfrmExpWizard::bDelTableClick()
{
    const QString schema = m_cbSchema->currentText();
    for (int i = m_lbSelTables->count() - 1; i >= 0; --i) {
        if (!m_lbSelTables->item(i)->isSelected())
            continue;
        QListWidgetItem *item = m_lbSelTables->takeItem(i);
        if (schemaPart(item->text()) == schema)
            m_lbTables->addItem(item);
        else
            delete item; // a table of another schema than the one shown is not listed
    }
    m_dataFilterPage->clearSelected();
    m_dataFilterPage->clearTableChoices();
}

void TfrmExpWizard::bAddTbsClick()
{
    wizard::moveHighlighted(m_lbTbs, m_lbSelTbs);
    dataFiltersFollowSchemas();
}

void TfrmExpWizard::bDelTbsClick()
{
    wizard::moveHighlighted(m_lbSelTbs, m_lbTbs);
    dataFiltersFollowSchemas();
}

void TfrmExpWizard::bAddTransTbsClick()
{
    wizard::moveHighlighted(m_lbTransTbs, m_lbSelTransTbs);
}

void TfrmExpWizard::bDelTransTbsClick()
{
    wizard::moveHighlighted(m_lbSelTransTbs, m_lbTransTbs);
}

// ---- Content and estimate pages ----

void TfrmExpWizard::cbEncryptClick()
{
    m_encryptGroup->setEnabled(m_encrypt->isChecked());
}

void TfrmExpWizard::cbEstimateModeChange()
{
    m_estimateType->setEnabled(m_estimateMode->currentText() == yes);
}

// ---- Finish ----

void TfrmExpWizard::bFinishClick()
{
    // The pre-flight checks come first: a failure keeps the wizard on its summary with everything
    // entered, warnings are the user's to pass.
    if (!wizard::PreflightAllows(PreflightJobOf(choices(), m_facts), m_session, this))
        return;
    if (!ui::interaction().askYesNo(ui::MessageIcon::Question, submitQuestion))
        return;
    const SubmitOutcome outcome = SubmitJob(m_session, m_script, m_jobName->text(), ui::shell(), ui::ScriptTracePath());
    if (outcome.handle != -1)
        m_jobHandle = outcome.handle;
    if (!outcome.ok)
        return;
    wizard::RecordSubmitted(m_session, {QStringLiteral("EXPORT"), JobModeWord(mode()), m_jobName->text(),
                                        m_script.script, toJson(choices()), templatePath()});
    flow().resultMarker = QStringLiteral("mrOK");
    accept();
}

} // namespace exportwiz
