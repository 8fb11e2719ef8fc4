// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "LayoutFixture.h"
#include "LayoutInvariants.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Alg_NetworkSimplexLevels.h"
#include "layout/NetworkSimplex.h"
#include "platform/UserServices.h"

namespace
{
// Runs the compact layout over hand-written and generated matrices and compares the outcome with
// checks that stand apart from the layout's own figures. A document is built from a synthetic
// matrix, laid out, and then inspected for levels, routes, crossings or width. Some tests drive
// the layout object directly, where Compute has to succeed before Apply writes to the document;
// others go through the document's own command and look at history, flags and cancelling as well.
// The level solver is tested alone, against an exhaustive search.
uint64_t TotalCrossings(CHarrisMatrixDoc& doc)
{
    uint64_t total = 0;
    // CountCrossings(i) looks at the gap between levels i and i + 1, so the last level starts no
    // pair. A document with one level or none gives 0.
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        total += doc.CountCrossings(i);
    return total;
}

// Runs the compact layout with every phase's guarantee checked, applies it, and checks the
// document as any layout must leave it; the crossings the ordering counted must be those the
// document counts on its own.
void LayOutChecked(CHarrisMatrixDoc& doc, const std::string& what)
{
    Alg_CompactLayout layout(&doc);
    // Has to be set before Compute, which then fails with a text in GetFault when a phase breaks
    // its guarantee.
    layout.SetCheckPhases(true);
    HM_LayoutProgress progress;
    // A failed ASSERT returns from this helper only, before Apply; the calling test goes on with
    // its next statement.
    ASSERT_TRUE(layout.Compute(progress)) << what << ": " << layout.GetFault();
    layout.Apply();
    EXPECT_EQ(CheckLayout(doc, doc.m_properties.m_bMergeRelations), "") << what;
    if (!doc.m_properties.m_bMergeRelations)
        EXPECT_EQ(layout.GetCrossings(), TotalCrossings(doc)) << what;
}

// The label must belong to a stratum of the document, as the pointer found is followed without a
// check.
int32_t LevelOf(CHarrisMatrixDoc& doc, const char* label)
{
    return FindStratum(doc, label)->m_nLevel;
}

// Answers the cancel question with yes from its `from`th time on.
class CancellingServices : public CConsoleUserServices
{
public:
    explicit CancellingServices(int from) : m_nFrom(from) {}
    // Counts first and compares afterwards: with m_nFrom 3 the answers are no, no, yes, and yes
    // from then on. The count keeps rising, so a test can see how far the work got.
    bool IsCancelRequested() override { return ++m_nAsked >= m_nFrom; }
    int m_nFrom;
    int m_nAsked = 0;
};
}  // namespace

TEST(CompactLayout, SmallMatricesKeepEveryGuarantee)
{
    // A relation names its upper stratum first: {"A", "B"} puts A on a smaller level number than
    // B. A group lists strata that must share one level.
    struct Case {
        const char* name;
        std::vector<std::string> strata;
        std::vector<std::pair<std::string, std::string>> relations;
        std::vector<std::vector<std::string>> groups;
    };
    const Case cases[] = {
        {"chain", {"A", "B", "C"}, {{"A", "B"}, {"B", "C"}}, {}},
        {"crossing pair", {"A", "B", "C", "D"}, {{"A", "D"}, {"B", "C"}, {"A", "C"}}, {}},
        {"long relation beside a chain",
         {"A", "B", "C", "D", "E"},
         {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"A", "D"}, {"E", "D"}},
         {}},
        {"group across branches", {"A", "B", "C", "D", "E"}, {{"A", "B"}, {"B", "C"}, {"D", "E"}}, {{"C", "D"}}},
        {"strata without relations", {"A", "B", "X", "Y"}, {{"A", "B"}}, {}},
        {"wide fan",
         {"T", "a", "b", "c", "d", "e", "f", "Z"},
         {{"T", "a"}, {"T", "b"}, {"T", "c"}, {"T", "d"}, {"T", "e"}, {"T", "f"}, {"a", "Z"}, {"f", "Z"}},
         {}},
        {"relation inside a group", {"A", "B", "C"}, {{"A", "B"}, {"B", "C"}}, {{"A", "B"}}},
        {"cycle from a damaged file", {"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"C", "A"}, {"C", "D"}}, {}},
    };
    for (const Case& c : cases) {
        CHarrisMatrixDoc doc;
        BuildDocument(MakeMatrix(c.strata, c.relations, c.groups), doc);
        PlainSettings(doc);
        // LayOutChecked is not used here because the cycle and the group with a relation inside
        // hold relations that get no route. The loops below and CheckDocument test what must hold
        // even then.
        Alg_CompactLayout layout(&doc);
        layout.SetCheckPhases(true);
        HM_LayoutProgress progress;
        ASSERT_TRUE(layout.Compute(progress)) << c.name << ": " << layout.GetFault();
        layout.Apply();
        EXPECT_EQ(layout.GetCrossings(), TotalCrossings(doc)) << c.name;
        // Relations that cannot point downwards (a cycle, two members of one group) stay
        // without a route; everything else must hold.
        for (HMCRelation* r : doc.m_relationList)
            if (r->m_pLater->m_nLevel >= r->m_pEarlier->m_nLevel)
                EXPECT_TRUE(r->m_segments.empty()) << c.name;
        // Comparing each member with the head of its group is enough to show that they all share
        // one level.
        for (HMCConRelation* g : doc.m_groupList)
            for (HMCStratum* m : g->m_members)
                EXPECT_EQ(m->m_nLevel, g->m_members.GetHead()->m_nLevel) << c.name;
        EXPECT_EQ(CheckDocument(doc), "") << c.name;
    }
}

TEST(CompactLayout, GeneratedCorpusWithEverySetting)
{
    struct Settings {
        const char* name;
        bool reduce, merge;
        int32_t increment;
    };
    // Four settings times three seeds make twelve documents, of 200, 300 and 400 strata with phase
    // widths 10, 15 and 20.
    for (const Settings& s : {Settings{"plain", false, false, 0}, Settings{"reduced", true, false, 0},
                              Settings{"spaced", true, false, 1}, Settings{"merged", false, true, 0}})
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            MatrixGeneratorOptions o;
            o.strata = 100 + 100 * static_cast<int32_t>(seed);
            o.seed = seed;
            o.phaseWidth = 5 + 5 * static_cast<int32_t>(seed);
            o.groupShare = 0.1;
            o.equalShare = 0.05;
            CHarrisMatrixDoc doc;
            BuildDocument(GenerateMatrix(o), doc);
            doc.m_properties.m_bReduceRelations = s.reduce;
            doc.m_properties.m_bMergeRelations = s.merge;
            doc.m_properties.m_nLevelIncrement = s.increment;
            LayOutChecked(doc, std::string(s.name) + " seed " + std::to_string(seed));
            // An increment of 1 spaces the strata two levels apart, so their levels are multiples
            // of 2. Other nodes are left out, since a dummy may lie on a level in between.
            if (s.increment)
                for (HMCObject* node : doc.m_nodeList)
                    if (dynamic_cast<HMCStratum*>(node))
                        EXPECT_EQ(node->m_nLevel % (s.increment + 1), 0);
        }
}

// The ranks must be those of least total length: compared with every assignment of ranks
// 0 … 5 on small random acyclic graphs.
TEST(CompactLayout, NetworkSimplexFindsTheShortestLevels)
{
    // The fixed seed produces the same forty graphs in every run, so a failure can be found again
    // by its round number.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int32_t n = 6;
        std::vector<int32_t> tail, head, weight;
        // Edges run from a smaller to a larger number, which rules out cycles. About one pair in
        // three gets an edge, with a weight from 1 to 3.
        for (int32_t a = 0; a < n; ++a)
            for (int32_t b = a + 1; b < n; ++b)
                if (random() % 3 == 0) {
                    // Node numbers shuffled so that the order of the input is no hint.
                    tail.push_back((a * 5 + round) % n);
                    // 5 and 6 share no factor, so the formula is a permutation and distinct nodes
                    // stay distinct: in round 1 the nodes 0 … 5 become 1, 0, 5, 4, 3, 2.
                    head.push_back((b * 5 + round) % n);
                    weight.push_back(1 + static_cast<int32_t>(random() % 3));
                }
        NetworkSimplex solver(n, tail, head, weight);
        ASSERT_TRUE(solver.Solve([](int64_t) { return true; }));
        int64_t best = INT64_MAX;
        std::vector<int32_t> r(static_cast<std::size_t>(n), 0);
        // 46656 is 6 to the power 6. Each code is read as six base-6 digits, digit v being the
        // rank of node v: code 7 gives nodes 0 and 1 rank 1 and the others rank 0. Six ranks are
        // enough, because even a chain through all six nodes needs no more.
        for (int64_t code = 0; code < 46656; ++code) {
            int64_t c = code;
            for (int32_t v = 0; v < n; ++v, c /= 6)
                r[static_cast<std::size_t>(v)] = static_cast<int32_t>(c % 6);
            int64_t cost = 0;
            bool feasible = true;
            for (std::size_t e = 0; e < tail.size() && feasible; ++e) {
                const int32_t len = r[static_cast<std::size_t>(head[e])] - r[static_cast<std::size_t>(tail[e])];
                // An edge must lead down by at least one rank. The first that does not ends the
                // loop, and the partial cost is dropped because only feasible assignments reach
                // best.
                feasible = len >= 1;
                cost += static_cast<int64_t>(weight[e]) * len;
            }
            if (feasible)
                best = std::min(best, cost);
        }
        for (std::size_t e = 0; e < tail.size(); ++e)
            EXPECT_GE(
                solver.Ranks()[static_cast<std::size_t>(head[e])] - solver.Ranks()[static_cast<std::size_t>(tail[e])],
                1);
        EXPECT_EQ(solver.Cost(), tail.empty() ? 0 : best) << "round " << round;
    }
}

// Three small matrices whose best drawing can be worked out by hand, one for each property in the
// test's name.
TEST(CompactLayout, ShortRelationsStraightLinesAndNoCrossingsWhereNoneAreNeeded)
{
    // X lies above Z only: the longest chain would put it on the top level, three levels above.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"A", "B", "C", "Z", "X"}, {{"A", "B"}, {"B", "C"}, {"C", "Z"}, {"X", "Z"}}), doc);
    PlainSettings(doc);
    LayOutChecked(doc, "short relation");
    // A, B, C and Z form the chain on levels 0 to 3. X has only Z below it, so level 2 makes its
    // relation one level long and no relation needs a dummy.
    EXPECT_EQ(LevelOf(doc, "X"), 2);
    EXPECT_EQ(LevelOf(doc, "Z"), 3);
    EXPECT_EQ(CountDummies(doc), 0u);

    // A long relation beside a chain: its two dummies lie in one column.
    CHarrisMatrixDoc chain;
    BuildDocument(MakeMatrix({"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"A", "D"}}), chain);
    PlainSettings(chain);
    LayOutChecked(chain, "long relation");
    HMCRelation* longOne = nullptr;
    // A–D runs from level 0 to level 3 and passes levels 1 and 2, hence two dummies; the relations
    // of the chain span one level and have none.
    for (HMCRelation* r : chain.m_relationList)
        if (r->m_dummies.size() == 2)
            longOne = r;
    ASSERT_NE(longOne, nullptr);
    EXPECT_EQ(longOne->m_dummies[0]->m_nPosition, longOne->m_dummies[1]->m_nPosition);

    // Two relations drawn crossing in the initial order come apart.
    CHarrisMatrixDoc pair;
    BuildDocument(MakeMatrix({"A", "B", "C", "D", "E"}, {{"A", "D"}, {"B", "C"}, {"A", "E"}, {"B", "E"}}), pair);
    PlainSettings(pair);
    LayOutChecked(pair, "pair");
    // With A left of B, the order D, E, C below them leaves no crossing, so 0 can be reached.
    EXPECT_EQ(TotalCrossings(pair), 0u);
}

TEST(CompactLayout, BehavesLikeGenerateTowardsTheDocument)
{
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"A", "B", "C", "D"}, {{"A", "B"}, {"B", "C"}, {"A", "C"}}), doc);
    PlainSettings(doc);
    doc.m_properties.m_bReduceRelations = 1;
    doc.CreateRelation(REL_LATER, FindStratum(doc, "C"), FindStratum(doc, "D"));
    // Without an entry here, the empty history expected after the layout would prove nothing.
    ASSERT_FALSE(doc.m_undoList.IsEmpty());
    // Cleared so that IsModified below can only be true through what follows.
    doc.SetModifiedFlag(false);
    ASSERT_TRUE(doc.GenerateCompactDrawing());
    // The implied relation A–C is gone, the history too, and the switches are back on.
    EXPECT_EQ(doc.m_relationList.GetCount(), 3u);
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(doc.m_bRecordUndo, 1);
    EXPECT_EQ(doc.m_bAutoRoute, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(CheckLayout(doc, false), "");
    // Editing goes on as after Generate: a new relation is routed and can be undone.
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, FindStratum(doc, "A"), FindStratum(doc, "D")));
    EXPECT_EQ(CheckLayout(doc, false), "");
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(CheckLayout(doc, false), "");

    // The reduction deletes exactly what Generate's deletes.
    MatrixGeneratorOptions o;
    o.strata = 400;
    o.redundantShare = 0.2;
    CHarrisMatrixDoc classic, compact;
    // Both documents come from the same options, so they start with equal relations, and equal
    // counts at the end mean that equally many were deleted.
    BuildDocument(GenerateMatrix(o), classic);
    BuildDocument(GenerateMatrix(o), compact);
    classic.m_properties.m_bReduceRelations = compact.m_properties.m_bReduceRelations = 1;
    classic.GenerateDrawing();
    compact.GenerateCompactDrawing();
    EXPECT_EQ(classic.m_relationList.GetCount(), compact.m_relationList.GetCount());
}

TEST(CompactLayout, CancelLeavesTheDiagramAsItWas)
{
    MatrixGeneratorOptions o;
    o.strata = 300;
    CHarrisMatrixDoc doc;
    BuildDocument(GenerateMatrix(o), doc);
    doc.GenerateDrawing();
    // Made after GenerateDrawing, which empties the history, so that there is an undo entry for a
    // cancelled layout to lose.
    doc.CreateRelation(REL_LATER, FindStratum(doc, FindStratumLabel(GenerateMatrix(o), 0)),
                       FindStratum(doc, FindStratumLabel(GenerateMatrix(o), 299)));
    const std::size_t undo = doc.m_undoList.GetCount();
    const std::vector<uint8_t> before = doc.SaveToMemory();
    // The interval is static and outlives this test, so it is kept here and put back at the end.
    // Zero takes the waiting time out of the polling, so that the later questions do not depend on
    // the speed of the machine.
    const auto interval = HM_LayoutProgress::s_pollInterval;
    HM_LayoutProgress::s_pollInterval = std::chrono::milliseconds(0);
    // At once, and from the middle of the work.
    for (int from : {1, 3, 6}) {
        CancellingServices services(from);
        // The services object lives for one pass of the loop only, so the pointer is taken back
        // before it goes out of scope.
        HM_SetUserServices(&services);
        EXPECT_FALSE(doc.GenerateCompactDrawing()) << from;
        HM_SetUserServices(nullptr);
        // Shows that the work really got as far as the question answered with yes, and did not
        // fail earlier for another reason.
        EXPECT_GE(services.m_nAsked, from);
        EXPECT_EQ(doc.SaveToMemory(), before) << from;
        EXPECT_EQ(doc.m_undoList.GetCount(), undo) << from;
    }
    // Reached even after a failure, because EXPECT does not leave the test. An ASSERT inside the
    // loop would return early and leave the zero interval, and perhaps a dangling services
    // pointer, to later tests.
    HM_LayoutProgress::s_pollInterval = interval;
}

TEST(CompactLayout, SameInputSameDrawing)
{
    MatrixGeneratorOptions o;
    o.strata = 500;
    o.seed = 4;
    std::vector<uint8_t> images[2];
    // Each run builds a fresh document, whose objects may lie at other addresses. An order taken
    // from pointers could therefore show up as a difference in the saved bytes.
    for (auto& image : images) {
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        doc.GenerateCompactDrawing();
        image = doc.SaveToMemory();
    }
    EXPECT_EQ(images[0], images[1]);
}

// Laying a compact drawing out again starts from it and keeps it unless the new one is better on
// crossings, width and relation length alike: the diagram never gets worse.
TEST(CompactLayout, LayingOutAgainNeverMakesItWorse)
{
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        MatrixGeneratorOptions o;
        o.strata = 600;
        o.seed = seed;
        o.phaseWidth = 8 * static_cast<int32_t>(seed);
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        PlainSettings(doc);
        uint64_t crossings[2];
        int32_t width[2];
        // Both runs use the same document, so the second starts from the drawing that the first
        // applied.
        for (int run = 0; run < 2; ++run) {
            LayOutChecked(doc, "seed " + std::to_string(seed));
            crossings[run] = TotalCrossings(doc);
            // The width is the rightmost edge of any node, its position plus its own width, not
            // the largest position alone.
            int32_t right = 0;
            for (HMCObject* node : doc.m_nodeList)
                right = std::max(right, node->m_nPosition + node->GetWidth());
            width[run] = right;
        }
        // Equality is allowed, since keeping the first drawing is a valid outcome of the second
        // run.
        EXPECT_LE(crossings[1], crossings[0]) << "seed " << seed;
        EXPECT_LE(width[1], width[0]) << "seed " << seed;
    }
}
