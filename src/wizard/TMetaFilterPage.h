// The wizards' "Setup Metadata Filters" page: the object types the job's mode can filter, with their
// comments (types filterable by name drawn in the legend's colour), the INCLUDE/EXCLUDE switch and
// the selected filters with their kind and expression. The expression's ellipsis button opens the
// filter expression dialog or, for a name list, the name picker filled from the dictionary. The page
// keeps the filters as a MetadataFilters value; the grid only shows and edits it.
#pragma once

#include "db/Session.h"
#include "wizard/FilterCatalog.h"
#include "wizard/Filters.h"

#include <QColor>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace wizard {

class FilterGridDelegate;

// What the page needs to know of its wizard when it reads the dictionary.
struct MetaFilterContext {
    db::SessionPtr session;
    FilterMode mode = FilterMode::Schema;
    QString linkSuffix = QStringLiteral(" "); // LinkSuffix of the network link field
    // The import wizard: VIEWS_AS_TABLES is a type like the others, and without a link the
    // expression's button does nothing.
    bool importWizard = false;
};

// The background of the available types filterable by name, and of the legend.
inline const QColor namedRowColour(192, 220, 192);

class TMetaFilterPage : public QWidget {
    Q_OBJECT
public:
    enum FilterColumn { fcObjectType, fcKind, fcExpression, fcNamed };

    explicit TMetaFilterPage(QWidget *parent = nullptr);

    // Asked whenever the page reads the dictionary.
    void setContext(std::function<MetaFilterContext()> context) { m_context = std::move(context); }

    MetadataFilters filters() const { return m_filters; }
    void setFilters(const MetadataFilters &filters);
    // The mode change of the wizard: no filter stays selected.
    void clearSelected();

    // Page entry: the available types anew from the mode's catalogue query; the selection stays.
    // Query errors propagate, the list keeping what was read.
    void enter();

    // ">>" (or a double click on the available list): a selected filter for each highlighted type.
    void bAddFilterClick();
    // "<<" (or a double click on the selected list): the highlighted filters go.
    void bRemFilterClick();
    // The kinds offered for the focused filter.
    QStringList kindChoices() const { return m_kindChoices; }
    // A kind chosen in the grid: a different kind empties the expression.
    void rFilterTypeChange(int row, const QString &kind);
    // An expression typed into the grid.
    void setExpression(int row, const QString &expression);
    // The ellipsis button of the focused filter: the expression dialog, or the name picker for a name
    // list of a type with a name query. Dialogs run through the interaction seam.
    void rFilterExprButtonClick();
    // The focused filter's row, or -1.
    int focusedRow() const;

    QComboBox *cbFilterMode() const { return m_filterMode; }
    QTreeWidget *tlObjTypes() const { return m_objTypes; }
    QTreeWidget *tlFilters() const { return m_filterList; }
    QPushButton *bAddFilter() const { return m_add; }
    QPushButton *bRemFilter() const { return m_remove; }
    QLabel *legend() const { return m_legend; }

    // The kinds a filter may have: a name list only for types filterable by name (and, in the export
    // wizard, VIEWS_AS_TABLES).
    static QStringList kindsFor(const MetadataFilterRow &row, bool importWizard = false);

private:
    void showAvailable();
    void showSelected();
    void showRow(int row);
    void tlFiltersChangeNode();
    void pickNames(int row);

    std::function<MetaFilterContext()> m_context;
    MetadataFilters m_filters;
    QStringList m_kindChoices;
    QComboBox *m_filterMode = nullptr;
    QTreeWidget *m_objTypes = nullptr;
    QTreeWidget *m_filterList = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QLabel *m_legend = nullptr;
    FilterGridDelegate *m_delegate = nullptr;
};

} // namespace wizard
