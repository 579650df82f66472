// The import wizard window: twelve pages from the import mode to the summary, each control named as
// the page table names it, over the shared wizard window. The controls hold what the user set;
// choices() reads them into one ImportChoices value, from which the checks, the page flow, the
// script and the summary are computed. Catalogue lists are read on the wizard's session, those of
// the source database through the network link.
#pragma once

#include "db/Session.h"
#include "import/ImportChoices.h"
#include "import/ImportPages.h"
#include "import/ImportScript.h"
#include "wizard/FilterCatalog.h"
#include "wizard/TfrmWizardBase.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace wizard {
class TDataFilterPage;
class TDirPage;
class TMetaFilterPage;
class TSummaryPage;
} // namespace wizard

namespace importwiz {

// The exact texts of the wizard's own catalogue queries and messages.
namespace impsql {
inline const QString schemas =
    QStringLiteral("select * from all_users@%1 where username not in ('SYS', 'ORDSYS', 'EXFSYS', 'MDSYS', 'DMSYS', "
                   "'CTXSYS', 'ORDPLUGINS', 'LBACSYS', 'XDB', 'SI_INFORMTN_SCHEMA', 'DIP', 'DBSNMP', 'WMSYS' ) order "
                   "by username");
inline const QString allTables =
    QStringLiteral("select * from all_tables@%1 where owner not in ('SYS', 'ORDSYS', 'EXFSYS', 'MDSYS', 'DMSYS', "
                   "'CTXSYS', 'ORDPLUGINS', 'LBACSYS', 'XDB', 'SI_INFORMTN_SCHEMA', 'DIP', 'DBSNMP', 'WMSYS' )");
inline const QString userTables = QStringLiteral("select * from user_tables@%1");
inline const QString tablespaces =
    QStringLiteral("select * from user_tablespaces@%1 where tablespace_name <> 'SYSTEM' ");
inline const QString tablespaceStatus =
    QStringLiteral("select * from user_tablespaces@%1 where tablespace_name = :tbs");
} // namespace impsql
inline const QString submitQuestion = QStringLiteral("Are you sure to submit this import job for execution?");
inline const QString summaryPrintTitle = QStringLiteral("Data Pump Import Job Summary Report");

class TfrmImpWizard : public wizard::TfrmWizardBase {
    Q_OBJECT
public:
    // Binds the session and sets what depends on the user's role and the server's version (the
    // role and version questions run here and may throw).
    explicit TfrmImpWizard(const db::SessionPtr &session, QWidget *parent = nullptr);

    const db::SessionPtr &session() const { return m_session; }
    const SessionFacts &facts() const { return m_facts; }
    // Everything the controls hold, with the remaps, transforms and filters.
    ImportChoices choices() const;
    // The reverse, for a wizard opened from a template: the controls take the choices, then the rules
    // of a new wizard's first showing apply over them (Transportable by the user's role). A template
    // whose job had a decryption password marks the field: the content page wants it filled. Lists
    // whose pages fill them only while nothing is selected keep the entries given.
    void setChoices(const ImportChoices &choices);
    // The code built on the last entry into the summary page.
    const ImportScript &script() const { return m_script; }
    // -1 until a job was created.
    double jobHandle() const { return m_jobHandle; }
    QString jobName() const;
    // " (SQL_FILE)" for a SQL file job, else " (IMPORT)": the monitor's caption suffix.
    QString monitorSuffix() const;
    // A file node's directory and dump file, before the first visit of the directory page.
    void presetFile(const QString &directory, const QString &fileName);

    wizard::TDirPage *dirPage() const { return m_dirPage; }
    wizard::TMetaFilterPage *metaFilterPage() const { return m_metaFilterPage; }
    wizard::TDataFilterPage *dataFilterPage() const { return m_dataFilterPage; }
    // A control by its name, such as "rbFull" or "lbSelTables".
    template <class T> T *control(const QString &name) const { return findChild<T *>(name); }

    // Handlers, named after their controls.
    void rbFullClick();
    void cbSourceTypeChange();
    void cbImpContentChange();
    void cbFlashBackClick();
    void cbFlashTypeChange();
    void cbEstimateModeChange();
    void cbRemapTypeChange();
    void addRemapClick();
    void delRemapClick();
    void cbTransTypeChange();
    void bAddTransClick();
    void bDelTransClick();
    void bAddSchemaClick();
    void bDelSchemaClick();
    void bAddTableClick();
    void bDelTableClick();
    void bAddTbsClick();
    void bDelTbsClick();
    void bAddTransTbsClick();
    void bDelTransTbsClick();
    void bAddFileClick();
    void bDelFileClick();
    void bFinishClick() override;

protected:
    QString checkPage(int page) override;
    int nextPageOf(int page) override;
    void pageEntered(int page) override;

private:
    void buildModePage();
    void buildDirPage();
    void buildContentPage();
    void buildParametersPage();
    void buildNetworkPage();
    void buildFilterPages();
    // A list page: the available list, or in its place a field to type a name into, and the
    // selected list with ">>" and "<<".
    void buildSelectionPage(int page, const QString &what, QListWidget **availableList, QLineEdit **typed,
                            QListWidget **selectedList);
    void buildDatafilePage();
    void buildSummaryPage();
    void FormShow();
    void showTimeRules();

    ImportMode mode() const;
    wizard::FilterMode filterMode() const;
    QString link() const;
    // Shows the available list when a link is given, the typing field otherwise.
    void showAvailableOrTyped(QStackedWidget *place, bool withLink);
    void enterContentPage();
    void enterParametersPage();
    void enterNetworkPage();
    void enterSchemaPage();
    void enterTablePage();
    void enterTablespacePage();
    void enterSummaryPage();
    void fillFromLink(QListWidget *list, const QString &sql, const QString &column);
    void showRemaps();
    void showTransforms();

    db::SessionPtr m_session;
    SessionFacts m_facts;
    ImportScript m_script;
    double m_jobHandle = -1;
    QList<RemapEntry> m_remaps;
    QList<TransformEntry> m_transforms;
    bool m_passwordNeeded = false;

    // Mode page.
    QRadioButton *m_rbFull = nullptr, *m_rbSchema = nullptr, *m_rbTable = nullptr, *m_rbTbs = nullptr,
                 *m_rbTransp = nullptr;
    QLineEdit *m_jobName = nullptr;
    QComboBox *m_compatible = nullptr;
    QSpinBox *m_degree = nullptr;
    // Directory page.
    wizard::TDirPage *m_dirPage = nullptr;
    // Content page.
    QComboBox *m_content = nullptr;
    QComboBox *m_tabExists = nullptr;
    QCheckBox *m_skipConstrErr = nullptr;
    QLineEdit *m_encPwd = nullptr;
    QComboBox *m_partOpt = nullptr;
    // Parameters page.
    QCheckBox *m_reuseDatafiles = nullptr;
    QCheckBox *m_skipIndexes = nullptr;
    QComboBox *m_remapType = nullptr;
    QLineEdit *m_oldRemap = nullptr;
    QLineEdit *m_newRemap = nullptr;
    QComboBox *m_remapObjType = nullptr;
    QListWidget *m_lbRemap = nullptr;
    QComboBox *m_transType = nullptr;
    QStackedWidget *m_transEditors = nullptr;
    QComboBox *m_transSetting = nullptr;
    QSpinBox *m_transVal = nullptr;
    QLineEdit *m_transText = nullptr;
    QComboBox *m_lobStorage = nullptr;
    QComboBox *m_transObjType = nullptr;
    QListWidget *m_lbTransList = nullptr;
    // Network page.
    QCheckBox *m_flashBack = nullptr;
    QGroupBox *m_flashGroup = nullptr;
    QComboBox *m_flashType = nullptr;
    QLineEdit *m_flashScn = nullptr;
    QDateTimeEdit *m_flashTime = nullptr;
    QComboBox *m_estimateMode = nullptr;
    QComboBox *m_estimateType = nullptr;
    QGroupBox *m_transpGroup = nullptr;
    QCheckBox *m_transportCheck = nullptr;
    QListWidget *m_lbTransTbs = nullptr, *m_lbSelTransTbs = nullptr;
    // Filter pages.
    wizard::TMetaFilterPage *m_metaFilterPage = nullptr;
    wizard::TDataFilterPage *m_dataFilterPage = nullptr;
    // Selection pages.
    QStackedWidget *m_schemaPlace = nullptr, *m_tablePlace = nullptr, *m_tbsPlace = nullptr;
    QListWidget *m_lbSchema = nullptr, *m_lbSelSchema = nullptr;
    QLineEdit *m_eAddSchema = nullptr;
    QListWidget *m_lbTables = nullptr, *m_lbSelTables = nullptr;
    QLineEdit *m_eAddTable = nullptr;
    QListWidget *m_lbTbs = nullptr, *m_lbSelTbs = nullptr;
    QLineEdit *m_eAddTbs = nullptr;
    QLineEdit *m_eAddDatafile = nullptr;
    QListWidget *m_lbSelFiles = nullptr;
    // Summary page.
    wizard::TSummaryPage *m_summaryPage = nullptr;
};

} // namespace importwiz
