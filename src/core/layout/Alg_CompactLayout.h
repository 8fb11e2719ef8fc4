// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compact layout: the document read into a working copy, levels of least total relation
// length, routing into dummies, median ordering with transposition, aligned placement, each a
// phase behind the same small interface; then the result written into the document as Generate
// leaves it (dummies, segments, grid, level heights, routing tracks). Nothing in the document
// changes before every phase is done, so cancelling leaves the diagram as it was.
#include <memory>
#include <string>
#include <vector>

#include "layout/Alg_Base.h"
#include "layout/LayoutGraph.h"
#include "layout/LayoutPipeline.h"

class Alg_MedianOrder;
class Alg_SimplexPlacement;

class Alg_CompactLayout : public Alg_Base
{
    DECLARE_DYNAMIC(Alg_CompactLayout)
public:
    explicit Alg_CompactLayout(CHarrisMatrixDoc* doc);
    ~Alg_CompactLayout() override;
    // Compute with the status bar's progress, then Apply unless cancelled.
    void Run() override;
    // Compute with the status bar's progress and its cancel.
    bool ComputeShowingProgress();
    // Reads the document and runs every phase on the working copy; false when cancelled or
    // when a checked phase broke its guarantee (GetFault). The document is not changed.
    bool Compute(HM_LayoutProgress& progress);
    // Writes the computed layout into the document with undo recording and routing off.
    void Apply();

    bool WasCancelled() const { return m_bCancelled; }
    // Checks every phase's guarantee after it ran (tests, and debug builds).
    void SetCheckPhases(bool on) { m_pipeline.SetCheckPhases(on); }
    const std::string& GetFault() const { return m_strFault; }
    const CLayoutGraph& GetGraph() const { return m_g; }
    // Crossings of the computed order.
    uint64_t GetCrossings() const { return m_nCrossings; }
    struct PhaseTime {
        const char* name;
        double seconds;
    };
    const std::vector<PhaseTime>& GetTimes() const { return m_times; }
    // Work the crossing reduction may spend on its search (Alg_MedianOrder::SetWorkBudget); 0 for
    // the default. Counted in operations, so that a budget gives the same drawing on any machine.
    void SetWorkBudget(int64_t work);
    // Work the crossing reduction spent on the last Compute.
    int64_t GetOrderWork() const;
    // Pivots of the simplex placement, and whether it reached the least cost in its budget.
    int64_t GetPlacementPivots() const;
    bool PlacementFinished() const;

private:
    void BuildGraph();
    void KeepDrawingBeforeWhenNoWorse();
    CLayoutGraph m_g;
    HM_LayoutPipeline<CLayoutGraph> m_pipeline;
    Alg_MedianOrder* m_pOrder = nullptr;
    Alg_SimplexPlacement* m_pPlacement = nullptr;
    std::vector<PhaseTime> m_times;
    std::string m_strFault;
    uint64_t m_nCrossings = 0;
    bool m_bCancelled = false;
    bool m_bComputed = false;
};
