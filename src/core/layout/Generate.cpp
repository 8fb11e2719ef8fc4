// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutScratch.h"
#include "document/DocAutoRoute.h"
#include "layout/CrossingCounter.h"
#include "layout/Generate.h"
#include "layout/Alg_RelReduction.h"
#include "layout/Alg_Sugiyama.h"
#include "layout/LayoutLevelHeights.h"

// Generates the whole drawing and holds the measures that judge it. The generation drops the old
// routes, optionally reduces the relations, runs the layout and then sets the level heights from
// the crowding of each level. Crossing count and crowding both number the nodes of neighbouring
// levels in the shared scratch slots, so each call renumbers them before reading and neither can
// rely on numbers from an earlier call. The small angle functions at the end turn a pair of box
// middles into a direction and a side's directions into one smallest angle.
bool CHarrisMatrixDoc::GenerateDrawing()
{
    return HM_GenerateDrawing(*this, Alg_SugiyamaOptions());
}

// `fault` may be null. On a fault it returns false before the heights are set and the document is
// marked as modified, but the undo and redo lists and the old routes have been cleared by then.
bool HM_GenerateDrawing(CHarrisMatrixDoc& doc, const Alg_SugiyamaOptions& options, std::string* fault)
{
    HM_UndoRecordingOff recording(&doc);
    HM_AutoRouteOff autoRoute(&doc);
    doc.ClearUndo();
    doc.ClearRedo();

    // Collected first: clearing a route takes its dummies out of the node list.
    std::vector<HMCStratum*> strata;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            strata.push_back(s);
    // The single sweep may decline; the routes are then cleared stratum by stratum.
    if (!doc.ClearEveryRouteAtOnce(strata))
        for (HMCStratum* s : strata)
            doc.ClearAllRoutes(s);
    doc.DeleteUnroutedDummies();

    if (doc.m_properties.m_bReduceRelations) {
        Alg_RelReduction reduction(&doc);
        reduction.Run();
    }
    Alg_Sugiyama sugiyama(&doc, options);
    // The tracks come with the segments when the layout makes them itself.
    sugiyama.SetComputeTracks(autoRoute.WasOn());
    const int32_t minHeight = doc.m_properties.m_nMinLevelHeight;
    const int32_t maxHeight = doc.m_properties.m_nMaxLevelHeight;
    sugiyama.SetMeasureCrowding(minHeight != maxHeight);
    sugiyama.Run();
    if (fault)
        *fault = sugiyama.GetFault();
    if (!sugiyama.GetFault().empty())
        return false;
    const bool workingCopy = sugiyama.HasWorkingCopy();
    HM_SetLevelHeights(doc,
                       [&](int32_t i) { return workingCopy ? sugiyama.MeasureCrowding(i) : doc.MeasureLevelCrowding(i); });
    autoRoute.Restore();
    doc.SetModifiedFlag(true);
    return true;
}

// Gives 0 for the last level, for one outside the grid and when either level has no nodes.
// Otherwise the segments are collected as pairs of ranks, sorted and passed to the counter.
uint64_t CHarrisMatrixDoc::CountCrossings(int32_t level)
{
    if (level < 0 || level >= m_nLevels - 1 || static_cast<std::size_t>(level + 1) >= m_levelIndex.size())
        return 0;
    const LevelRange& upperRange = m_levelIndex[level];
    const LevelRange& lowerRange = m_levelIndex[level + 1];
    if (!upperRange.first || !lowerRange.first)
        return 0;
    // Ordinals of both levels in SCRATCH_ORDINAL (upper levels odd, lower even, so the two levels
    // interleave from left to right), then segments counted from the end met first.
    auto number = [](const LevelRange& range, int32_t first, std::vector<HMCObject*>& nodes) {
        int32_t n = first;
        for (HMCObject* node : range) {
            if (node->m_scratch.size() < SCRATCH_SLOTS)
                node->m_scratch.resize(SCRATCH_SLOTS);
            node->m_scratch[SCRATCH_ORDINAL] = n;
            node->m_scratch[SCRATCH_GRAPH_ID] = 0;
            nodes.push_back(node);
            n += 2;
        }
    };
    std::vector<HMCObject*> upper, lower;
    number(upperRange, 1, upper);
    number(lowerRange, 2, lower);
    std::vector<uint64_t> edges;
    std::vector<HMCObject*> nb;
    auto open = [&](const std::vector<HMCObject*>& side, int32_t otherLevel, bool isUpper) {
        for (HMCObject* x : side) {
            Alg_CollectNeighbours(x, nb);
            uint32_t nx = static_cast<uint32_t>(x->m_scratch[SCRATCH_ORDINAL]);
            for (HMCObject* o : nb) {
                if (o->m_nLevel != otherLevel || o->m_scratch.size() < SCRATCH_ORDINAL + 1)
                    continue;
                uint32_t no = static_cast<uint32_t>(o->m_scratch[SCRATCH_ORDINAL]);
                // Both levels are searched, so a segment turns up from each end; only the end with
                // the smaller ordinal records it. Ordinals of the two levels differ in parity and
                // cannot be equal.
                if (no <= nx)
                    continue;
                // Turns ordinals back into ranks from 1. Upper ordinal 3 and lower ordinal 2 are
                // met from the lower end and give a = 2, b = 1.
                uint32_t a = isUpper ? (nx + 1) / 2 : (no + 1) / 2;
                uint32_t b = isUpper ? no / 2 : nx / 2;
                edges.push_back((static_cast<uint64_t>(a) << 32) | b);
            }
        }
    };
    open(upper, level + 1, true);
    open(lower, level, false);
    // Orders by upper rank, then lower rank, as the counter requires, so segments from one upper
    // node never count as crossing. The pairs (1,2) and (2,1) give one crossing.
    std::sort(edges.begin(), edges.end());
    HM_CrossingCounter counter;
    counter.Start(lower.size());
    for (uint64_t e : edges) {
        const auto b = static_cast<uint32_t>(e & 0xffffffffu);
        // The counter's tree has places 1 to lower.size(); with 0 its update loop would never
        // advance.
        if (b != 0 && b <= lower.size())
            counter.Add(b);
    }
    return counter.GetCrossings();
}

// Returns the smallest angle found on the level and leaves each node's own value in m_fAngle. A
// level without nodes gives kNoCrowding.
float CHarrisMatrixDoc::MeasureLevelCrowding(int32_t level)
{
    if (level < 0 || level >= m_nLevels || static_cast<std::size_t>(level) >= m_levelIndex.size() ||
        !m_levelIndex[level].first)
        return kNoCrowding;
    for (int32_t other : {level + 1, level - 1}) {
        if (other < 0 || other >= m_nLevels || static_cast<std::size_t>(other) >= m_levelIndex.size())
            continue;
        // The numbers stand for left-to-right order on the far level and also identify a far node
        // met twice.
        int32_t n = 1;
        for (HMCObject* node : m_levelIndex[other]) {
            if (node->m_scratch.size() < SCRATCH_ORDINAL + 1)
                node->m_scratch.resize(SCRATCH_ORDINAL + 1);
            node->m_scratch[SCRATCH_ORDINAL] = n++;
        }
    }
    // Candidates at a node: the angle against the horizontal of the outermost segment on each
    // side (above and below), and the difference between the directions of every two
    // successive segments on one side, taken in left-to-right order of their far ends. A
    // stratum joined twice to one node (merged relations) is one line, not two.
    float result = kNoCrowding;
    std::vector<HMCObject*> nb;
    std::vector<std::pair<int32_t, float>> side;
    for (HMCObject* x : m_levelIndex[level]) {
        Alg_CollectNeighbours(x, nb);
        const float cx = Alg_BoxMiddle(x->m_nPosition, x->GetWidth());
        const float best = Alg_NodeCrowding(level, side, [&](int32_t other, auto& lines) {
            for (HMCObject* o : nb) {
                if (o->m_nLevel != other || o->m_scratch.size() < SCRATCH_ORDINAL + 1)
                    continue;
                const float cn = Alg_BoxMiddle(o->m_nPosition, o->GetWidth());
                lines.push_back({o->m_scratch[SCRATCH_ORDINAL], Alg_LineDirection(cx, cn, other - level)});
            }
        });
        x->m_fAngle = best;
        result = std::min(result, best);
    }
    return result;
}

// The angle against the horizontal, from 0 to a quarter turn, with a level counted as 4 units
// high. For middles 3 apart on neighbouring levels the length is 5 and the result acos(0.6), about
// 0.927. `apart` must not be 0 when the middles coincide, or the length would be 0.
float Alg_LineSlant(float cx, float cn, int32_t apart)
{
    float dx = std::fabs(cn - cx);
    float dy = 4.0f * static_cast<float>(std::abs(apart));
    float length = std::sqrt(dx * dx + dy * dy);
    return std::acos(dx / length);
}

// Mirrors the slant for ends to the right: 0.927 stays so on the left and becomes 2.213 on the
// right.
float Alg_SlantDirection(float cx, float cn, float slant)
{
    return cn < cx ? slant : (cn == cx ? 1.57f : 3.14f - slant);
}

float Alg_LineDirection(float cx, float cn, int32_t apart)
{
    return Alg_SlantDirection(cx, cn, Alg_LineSlant(cx, cn, apart));
}

// Can only lower `best`, and reorders `side`. Directions 2.213, 1.57 and 0.927 have outer angles
// of 0.927 but differ by 0.643 from one to the next, so 0.643 wins over any larger `best`.
float Alg_SideCrowding(std::vector<std::pair<int32_t, float>>& side, float best)
{
    if (side.empty())
        return best;
    if (side.size() > 1)
        std::stable_sort(side.begin(), side.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    auto horizontal = [](float d) { return std::min(d, 3.14f - d); };
    // After the sort the first and last entries are the outermost lines, the flattest on their
    // side.
    best = std::min({best, horizontal(side.front().second), horizontal(side.back().second)});
    for (std::size_t i = 1; i < side.size(); ++i)
        if (side[i].first != side[i - 1].first)
            best = std::min(best, std::fabs(side[i - 1].second - side[i].second));
    return best;
}
