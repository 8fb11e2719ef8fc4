// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Laying a compact drawing out again keeps its levels when they are as good: the least total
// relation length has many solutions, and which one the level assignment finds depends on the
// order the strata are read in, which the layout itself changes. When the levels the diagram had
// put every relation the same way up, keep every contemporary group on one level and are no
// longer in total than the new ones, they stay, and with them the routes the drawing had.
#include <vector>

#include "layout/LayoutPhase.h"

class Alg_KeepLevels : public ILayoutPhase
{
public:
    const char* GetName() const override { return "levels before"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    // The strata of one group share a level, and a relation points down where it did.
    std::string CheckResult(const CLayoutGraph& g) const override;
    bool Kept() const { return m_bKept; }

private:
    std::vector<int32_t> m_before;  // the levels the phase was given
    bool m_bKept = false;
};
