// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a layout's phases in order on their shared working copy: reports each phase's start to
// the progress display and its time to the timing callback, stops on a cancel, and, when
// asked, checks what each phase guarantees right after it ran, so that a fault is named by the
// phase that made it.
#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutPhase.h"
#include "layout/LayoutTiming.h"

template <class Graph>
class HM_LayoutPipeline
{
public:
    using Phase = HM_LayoutPhaseOf<Graph>;

    void Add(std::unique_ptr<Phase> phase) { m_phases.push_back(std::move(phase)); }
    std::size_t GetPhaseCount() const { return m_phases.size(); }
    void SetCheckPhases(bool on) { m_bCheck = on; }
    bool GetCheckPhases() const { return m_bCheck; }
    void SetTiming(HM_LayoutTimingCallback callback) { m_clock = HM_LayoutStepClock(std::move(callback)); }

    // True when every phase ran (and, when checked, kept its guarantee); false on a cancel
    // (WasCancelled) or on a broken guarantee (GetFault: "phase: fault").
    bool Run(Graph& g, HM_LayoutProgress& progress)
    {
        m_bCancelled = false;
        m_strFault.clear();
        for (std::size_t i = 0; i < m_phases.size(); ++i) {
            Phase& phase = *m_phases[i];
            progress.StartPhase(static_cast<int>(i));
            m_clock.Restart();
            if (!phase.Run(g, progress) || progress.Cancelled()) {
                m_bCancelled = true;
                return false;
            }
            m_clock.Lap(phase.GetName());
            if (m_bCheck) {
                const std::string fault = phase.CheckResult(g);
                if (!fault.empty()) {
                    m_strFault = std::string(phase.GetName()) + ": " + fault;
                    return false;
                }
            }
        }
        return true;
    }
    bool WasCancelled() const { return m_bCancelled; }
    const std::string& GetFault() const { return m_strFault; }

private:
    std::vector<std::unique_ptr<Phase>> m_phases;
    HM_LayoutStepClock m_clock;
    std::string m_strFault;
#ifdef NDEBUG
    bool m_bCheck = false;
#else
    bool m_bCheck = true;
#endif
    bool m_bCancelled = false;
};
