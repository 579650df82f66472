// One call of one DBMS_DATAPUMP routine for one session (internal to the Data Pump files): Oracle's
// validation rules and errors, and what the call does to the job. The job definition calls
// (ADD_FILE, SET_PARAMETER, the filters, remaps and transforms) are in JobDefinition.cpp; the others
// in DataPumpCalls.cpp.
#pragma once

#include "sandbox/SessionContext.h"
#include "sandbox/datapump/ApiRules.h"
#include "sandbox/datapump/DataPump.h"
#include "sandbox/datapump/JobStore.h"

#include <initializer_list>

namespace sandbox {

class DataPumpCall {
public:
    DataPumpCall(DataPumpPackage &pkg, const QString &routine, std::vector<plsql::Value> &args,
                 std::vector<bool> &changed);

    // Runs the call in a transaction of its own; a failure is thrown as the DbError the caller sees,
    // after its detail lines are kept for the next GET_STATUS.
    plsql::Value run();

private:
    using Job = datapump::Job;
    using ApiFailure = datapump::ApiFailure;

    plsql::Value dispatch();
    void keepFailure(const ApiFailure &failure);

    // The arguments, by position in the formal list of the database's release.
    QString text(int i) const { return i < int(m_args.size()) ? m_args[size_t(i)].toText() : QString(); }
    bool isNull(int i) const { return i >= int(m_args.size()) || m_args[size_t(i)].isNull(); }
    double number(int i) const;
    const plsql::Value &value(int i) const;
    int indexOf(const char *formal) const;

    int release() const { return datapump::releaseOf(m_ctx.profile.version); }
    datapump::Site site() const { return {m_db, m_ctx.profile.name, m_ctx.profile.windows}; }
    bool hasRole(const QString &role) const;
    // The user holds the full-database role of the operation (EXP_ or IMP_FULL_DATABASE).
    bool privileged(const QString &operation) const;

    // The job of a handle, loaded and brought up to now.
    Job &attached(int handleArg = 0);
    void save() { datapump::saveJob(m_db, *m_job); }
    void requireState(std::initializer_list<const char *> states);
    int newHandle(const QString &owner, const QString &name, qint64 seen);
    void forgetHandle();

    // OPEN and its steps.
    plsql::Value openJob();
    QString openOperation() const;
    QString openMode(const QString &operation) const;
    QString openLink() const;
    QString openVersion() const;
    void checkCompression() const;
    QString jobName(const QString &operation, const QString &mode) const;
    bool nameUsed(const QString &name) const;
    QString masterTablespace(const QString &name) const;
    void createMasterTable(const Job &j, const QString &tablespace);
    plsql::Value attachJob();
    void detachJob();

    // The job's definition (JobDefinition.cpp).
    void checkDirectory(const QString &directory, const QString &privilege, const ApiFailure &failure) const;
    void addFile();
    int fileType() const;
    QString fileDirectory(int type) const;
    QString dumpFileSize(int type) const;
    QString firstFileHost(int type, const QString &directory, const QString &fileName) const;
    void recordFile(int type, const QString &directory, const QString &fileName, const QString &hostPath);
    void addDevice();
    void setParameter();
    void checkParameterApplies(const QString &name) const;
    void checkParameterValue(const QString &name, const datapump::ParamRule &rule, const plsql::Value &value) const;
    void checkParameterConflicts(const QString &name, const datapump::ParamRule &rule, const QString &textValue) const;
    void checkDataOptions(const QString &name, double value) const;
    void storeParameter(const QString &name, const plsql::Value &value, const QString &textValue);
    void setParallel();
    void metadataFilter();
    QString filterPath() const;
    void checkFilterForMode(const QString &name, const QString &path) const;
    void checkNameList(const QString &name, const QString &value) const;
    void checkPathSelection(const QString &name, const QString &value) const;
    void checkSchemaCondition(const QString &name, const QString &value) const;
    void dataFilter();
    void checkDataFilterTable(const QString &name, const QString &table, const QString &schema) const;
    void remap();
    void transform();

    // Running and ending (DataPumpCalls.cpp).
    void startJob();
    void checkDefinition() const;
    void beginRun();
    void restartRun();
    datapump::WorkOrder workOrder();
    void stopJob();
    void logEntry();
    void getStatus(bool function, plsql::Value &result);
    void waitForJob();
    void dumpFileInfo();

    DataPumpPackage &m_pkg;
    const SessionContext &m_ctx;
    SqliteDb &m_db;
    QString m_routine;
    std::vector<plsql::Value> &m_args;
    std::vector<bool> &m_changed;
    int m_handle = 0;
    std::optional<Job> m_job;
    QString m_finished; // snapshot of an ended job for its attached handle
};

} // namespace sandbox
