// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "layout/Alg_Base.h"

// Merges the long relations of every stratum into shared routes, as one transaction.
class Alg_MergeRelations : public Alg_Base {
    DECLARE_DYNAMIC(Alg_MergeRelations)
public:
    explicit Alg_MergeRelations(CHarrisMatrixDoc* doc) : Alg_Base(doc) {}
    void Run() override;
};
