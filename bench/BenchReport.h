// How every benchmark reports: each figure is the median of several runs and is printed with its
// goal and whether the goal is met, one line a figure:
//   open the wizard: 14.8 ms (median of 5; goal < 150 ms: met)
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A goal: the figure must stay below the value, or reach at least the value.
struct Goal {
    enum Kind { Below, AtLeast } kind = Below;
    double value = 0;
};

inline Goal below(double value)
{
    return {Goal::Below, value};
}

inline Goal atLeast(double value)
{
    return {Goal::AtLeast, value};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline bool met(const Goal &goal, double value)
{
    return goal.kind == Goal::Below ? value < goal.value : value >= goal.value;
}

namespace detail {

// "12.3 ms", "0.16" (a ratio has no unit), "2057971 rows/s".
// Goals are printed as written ("5 ms", "0.5").
inline std::string withUnit(double value, const char *unit, bool asWritten = false)
{
    char text[64];
    if (asWritten)
        std::snprintf(text, sizeof text, "%g", value);
    else
        std::snprintf(text, sizeof text, "%.*f", value < 10 ? 2 : (value < 1000 ? 1 : 0), value);
    return *unit ? std::string(text) + " " + unit : std::string(text);
}

} // namespace detail

// Prints one figure; `runs` is how many runs its median was taken from. Returns whether it met
// its goal.
inline bool printFigure(const std::string &name, double value, const char *unit, int runs, const Goal &goal)
{
    const bool ok = met(goal, value);
    std::printf("%s: %s (median of %d; goal %s %s: %s)\n", name.c_str(), detail::withUnit(value, unit).c_str(), runs,
                goal.kind == Goal::Below ? "<" : ">=", detail::withUnit(goal.value, unit, true).c_str(),
                ok ? "met" : "NOT met");
    std::fflush(stdout);
    return ok;
}

// A figure that has no goal of its own, printed for comparison.
inline void printInfo(const std::string &name, double value, const char *unit, int runs)
{
    std::printf("%s: %s (median of %d)\n", name.c_str(), detail::withUnit(value, unit).c_str(), runs);
    std::fflush(stdout);
}

// The goals of a google-benchmark program, by benchmark name ("BM_Name" or "BM_Name/arg").
struct TimeGoal {
    std::string title;
    Goal goal;
};
using TimeGoals = std::map<std::string, TimeGoal>;

namespace detail {

inline const char *unitName(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "us";
    case benchmark::kMillisecond: return "ms";
    default: return "s";
    }
}

// Collects the medians of the repeated runs and prints them against their goals once all ran.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter(const TimeGoals &goals, int repetitions) : m_goals(goals), m_repetitions(repetitions) {}

    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &r : reports) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median")
                continue;
            std::string key = r.run_name.function_name;
            if (!r.run_name.args.empty())
                key += "/" + r.run_name.args;
            m_lines.push_back({key, r.GetAdjustedRealTime(), unitName(r.time_unit)});
        }
    }

    bool printFigures() const
    {
        bool ok = true;
        std::printf("-- figures\n");
        for (const Line &l : m_lines) {
            const auto goal = m_goals.find(l.key);
            if (goal == m_goals.end())
                printInfo(l.key, l.value, l.unit, m_repetitions);
            else
                ok = printFigure(goal->second.title, l.value, l.unit, m_repetitions, goal->second.goal) && ok;
        }
        return ok;
    }

private:
    struct Line {
        std::string key;
        double value;
        const char *unit;
    };
    TimeGoals m_goals;
    int m_repetitions;
    std::vector<Line> m_lines;
};

} // namespace detail

// Runs the registered benchmarks, each `repetitions` times (unless --benchmark_repetitions is
// given), and prints the median of each against its goal (in the benchmark's own time unit).
// Returns 0 when every goal is met.
inline int runBenchmarks(int argc, char **argv, const TimeGoals &goals, int repetitions = 5)
{
    std::vector<char *> args(argv, argv + argc);
    std::string repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
    std::string aggregatesOnly = "--benchmark_report_aggregates_only=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions=", 0) == 0) {
            given = true;
            repetitions = std::stoi(std::string(argv[i]).substr(24));
        }
    if (!given)
        args.push_back(repeat.data());
    args.push_back(aggregatesOnly.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    detail::GoalReporter reporter(goals, repetitions);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printFigures() ? 0 : 1;
}

} // namespace bench
