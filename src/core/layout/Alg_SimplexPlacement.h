// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tightest horizontal placement for the order found: the network simplex method on the
// auxiliary graph of the placement problem. Every segment becomes a node joined to both its ends,
// so that its weight times its horizontal run is the cost of those two edges; neighbours of a
// level are joined by their least distance at no cost. The weights make a segment between two
// dummies count most, one with a dummy end next, so long relations run straight and the boxes
// gather close to what they are related to. It starts from the places the phases before found
// and keeps them when it cannot do better within its time budget. Last, columns that no level
// uses are closed.
#include <algorithm>
#include <cstdint>

#include "layout/LayoutPhase.h"

class Alg_SimplexPlacement : public ILayoutPhase
{
public:
    const char* GetName() const override { return "simplex placement"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    std::string CheckResult(const CLayoutGraph& g) const override;

    // Seconds the pivots may take at most; 0 (the default) for no limit. A limit in time makes the
    // result depend on the machine; without one, the pivots stop at a number that grows with the
    // graph, so that the same input always gives the same drawing.
    void SetBudget(double seconds) { m_fBudget = seconds; }
    // Whether the pivots stop at PivotLimit (on by default).
    void SetPivotLimit(bool on) { m_bPivotLimit = on; }
    // Pivots at most for an auxiliary graph of `nodes` nodes: enough for the generated matrices
    // of 20,000 strata to reach the least cost (about 0.43 × nodes), whose last pivots take the
    // width from 1.5 to 0.75 times dot's.
    static int64_t PivotLimit(int64_t nodes) { return std::max<int64_t>(10000, nodes / 2); }
    int64_t GetPivots() const { return m_nPivots; }
    // Whether the last Run found the least cost (it did not run out of time).
    bool Finished() const { return m_bFinished; }

private:
    double m_fBudget = 0.0;
    bool m_bPivotLimit = true;
    int64_t m_nPivots = 0;
    bool m_bFinished = true;
};
