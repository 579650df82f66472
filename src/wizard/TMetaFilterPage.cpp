// The metadata-filter page.
#include "wizard/TMetaFilterPage.h"

#include "db/Query.h"
#include "ui/CommandRunner.h"
#include "ui/Interaction.h"
#include "wizard/FilterGridDelegate.h"
#include "wizard/TfrmFilterExpr.h"
#include "wizard/TfrmObjList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace wizard {

namespace {

const QString viewsAsTables = QStringLiteral("VIEWS_AS_TABLES");

} // namespace

TMetaFilterPage::TMetaFilterPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MetaFilterPage"));
    // Room for the comments and for the selected filters' three columns side by side.
    setMinimumWidth(820);
    m_filterMode = new QComboBox(this);
    m_filterMode->setObjectName(QStringLiteral("cbFilterMode"));
    m_filterMode->addItems(metadataFilterModes());
    m_objTypes = filterTree(this, QStringLiteral("tlObjTypes"),
                            {QStringLiteral("Object Types"), QStringLiteral("Comment"), QStringLiteral("Named")});
    m_objTypes->setColumnHidden(2, true);
    wrapColumn(m_objTypes, 0);
    wrapColumn(m_objTypes, 1);
    m_objTypes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_objTypes->header()->setStretchLastSection(false);
    m_objTypes->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_objTypes->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_objTypes->setColumnWidth(0, 150);
    m_filterList = filterTree(this, QStringLiteral("tlFilters"),
                              {QStringLiteral("Object Types"), QStringLiteral("Filter Type"),
                               QStringLiteral("Filter Expression"), QStringLiteral("Named")});
    m_filterList->setColumnHidden(fcNamed, true);
    m_filterList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                  | QAbstractItemView::EditKeyPressed);
    m_filterList->setColumnWidth(fcObjectType, 110);
    m_filterList->setColumnWidth(fcKind, 120);
    m_filterList->header()->setStretchLastSection(false);
    m_filterList->header()->setSectionResizeMode(fcExpression, QHeaderView::Stretch);
    m_legend = new QLabel(QStringLiteral("Legend: Basic Metadata Filter"), this);
    m_legend->setObjectName(QStringLiteral("lLegend"));
    m_legend->setAutoFillBackground(true);
    QPalette legendColours = m_legend->palette();
    legendColours.setColor(QPalette::Window, namedRowColour);
    legendColours.setColor(QPalette::WindowText, Qt::black);
    m_legend->setPalette(legendColours);
    m_legend->setMargin(2);
    m_add = new QPushButton(QStringLiteral(">>"), this);
    m_add->setObjectName(QStringLiteral("bAddFilter"));
    m_remove = new QPushButton(QStringLiteral("<<"), this);
    m_remove->setObjectName(QStringLiteral("bRemFilter"));
    for (QPushButton *b : {m_add, m_remove}) {
        b->setAutoDefault(false);
        b->setFixedWidth(40);
    }

    m_delegate = new FilterGridDelegate(this);
    m_delegate->setColumn(fcKind, {FilterGridDelegate::Editor::Choice, [this](int) { return m_kindChoices; }});
    FilterGridDelegate::Column expression;
    expression.editor = FilterGridDelegate::Editor::TextWithButton;
    expression.button = [this](int row) {
        if (focusedRow() != row)
            m_filterList->setCurrentItem(m_filterList->topLevelItem(row));
        ui::runCommand([this] { rFilterExprButtonClick(); });
    };
    m_delegate->setColumn(fcExpression, expression);
    m_delegate->commit = [this](int row, int column, const QString &text) {
        if (column == fcKind)
            rFilterTypeChange(row, text);
        else if (column == fcExpression)
            setExpression(row, text);
    };
    m_filterList->setItemDelegate(m_delegate);

    auto *modeRow = new QHBoxLayout;
    auto *modeLabel = new QLabel(QStringLiteral("Filter Mode"), this);
    modeLabel->setBuddy(m_filterMode);
    modeRow->addWidget(modeLabel);
    modeRow->addWidget(m_filterMode);
    modeRow->addStretch(1);
    modeRow->addWidget(m_legend);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Available Filters"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Selected Filters"), this), 0, 2);
    grid->addWidget(m_objTypes, 1, 0);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(m_add);
    moves->addWidget(m_remove);
    moves->addStretch(1);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_filterList, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addLayout(modeRow);
    layout->addLayout(grid, 1);

    connect(m_filterMode, &QComboBox::currentTextChanged, this, [this](const QString &mode) { m_filters.mode = mode; });
    connect(m_add, &QPushButton::clicked, this, &TMetaFilterPage::bAddFilterClick);
    connect(m_remove, &QPushButton::clicked, this, &TMetaFilterPage::bRemFilterClick);
    connect(m_objTypes, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        m_objTypes->clearSelection();
        item->setSelected(true);
        bAddFilterClick();
    });
    connect(m_filterList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        // A double click on an editable cell edits it; on the type it removes the filter.
        if (column != fcObjectType)
            return;
        m_filterList->clearSelection();
        item->setSelected(true);
        bRemFilterClick();
    });
    connect(m_filterList, &QTreeWidget::currentItemChanged, this, [this] { tlFiltersChangeNode(); });
}

void TMetaFilterPage::setFilters(const MetadataFilters &filters)
{
    m_filters = filters;
    m_filterMode->setCurrentIndex(qMax(0, m_filterMode->findText(filters.mode)));
    showAvailable();
    showSelected();
}

void TMetaFilterPage::clearSelected()
{
    m_filters.selected.clear();
    showSelected();
}

void TMetaFilterPage::enter()
{
    m_filters.available.clear();
    m_objTypes->clear();
    const MetaFilterContext context = m_context ? m_context() : MetaFilterContext();
    db::Query q(context.session, ObjectTypeQuery(context.mode));
    q.open();
    const int path = q.hasColumn(QStringLiteral("object_path")) ? q.indexOf(QStringLiteral("object_path")) : 0;
    const int comments = q.hasColumn(QStringLiteral("comments")) ? q.indexOf(QStringLiteral("comments")) : -1;
    const int named = q.hasColumn(QStringLiteral("named")) ? q.indexOf(QStringLiteral("named")) : -1;
    // Shown once the rows are read, also when reading stops half-way.
    struct ShowAtEnd {
        TMetaFilterPage *page;
        ~ShowAtEnd() { page->showAvailable(); }
    } showAtEnd{this};
    while (!q.eof()) {
        m_filters.available.append({q.asString(path), comments >= 0 ? q.asString(comments) : QString(),
                                    named >= 0 ? q.asString(named) : QString()});
        q.next();
    }
}

void TMetaFilterPage::showAvailable()
{
    m_objTypes->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(m_filters.available.size());
    for (const MetadataTypeRow &row : m_filters.available) {
        auto *item = new QTreeWidgetItem({row.objectType, row.comment, row.named});
        item->setToolTip(0, row.comment); // the whole comment where its column cuts it short
        item->setToolTip(1, row.comment);
        if (row.named == QLatin1String("Y"))
            for (int c = 0; c < 3; ++c)
                item->setBackground(c, namedRowColour);
        items << item;
    }
    m_objTypes->addTopLevelItems(items);
}

void TMetaFilterPage::showSelected()
{
    const QSignalBlocker quiet(m_filterList);
    m_filterList->clear();
    for (const MetadataFilterRow &row : m_filters.selected) {
        auto *item = new QTreeWidgetItem({row.objectType, row.kind, row.expression, row.named});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_filterList->addTopLevelItem(item);
    }
    tlFiltersChangeNode();
}

void TMetaFilterPage::showRow(int row)
{
    QTreeWidgetItem *item = m_filterList->topLevelItem(row);
    if (!item)
        return;
    const MetadataFilterRow &r = m_filters.selected.at(row);
    item->setText(fcKind, r.kind);
    item->setText(fcExpression, r.expression);
}

QStringList TMetaFilterPage::kindsFor(const MetadataFilterRow &row, bool importWizard)
{
    QStringList kinds{nameExpressionKind};
    if (row.named == QLatin1String("Y") || (row.objectType == viewsAsTables && !importWizard))
        kinds << nameListKind;
    return kinds;
}

int TMetaFilterPage::focusedRow() const
{
    QTreeWidgetItem *item = m_filterList->currentItem();
    return item ? m_filterList->indexOfTopLevelItem(item) : -1;
}

void TMetaFilterPage::tlFiltersChangeNode()
{
    const int row = focusedRow();
    m_kindChoices =
        row >= 0 ? kindsFor(m_filters.selected.at(row), m_context && m_context().importWizard) : QStringList();
}

void TMetaFilterPage::bAddFilterClick()
{
    const QList<int> rows = highlightedRows(m_objTypes);
    const bool importWizard = m_context && m_context().importWizard;
    for (int i : rows) {
        const MetadataTypeRow &type = m_filters.available.at(i);
        MetadataFilterRow row;
        row.objectType = type.objectType;
        row.named = type.named;
        row.kind = (type.objectType == viewsAsTables && !importWizard) || type.named == QLatin1String("Y")
                       ? nameListKind
                       : nameExpressionKind;
        m_filters.selected.append(row);
        auto *item = new QTreeWidgetItem({row.objectType, row.kind, row.expression, row.named});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        m_filterList->addTopLevelItem(item);
        m_filterList->setCurrentItem(item);
    }
    tlFiltersChangeNode();
}

void TMetaFilterPage::bRemFilterClick()
{
    const QList<int> rows = highlightedRows(m_filterList);
    {
        const QSignalBlocker quiet(m_filterList);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            m_filters.selected.removeAt(*it);
            delete m_filterList->takeTopLevelItem(*it);
        }
    }
    tlFiltersChangeNode();
}

void TMetaFilterPage::rFilterTypeChange(int row, const QString &kind)
{
    if (row < 0 || row >= m_filters.selected.size())
        return;
    MetadataFilterRow &r = m_filters.selected[row];
    if (r.kind == kind)
        return;
    r.kind = kind;
    r.expression.clear();
    showRow(row);
}

void TMetaFilterPage::setExpression(int row, const QString &expression)
{
    if (row < 0 || row >= m_filters.selected.size())
        return;
    m_filters.selected[row].expression = expression;
    showRow(row);
}

void TMetaFilterPage::rFilterExprButtonClick()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    if (m_context) {
        const MetaFilterContext ctx = m_context();
        if (ctx.importWizard && ctx.linkSuffix.trimmed().isEmpty())
            return; // an import reads its names from the source database only
    }
    if (m_filters.selected.at(row).kind == nameListKind) {
        pickNames(row);
        return;
    }
    TfrmFilterExpr dialog(this);
    dialog.setExpression(m_filters.selected.at(row).expression);
    if (ui::interaction().exec(dialog) == QDialog::Accepted)
        setExpression(row, dialog.expression().trimmed());
}

void TMetaFilterPage::pickNames(int row)
{
    const MetaFilterContext context = m_context ? m_context() : MetaFilterContext();
    const MetadataFilterRow current = m_filters.selected.at(row);
    const QString sql = ObjectNameQuery(current.objectType, context.linkSuffix);
    if (sql.isEmpty())
        return;
    QStringList names;
    {
        ui::BusyCursor busy;
        db::Query q(context.session, sql);
        q.open();
        const int column = NameColumnOf(sql);
        QSet<QString> seen;
        while (!q.eof()) {
            QString name = q.asString(column);
            if (!seen.contains(name)) {
                seen.insert(name);
                names << std::move(name);
            }
            q.next();
        }
    }
    TfrmObjList picker(this);
    picker.setNames(names, SplitNameList(current.expression));
    if (ui::interaction().exec(picker) == QDialog::Accepted)
        setExpression(row, picker.chosenNames().join(QLatin1Char(',')));
}

} // namespace wizard
