#pragma once
// The tightest horizontal placement for the order found: the network simplex method on the
// auxiliary graph of the placement problem. Every segment becomes a node joined to both its ends,
// so that its weight times its horizontal run is the cost of those two edges; neighbours of a
// level are joined by their least distance at no cost. The weights make a segment between two
// dummies count most, one with a dummy end next, so long relations run straight and the boxes
// gather close to what they are related to. It starts from the places the phases before found
// and keeps them when it cannot do better within its time budget. Last, columns that no level
// uses are closed.
#include <cstdint>

#include "layout/LayoutPhase.h"

class Alg_SimplexPlacement : public ILayoutPhase
{
public:
    const char* GetName() const override { return "simplex placement"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    std::string CheckResult(const CLayoutGraph& g) const override;

    // Seconds the pivots may take at most; 0 for no limit.
    void SetBudget(double seconds) { m_fBudget = seconds; }
    int64_t GetPivots() const { return m_nPivots; }
    // Whether the last Run found the least cost (it did not run out of time).
    bool Finished() const { return m_bFinished; }

private:
    double m_fBudget = 2.0;
    int64_t m_nPivots = 0;
    bool m_bFinished = true;
};
