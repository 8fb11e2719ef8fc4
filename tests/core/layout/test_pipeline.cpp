// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutPipeline.h"

namespace {
// A working copy small enough to see what each phase did.
struct Trace {
    std::vector<std::string> ran;
    int value = 0;
};

// Adds `add` to the value; guarantees the value is `promised` afterwards; stops (as on a
// cancel) when `stop` is set.
class StepPhase : public HM_LayoutPhaseOf<Trace>
{
public:
    StepPhase(const char* name, int add, int promised, bool stop = false)
        : m_name(name), m_add(add), m_promised(promised), m_stop(stop)
    {
    }
    const char* GetName() const override { return m_name; }
    bool Run(Trace& t, HM_LayoutProgress&) override
    {
        t.ran.push_back(m_name);
        t.value += m_add;
        return !m_stop;
    }
    std::string CheckResult(const Trace& t) const override
    {
        return t.value == m_promised ? "" : "value " + std::to_string(t.value);
    }

private:
    const char* m_name;
    int m_add, m_promised;
    bool m_stop;
};
}  // namespace

TEST(LayoutPipeline, ChecksEachPhaseAsItEndsAndStopsAtTheFirstFault)
{
    struct Case {
        bool check;
        bool stopInSecond;
        std::vector<std::string> ran;
        std::string fault;
        bool cancelled;
    };
    // The second phase adds 2 but promises 4: a fault of its own, which the third phase would
    // hide by adding 1 more.
    for (const Case& c : {Case{true, false, {"a", "b"}, "b: value 3", false},
                          Case{false, false, {"a", "b", "c"}, "", false},
                          Case{true, true, {"a", "b"}, "", true}}) {
        HM_LayoutPipeline<Trace> pipeline;
        pipeline.Add(std::make_unique<StepPhase>("a", 1, 1));
        pipeline.Add(std::make_unique<StepPhase>("b", 2, 4, c.stopInSecond));
        pipeline.Add(std::make_unique<StepPhase>("c", 1, 4));
        pipeline.SetCheckPhases(c.check);
        std::vector<std::string> timed;
        pipeline.SetTiming([&timed](const HM_LayoutStepTime& step) { timed.push_back(step.name); });
        Trace trace;
        HM_LayoutProgress progress(false);
        const bool done = pipeline.Run(trace, progress);
        EXPECT_EQ(done, c.fault.empty() && !c.cancelled);
        EXPECT_EQ(trace.ran, c.ran);
        EXPECT_EQ(pipeline.GetFault(), c.fault);
        EXPECT_EQ(pipeline.WasCancelled(), c.cancelled);
        // A phase is timed once it has run to its end.
        std::vector<std::string> ended = c.ran;
        if (c.cancelled)
            ended.pop_back();
        EXPECT_EQ(timed, ended);
    }
}
