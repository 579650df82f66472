// The fault loop shared by the tests of every flow: run the flow with its 1st, 2nd, 3rd ... counted
// database call failing, check each outcome, and stop at the first run that reaches no fault, where
// the flow has run whole.
#pragma once

#include "db/FaultInjection.h"

#include <QString>
#include <QtTest>
#include <functional>

namespace testsupport {

// One run of a fault loop.
struct FaultRun {
    int call = 0;         // the counted call that this run makes fail
    bool faulted = false; // set by the run: false when the flow never reached that call

    QString context() const { return QStringLiteral("fault at call %1").arg(call); }
    // A plan failing this run's call, as the given kind.
    db::FaultPlan plan(db::FaultPlan::Kind kind = db::FaultPlan::Kind::Error) const
    {
        db::FaultPlan p;
        p.failAtCall = call;
        p.kind = kind;
        return p;
    }
    // Installs plan(kind); the calls are counted from here.
    void install(db::FaultPlan::Kind kind = db::FaultPlan::Kind::Error) const
    {
        db::FaultInjection::install(plan(kind));
    }
    // Notes whether the installed plan injected its fault.
    void noteFault() { faulted = db::FaultInjection::state().faultsInjected > 0; }
};

// A plan that fails nothing but wraps every session opened while it is installed, so that a later
// plan can make those sessions fail.
inline db::FaultPlan idlePlan()
{
    db::FaultPlan idle;
    idle.failAtCall = 1000000;
    return idle;
}

// Runs `run` for call 1, 2, ... until a run reaches no fault, a check in it fails, or `limit` runs
// were made (which fails the test). Returns the number of runs made.
inline int faultLoop(const std::function<void(FaultRun &)> &run, int limit = 200)
{
    for (int call = 1;; ++call) {
        if (call > limit) {
            QTest::qFail("the flow never ran without a fault", __FILE__, __LINE__);
            return call - 1;
        }
        FaultRun r;
        r.call = call;
        run(r);
        if (QTest::currentTestFailed() || !r.faulted)
            return call;
    }
}

} // namespace testsupport
