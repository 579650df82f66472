// Detaching from a job and the explanation of Data Pump errors.
#include "monitor/JobServices.h"

#include "db/DbError.h"
#include "db/PlSqlBlock.h"

#include <QHash>
#include <QStringList>

namespace monitor {

namespace {

const QChar cr(13);

struct Explanation {
    const char *code;
    QString cause;
    QString action;
};

const std::vector<Explanation> &explanations()
{
    static const std::vector<Explanation> rows = {
        {"ORA-39001",
         QStringLiteral("*Cause:  The user specified API parameters were of the wrong type or value range. "),
         QStringLiteral("*Action: Correct the bad argument and retry the API.")},
        {"ORA-39002",
         QStringLiteral("Cause:  The current API cannot be executed because of inconsistencies between the API and the "
                        "current definition of the job."),
         QStringLiteral("*Action: Modify the API call to be consistent with the current job or redefine the job in a "
                        "manner that will support the specified API.")},
        {"ORA-39005",
         QStringLiteral("Cause:  The current API cannot be executed because of inconsistencies between arguments of "
                        "the API call."),
         QStringLiteral("*Action: Modify the API call to be consistent with itself.")},
        {"ORA-31631",
         QStringLiteral("Cause:  The necessary privileges are not available for operations such as: restarting a job "
                        "on behalf of another owner, using a device ")
             + QStringLiteral(" as a member of the dump file set, or ommiting a directory object associated with any "
                              "of the various output files."),
         QStringLiteral("*Action: Select a different job to restart, try a different operation, or contact a database "
                        "administrator to acquire the needed privileges.")},
        {"ORA-31623", QStringLiteral("Cause:  User specified an incorrect handle for a job."),
         QStringLiteral("*Action: Make sure handle was returned by DBMS_DATAPUMP.OPEN call.")},
        {"ORA-39004", QStringLiteral("Cause:  The state of the job precludes the execution of the API."),
         QStringLiteral("*Action: Rerun the job to specify the API when the job is an appropriate state.")},
        {"ORA-31634",
         QStringLiteral("Cause:  Job creation or restart failed because a job having the selected name is currently "
                        "executing.  This also generally indicates that")
             + QStringLiteral("a Master Table with that job name exists in the user schema."),
         QStringLiteral("*Action: Select a different job name, or stop the currently executing job and re-try the "
                        "operation (may require a DROP on the Master Table).")},
        {"ORA-31626",
         QStringLiteral("Cause:  A invalid reference to a job which is no longer executing, is not executing on the "
                        "instance where the operation was ")
             + QStringLiteral("attempted, or that does not have a valid Master Table. Also, you must ensure that you "
                              "granted EXPLICITLY (not through the ROLE) the following privileges: ")
             + QStringLiteral("create session, create table, create procedure ( and exp_full_database, "
                              "imp_full_database for privileged users )."),
         QStringLiteral(
             "*Action: Grant EXPLICITLY the required privileges to the current user. See GRANT.SQL script located in "
             "the SQL subfolder. Or start a new job, or attach to an existing job that has a valid Master Table.")},
        {"ORA-39006", QStringLiteral("Cause: An unexpected error occurred while processing a DataPump job."),
         QStringLiteral("*Action: Contact Oracle Support.")},
        {"ORA-31627", QStringLiteral("Cause: User specified job parameters that yielded informational messages."),
         QString()},
        {"ORA-39211",
         QStringLiteral(
             "Cause: User specified an invalid or inaccessible file with the specified filename and directory object."),
         QStringLiteral("*Action: Retry the operation with a valid directory object and filename.")},
    };
    return rows;
}

} // namespace

void DetachJob(const db::SessionPtr &session, double handle)
{
    try {
        db::PlSqlBlock block(session, QStringLiteral("begin  dbms_datapump.detach( handle => :hd ); end;"));
        db::Param &hd = block.param(QStringLiteral("hd"));
        hd.type = db::ParamType::Float;
        hd.setFloat(handle);
        block.execute();
    } catch (const std::exception &) {
        // Detaching is best effort: the job or the session may already be gone.
    }
}

QString jobErrorBlock(double handle)
{
    QStringList lines = {
        QStringLiteral("Declare"),
        QStringLiteral("  sts ku$_Status;"),
        QStringLiteral("  le ku$_LogEntry;"),
        QStringLiteral("  hd  number;"),
        QStringLiteral("  ind NUMBER;"),
        QStringLiteral("  msg varchar2(4000);"),
        QStringLiteral("  job_state VARCHAR2(30);"),
        QStringLiteral("Begin"),
        handle >= 0 ? QStringLiteral(" hd := :handle; ")
                    : QStringLiteral(" hd := dbms_datapump.attach( job_name => :jName, job_owner => :jOwner);"),
        QStringLiteral(" dbms_datapump.get_status ( hd, dbms_datapump.ku$_status_job_error , 0, job_state , sts );"),
        QStringLiteral("  if (bitand(sts.mask,dbms_datapump.ku$_status_job_error) != 0) "),
        QStringLiteral("      then "),
        QStringLiteral("        le := sts.error; "),
        QStringLiteral("      else "),
        QStringLiteral("        le := null; "),
        QStringLiteral("      end if; "),
        QStringLiteral("    if le is not null "),
        QStringLiteral("    then "),
        QStringLiteral("      ind := le.FIRST; "),
        QStringLiteral("      while ind is not null loop "),
        QStringLiteral("        msg := msg || (le(ind).LogText); "),
        QStringLiteral("        ind := le.NEXT(ind); "),
        QStringLiteral("      end loop; "),
        QStringLiteral("    end if; "),
        QStringLiteral("   :outMsg := msg; "),
        QStringLiteral("end;"),
    };
    return lines.join(QLatin1Char('\n'));
}

QString privilegeHint()
{
    return QStringLiteral(
               "Unable to retrieve additional error messages. You must ensure that your user have explicitly "
               "granted the following privileges:")
           + cr
           + QStringLiteral("create session, create table, create procedure ( and exp_full_database, imp_full_database "
                            "for privileged users )");
}

QString FetchJobErrorText(const db::SessionPtr &session, const QString &owner, const QString &jobName, double handle)
{
    QString result;
    try {
        db::PlSqlBlock block(session, jobErrorBlock(handle));
        db::Param &out = block.param(QStringLiteral("outMsg"));
        out.direction = db::ParamDirection::Out;
        out.setString(QString());
        if (block.hasParam(QStringLiteral("jName")))
            block.param(QStringLiteral("jName")).setString(jobName.toUpper());
        if (block.hasParam(QStringLiteral("jOwner")))
            block.param(QStringLiteral("jOwner")).setString(owner.toUpper());
        if (block.hasParam(QStringLiteral("handle"))) {
            db::Param &h = block.param(QStringLiteral("handle"));
            h.type = db::ParamType::Float;
            h.setFloat(handle);
        }
        block.execute();
        result = block.param(QStringLiteral("outMsg")).asString();
    } catch (const std::exception &) {
        result.clear();
    }
    return result.isEmpty() ? privilegeHint() : result;
}

QString ExplainDataPumpError(const QString &errorText, const db::SessionPtr &session, const QString &owner,
                             const QString &jobName, double handle)
{
    QString result = errorText;
    const QString upper = errorText.toUpper();
    for (const Explanation &row : explanations()) {
        if (!upper.contains(QLatin1String(row.code)))
            continue;
        result = errorText + cr + row.cause + cr + QStringLiteral("Additional information:") + cr
                 + FetchJobErrorText(session, owner, jobName, handle);
        if (!row.action.isEmpty())
            result += cr + row.action;
    }
    return result;
}

} // namespace monitor
