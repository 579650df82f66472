// A fault-injecting wrapper around any backend, so that tests (and a tester, in the running program)
// can rehearse failures: the Nth call, or the calls whose SQL matches a pattern, fail with a chosen
// ORA- text, a dead session (ORA-03113, then ORA-03114 on every later call of that connection), or a
// short or empty LOB in the out parameters.
#pragma once

#include "db/Backend.h"

#include <QRegularExpression>
#include <QString>
#include <memory>

namespace db {

struct FaultPlan {
    enum class Kind { Error, DeadSession, ShortLob, EmptyLob };

    int failAtCall = 0;            // the Nth counted call (1-based); 0: no call number
    QRegularExpression sqlPattern; // or calls whose SQL (server text for connects) matches; empty: none
    Kind kind = Kind::Error;
    QString errorText = QStringLiteral("ORA-00600: internal error code, arguments: [fault injected]");
    bool repeat = false; // fail every matching call, not only the first

    // Parses "call=N;sql=REGEX;error=ORA-...|dead|shortlob|emptylob;repeat=1" (any subset, in any
    // order). Returns false with a reason for a text it cannot read.
    static bool parse(const QString &text, FaultPlan *plan, QString *reason);
};

// The counters of an installed plan, for tests and fault loops.
struct FaultState {
    int calls = 0;          // counted calls so far: connect, query, fetch, execute, describe
    int faultsInjected = 0; // how many calls were made to fail
};

class FaultInjection {
public:
    // Wraps every backend the registry hands out from now on; replaces an earlier plan.
    static void install(const FaultPlan &plan);
    // Stops injecting; sessions opened under the plan keep their wrapper but inject nothing more.
    static void uninstall();
    static FaultState state();
    // Installs the plan in TESSARO_FAULT, if set; false with a reason when it cannot be read.
    static bool installFromEnvironment(QString *reason = nullptr);

    // The wrapper itself, for tests that want one backend wrapped without the registry.
    static std::shared_ptr<Backend> wrap(std::shared_ptr<Backend> inner);
};

} // namespace db
