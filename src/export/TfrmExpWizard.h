// The export wizard window: twelve pages from the export mode to the summary, each control named as
// the page table names it, over the shared wizard window. The controls hold what the user set;
// choices() reads them into one ExportChoices value, from which the checks, the page flow, the
// script and the summary are computed. Catalogue lists are read on the wizard's session.
#pragma once

#include "db/Session.h"
#include "export/ExportChoices.h"
#include "export/ExportPages.h"
#include "export/ExportScript.h"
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

namespace wizard {
class TDataFilterPage;
class TDirPage;
class TMetaFilterPage;
class TSummaryPage;
} // namespace wizard

namespace exportwiz {

// The exact texts of the wizard's own catalogue queries and messages.
namespace expsql {
inline const QString schemas =
    QStringLiteral("select * from all_users%1 where username not in ('SYS', 'ORDSYS', 'EXFSYS', 'MDSYS', 'DMSYS', "
                   "'CTXSYS', 'ORDPLUGINS', 'LBACSYS', 'XDB', 'SI_INFORMTN_SCHEMA', 'DIP', 'DBSNMP', 'WMSYS' ) order "
                   "by username");
inline const QString tablespaces =
    QStringLiteral("select * from user_tablespaces%1 where tablespace_name <> 'SYSTEM' ");
inline const QString tablespaceStatus = QStringLiteral("select * from user_tablespaces%1 where tablespace_name = :tbs");
inline const QString allTables = QStringLiteral("select * from all_tables%1 where owner = :p_owner");
inline const QString userTables = QStringLiteral("select * from user_tables%1");
} // namespace expsql
inline const QString oneSchemaMessage = QStringLiteral("You can export tables from only one schema in TABLE mode.");
inline const QString submitQuestion = QStringLiteral("Are you sure to submit this export job for execution?");
inline const QString summaryPrintTitle = QStringLiteral("Data Pump Export Job Summary Report");

class TfrmExpWizard : public wizard::TfrmWizardBase {
    Q_OBJECT
public:
    // Binds the session and sets what depends on the user's role and the server's version (the
    // role and version questions run here and may throw).
    explicit TfrmExpWizard(const db::SessionPtr &session, QWidget *parent = nullptr);

    const db::SessionPtr &session() const { return m_session; }
    const SessionFacts &facts() const { return m_facts; }
    // Everything the controls hold, with the filters.
    ExportChoices choices() const;
    // The reverse, for a wizard opened from a template: the controls take the choices, then the rules
    // of a new wizard's first showing apply over them (Full and Transportable by the user's role, the
    // re-create option by role on 11g and later). Lists whose pages fill them only while nothing is
    // selected keep the entries given; the others are read again when their pages are entered.
    void setChoices(const ExportChoices &choices);
    // The code built on the last entry into the summary page.
    const ExportScript &script() const { return m_script; }
    // -1 until a job was created.
    double jobHandle() const { return m_jobHandle; }
    QString jobName() const;
    // The directory field's text before the first visit of the directory page.
    void setDefaultDirectory(const QString &name);

    // The flashback date-time picker's display form.
    static QString flashbackDisplayFormat() { return flashbackTimeFormat; }

    wizard::TDirPage *dirPage() const { return m_dirPage; }
    wizard::TMetaFilterPage *metaFilterPage() const { return m_metaFilterPage; }
    wizard::TDataFilterPage *dataFilterPage() const { return m_dataFilterPage; }
    // A control by its name, such as "rbFull" or "lbSelTables".
    template <class T> T *control(const QString &name) const { return findChild<T *>(name); }

    // Handlers, named after their controls.
    void rbFullClick();
    void cbFlashBackClick();
    void cbFlashTypeChange();
    void cbSchemaCloseUp();
    void bAddSchemaClick();
    void bDelSchemaClick();
    void bAddTableClick();
    void bDelTableClick();
    void bAddTbsClick();
    void bDelTbsClick();
    void bAddTransTbsClick();
    void bDelTransTbsClick();
    void cbEncryptClick();
    void cbEstimateModeChange();
    void bFinishClick() override;

protected:
    QString checkPage(int page) override;
    int nextPageOf(int page) override;
    void pageEntered(int page) override;

private:
    void buildModePage();
    void buildDirPage();
    void buildCompressionPage();
    void buildContentPage();
    void buildEstimatePage();
    void buildFilterPages();
    void buildSelectionPage(int page, const QString &available, const QString &selected, const QString &suffix,
                            QListWidget **availableList, QListWidget **selectedList);
    void buildSummaryPage();
    void FormShow();
    void showTimeRules();

    ExportMode mode() const;
    wizard::FilterMode filterMode() const;
    QString linkSuffix() const;
    void enterSchemaPage();
    void enterTablePage();
    void enterTablespacePage(QListWidget *available, QListWidget *selected);
    void enterContentPage();
    void enterSummaryPage();
    void dataFiltersFollowSchemas();

    db::SessionPtr m_session;
    SessionFacts m_facts;
    ExportScript m_script;
    double m_jobHandle = -1;
    QString m_tableSchema; // the table page's schema to choose when it lists the schemas

    // Mode page.
    QRadioButton *m_rbFull = nullptr, *m_rbSchema = nullptr, *m_rbTable = nullptr, *m_rbTbs = nullptr,
                 *m_rbTransp = nullptr;
    QCheckBox *m_schemaRecreate = nullptr;
    QLineEdit *m_jobName = nullptr;
    QComboBox *m_compatible = nullptr;
    QSpinBox *m_degree = nullptr;
    QCheckBox *m_flashBack = nullptr;
    QGroupBox *m_flashGroup = nullptr;
    QComboBox *m_flashType = nullptr;
    QLineEdit *m_flashScn = nullptr;
    QDateTimeEdit *m_flashTime = nullptr;
    // Directory page.
    wizard::TDirPage *m_dirPage = nullptr;
    // Filter pages.
    wizard::TMetaFilterPage *m_metaFilterPage = nullptr;
    wizard::TDataFilterPage *m_dataFilterPage = nullptr;
    // Compression page.
    QComboBox *m_compression = nullptr;
    QComboBox *m_algorithm = nullptr;
    // Content page.
    QComboBox *m_content = nullptr;
    QCheckBox *m_xmlClob = nullptr;
    QCheckBox *m_encrypt = nullptr;
    QGroupBox *m_encryptGroup = nullptr;
    QComboBox *m_encContent = nullptr, *m_encAlg = nullptr, *m_encMode = nullptr;
    QLineEdit *m_pwd1 = nullptr, *m_pwd2 = nullptr;
    // Estimate page.
    QComboBox *m_estimateMode = nullptr;
    QComboBox *m_estimateType = nullptr;
    // Selection pages.
    QListWidget *m_lbSchema = nullptr, *m_lbSelSchema = nullptr;
    QComboBox *m_cbSchema = nullptr;
    QListWidget *m_lbTables = nullptr, *m_lbSelTables = nullptr;
    QListWidget *m_lbTbs = nullptr, *m_lbSelTbs = nullptr;
    QListWidget *m_lbTransTbs = nullptr, *m_lbSelTransTbs = nullptr;
    QCheckBox *m_transportCheck = nullptr;
    // Summary page.
    wizard::TSummaryPage *m_summaryPage = nullptr;
};

} // namespace exportwiz
