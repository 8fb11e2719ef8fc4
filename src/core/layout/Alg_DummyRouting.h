// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Routing on the working copy: a relation whose strata are k levels apart gets a dummy on each
// of the k − 1 levels between, so that every segment joins two neighbouring levels, as the
// classic routing makes them.
#include "layout/LayoutPhase.h"

class Alg_DummyRouting : public ILayoutPhase
{
public:
    const char* GetName() const override { return "routing"; }
    bool Run(CLayoutGraph& g, HM_LayoutProgress& progress) override;
    // Every route runs level by level from its later to its earlier stratum; every dummy lies
    // on exactly one route; only relations that cannot point downwards go without a route.
    std::string CheckResult(const CLayoutGraph& g) const override;
};
