// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutPipeline.h"
#include "support/ListTestUtil.h"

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

// Each phase gets a share of the status bar in proportion to its weight; without weights the
// shares are equal.
TEST(LayoutProgress, PhasesShareTheBarByTheirWeights)
{
    struct Case {
        std::vector<double> weights;
        std::vector<int> expected;  // after StartPhase(0), half of it, StartPhase(1), half, all
    };
    const Case cases[] = {
        {{1.0, 3.0}, {0, 6, 12, 31, 50}},
        {{1.0, 1.0}, {0, 12, 25, 37, 50}},
        {{0.0, 0.0}, {0, 12, 25, 37, 50}},  // no weight at all: equal shares
        {{0.0, 2.0}, {0, 25, 50}},          // a phase of no cost shows no move of its own
    };
    for (const Case& c : cases) {
        listtest::RecordingServices ui;
        HM_LayoutProgress progress(false);
        progress.Begin("Laying out:", c.weights);
        for (int phase = 0; phase < 2; ++phase) {
            progress.StartPhase(phase);
            progress.Step(1, 2);
        }
        progress.Step(2, 2);
        progress.End();
        EXPECT_EQ(ui.positions, c.expected) << c.weights[0] << ":" << c.weights[1];
        EXPECT_EQ(ui.progressEnds, 1);
    }
    listtest::RecordingServices ui;
    HM_LayoutProgress equal(false);
    equal.Begin("Laying out:", 4);
    equal.StartPhase(2);
    EXPECT_EQ(ui.positions, std::vector<int>({25}));
}
