// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "LayoutFixture.h"
#include "layout/Alg_RelReduction.h"

namespace {
// Runs Alg_RelReduction on small hand-made matrices and on generated ones, then compares the
// relations left in the document with an expected set. For the hand-made matrices that set is
// written out; for the generated ones a separate graph search works it out. Both sides are sets of
// pairs with the later stratum first, so neither the order of the relation list nor a repeated
// pair affects the comparison.
std::set<std::pair<std::string, std::string>> Relations(CHarrisMatrixDoc& doc)
{
    std::set<std::pair<std::string, std::string>> out;
    for (HMCRelation* r : doc.m_relationList)
        out.insert({r->m_pLater->GetJoinedLabel(), r->m_pEarlier->GetJoinedLabel()});
    return out;
}

// Reference: a relation is redundant when its earlier stratum is reachable from its later one
// without using the relation itself.
std::set<std::pair<int32_t, int32_t>> BruteForceReduction(const SyntheticMatrix& m)
{
    std::set<std::pair<int32_t, int32_t>> kept;
    std::vector<std::vector<int32_t>> below(m.strata.size());
    for (auto [u, l] : m.relations)
        below[u].push_back(l);
    for (auto [u, l] : m.relations) {
        std::vector<char> seen(m.strata.size(), 0);
        std::vector<int32_t> stack;
        // The relation under test is left out of the start, so l has to be reached through another
        // lower neighbour. In "shortcut listed first", A-D starts from B alone and gets to D by
        // way of C, so it is redundant; A-B starts from D, which leads nowhere, so it is kept.
        for (int32_t e : below[u])
            if (e != l)
                stack.push_back(e);
        bool reached = false;
        while (!stack.empty() && !reached) {
            int32_t x = stack.back();
            stack.pop_back();
            if (x == l)
                reached = true;
            // The first visit sets the mark, so a stratum that several paths lead to is expanded
            // once.
            if (seen[x]++)
                continue;
            for (int32_t e : below[x])
                stack.push_back(e);
        }
        // Each relation is judged against the full matrix, dropped ones included. Without cycles
        // this gives the same set in any order.
        if (!reached)
            kept.insert({u, l});
    }
    return kept;
}
}  // namespace

TEST(RelReduction, DeletesOnlyImpliedRelations)
{
    struct Case {
        const char* name;
        std::vector<std::string> strata;
        std::vector<std::pair<std::string, std::string>> relations;
        std::set<std::pair<std::string, std::string>> expected;
    };
    const std::vector<Case> cases = {
        {"chain with shortcut", {"A", "B", "C"}, {{"A", "B"}, {"B", "C"}, {"A", "C"}}, {{"A", "B"}, {"B", "C"}}},
        {"diamond with shortcut",
         {"A", "B", "C", "D"},
         {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}, {"A", "D"}},
         {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "D"}}},
        {"shortcut listed first",
         {"A", "B", "C", "D"},
         {{"A", "D"}, {"A", "B"}, {"B", "C"}, {"C", "D"}},
         {{"A", "B"}, {"B", "C"}, {"C", "D"}}},
        {"single relation of its later stratum", {"A", "B", "C"}, {{"A", "B"}, {"C", "B"}}, {{"A", "B"}, {"C", "B"}}},
    };
    for (const Case& c : cases) {
        CHarrisMatrixDoc doc;
        BuildDocument(MakeMatrix(c.strata, c.relations), doc);
        Alg_RelReduction reduction(&doc);
        reduction.Run();
        EXPECT_EQ(Relations(doc), c.expected) << c.name;
    }
}

TEST(RelReduction, MatchesReferenceOnGeneratedMatrices)
{
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        MatrixGeneratorOptions o;
        o.strata = 150;
        o.seed = seed;
        o.redundantShare = 0.3;
        o.phaseWidth = 8;
        SyntheticMatrix m = GenerateMatrix(o);
        CHarrisMatrixDoc doc;
        BuildDocument(m, doc);
        Alg_RelReduction reduction(&doc);
        reduction.Run();
        // The reference works on stratum indices; labels bring its pairs into the form Relations
        // reads from the document.
        std::set<std::pair<std::string, std::string>> expected;
        for (auto [u, l] : BruteForceReduction(m))
            expected.insert({FindStratumLabel(m, u), FindStratumLabel(m, l)});
        EXPECT_EQ(Relations(doc), expected) << "seed " << seed;
        // Without a deletion the comparison above would also pass for a reduction that does
        // nothing.
        EXPECT_GT(reduction.GetDeleted(), 0) << "seed " << seed;
    }
}
