// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of a layout pipeline behind a small interface: it works on the shared working copy,
// reports its progress and stops early when the user cancels. Each phase also states what its
// result guarantees, so a pipeline (or a test) can check it after the phase ran.
#include <chrono>
#include <string>
#include <vector>

struct CLayoutGraph;

// Progress of a layout in the status bar, with the user's cancel request. Polling the request
// costs an event round trip, so it is asked at most every few milliseconds.
class HM_LayoutProgress
{
public:
    // `cancellable` false: the layout is not offered for cancelling and never asks.
    explicit HM_LayoutProgress(bool cancellable = true) : m_bCancellable(cancellable) {}
    HM_LayoutProgress(const HM_LayoutProgress&) = delete;
    HM_LayoutProgress& operator=(const HM_LayoutProgress&) = delete;
    ~HM_LayoutProgress();
    // Shows the progress display with `text`; `phases` is how many phases will report, each
    // with an equal share of the bar.
    void Begin(const std::string& text, int phases);
    // The same with each phase's share of the bar in proportion to its weight (its measured
    // cost), so that the bar moves evenly through phases of very different lengths.
    void Begin(const std::string& text, const std::vector<double>& weights);
    // Marks the start of phase `index` (0-based) of the pipeline.
    void StartPhase(int index);
    // Within the current phase: `done` of `total` finished. Returns false when the user asked
    // to cancel.
    bool Step(double done, double total);
    // True once a cancel was seen (also without a new poll).
    bool Cancelled();
    void End();
    // Least time between two polls (tests set 0 to poll at every step).
    static std::chrono::milliseconds s_pollInterval;

private:
    bool Poll();
    bool m_bCancellable;
    bool m_bShown = false;
    bool m_bCancelled = false;
    int m_nPhases = 1;
    int m_nPhase = 0;
    // Where each phase starts on the bar and the next one begins (0 … 1); phase i spans
    // m_starts[i] … m_starts[i + 1].
    std::vector<double> m_starts{0.0, 1.0};
    int m_nShownPos = -1;
    std::chrono::steady_clock::time_point m_lastPoll{};
};

// A phase of a pipeline whose phases share the working copy `Graph`.
template <class Graph>
class HM_LayoutPhaseOf
{
public:
    virtual ~HM_LayoutPhaseOf() = default;
    virtual const char* GetName() const = 0;
    // Runs the phase on `g`; false when it stopped on a cancel (g is then not usable).
    virtual bool Run(Graph& g, HM_LayoutProgress& progress) = 0;
    // What the phase guarantees of its result: empty when it holds, otherwise the first fault.
    virtual std::string CheckResult(const Graph& g) const = 0;
};

// The compact layout's phases.
using ILayoutPhase = HM_LayoutPhaseOf<CLayoutGraph>;
