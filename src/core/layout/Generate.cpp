#include <algorithm>
#include <cmath>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "document/DocRecordUndo.h"
#include "layout/Generate.h"
#include "layout/Alg_RelReduction.h"
#include "layout/Alg_Sugiyama.h"
#include "layout/LayoutLevelHeights.h"

bool CHarrisMatrixDoc::GenerateDrawing()
{
    return HM_GenerateDrawing(*this, Alg_SugiyamaOptions());
}

bool HM_GenerateDrawing(CHarrisMatrixDoc& doc, const Alg_SugiyamaOptions& options, std::string* fault)
{
    HM_RecordUndoOff recording(&doc);
    HM_AutoRouteOff autoRoute(&doc);
    doc.ClearUndo();
    doc.ClearRedo();

    // Collected first: clearing a route takes its dummies out of the node list.
    std::vector<HMCStratum*> strata;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            strata.push_back(s);
    if (!doc.ClearEveryRouteAtOnce(strata))
        for (HMCStratum* s : strata)
            doc.ClearAllRoutes(s);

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

uint64_t CHarrisMatrixDoc::CountCrossings(int32_t level)
{
    if (level < 0 || level >= m_nLevels - 1 || static_cast<std::size_t>(level + 1) >= m_levelIndex.size())
        return 0;
    const LevelRange& upperRange = m_levelIndex[level];
    const LevelRange& lowerRange = m_levelIndex[level + 1];
    if (!upperRange.first || !lowerRange.first)
        return 0;
    // Ordinals of both levels in element 1 (upper levels odd, lower even, so the two levels
    // interleave from left to right), then segments counted from the end met first.
    auto number = [](const LevelRange& range, int32_t first, std::vector<HMCObject*>& nodes) {
        int32_t n = first;
        for (auto p = range.first;; p = p->next) {
            HMCObject* node = p->value;
            if (node->m_scratch.size() < 3)
                node->m_scratch.resize(3);
            node->m_scratch[1] = n;
            node->m_scratch[2] = 0;
            nodes.push_back(node);
            n += 2;
            if (p == range.last)
                break;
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
            uint32_t nx = static_cast<uint32_t>(x->m_scratch[1]);
            for (HMCObject* o : nb) {
                if (o->m_nLevel != otherLevel || o->m_scratch.size() < 2)
                    continue;
                uint32_t no = static_cast<uint32_t>(o->m_scratch[1]);
                if (no <= nx)
                    continue;
                uint32_t a = isUpper ? (nx + 1) / 2 : (no + 1) / 2;
                uint32_t b = isUpper ? no / 2 : nx / 2;
                edges.push_back((static_cast<uint64_t>(a) << 32) | b);
            }
        }
    };
    open(upper, level + 1, true);
    open(lower, level, false);
    std::sort(edges.begin(), edges.end());
    std::vector<uint32_t> tree(lower.size() + 1, 0);
    uint64_t result = 0, inserted = 0;
    for (uint64_t e : edges) {
        uint32_t b = static_cast<uint32_t>(e & 0xffffffffu);
        if (b == 0 || b > lower.size())
            continue;
        uint64_t notGreater = 0;
        for (uint32_t i = b; i > 0; i -= i & (~i + 1))
            notGreater += tree[i];
        result += inserted - notGreater;
        for (uint32_t i = b; i <= lower.size(); i += i & (~i + 1))
            ++tree[i];
        ++inserted;
    }
    return result;
}

float CHarrisMatrixDoc::MeasureLevelCrowding(int32_t level)
{
    const float none = 3.14f;
    if (level < 0 || level >= m_nLevels || static_cast<std::size_t>(level) >= m_levelIndex.size() ||
        !m_levelIndex[level].first)
        return none;
    for (int32_t other : {level + 1, level - 1}) {
        if (other < 0 || other >= m_nLevels || static_cast<std::size_t>(other) >= m_levelIndex.size())
            continue;
        const LevelRange& range = m_levelIndex[other];
        if (!range.first)
            continue;
        int32_t n = 1;
        for (auto p = range.first;; p = p->next) {
            if (p->value->m_scratch.size() < 2)
                p->value->m_scratch.resize(2);
            p->value->m_scratch[1] = n++;
            if (p == range.last)
                break;
        }
    }
    // Candidates at a node: the angle against the horizontal of the outermost segment on each
    // side (above and below), and the difference between the directions of every two
    // successive segments on one side, taken in left-to-right order of their far ends. A
    // stratum joined twice to one node (merged relations) is one line, not two.
    float result = none;
    std::vector<HMCObject*> nb;
    std::vector<std::pair<int32_t, float>> side;
    const LevelRange& range = m_levelIndex[level];
    for (auto p = range.first;; p = p->next) {
        HMCObject* x = p->value;
        Alg_CollectNeighbours(x, nb);
        float best = none;
        const float cx = static_cast<float>(x->m_nPosition) + static_cast<float>(x->GetWidth()) * 0.5f;
        for (int32_t other : {level + 1, level - 1}) {
            side.clear();
            for (HMCObject* o : nb) {
                if (o->m_nLevel != other || o->m_scratch.size() < 2)
                    continue;
                const float cn = static_cast<float>(o->m_nPosition) + static_cast<float>(o->GetWidth()) * 0.5f;
                side.push_back({o->m_scratch[1], Alg_LineDirection(cx, cn, other - level)});
            }
            best = Alg_SideCrowding(side, best);
        }
        x->m_fAngle = best;
        result = std::min(result, best);
        if (p == range.last)
            break;
    }
    return result;
}

float Alg_LineSlant(float cx, float cn, int32_t apart)
{
    float dx = std::fabs(cn - cx);
    float dy = 4.0f * static_cast<float>(std::abs(apart));
    float length = std::sqrt(dx * dx + dy * dy);
    return std::acos(dx / length);
}

float Alg_SlantDirection(float cx, float cn, float slant)
{
    return cn < cx ? slant : (cn == cx ? 1.57f : 3.14f - slant);
}

float Alg_LineDirection(float cx, float cn, int32_t apart)
{
    return Alg_SlantDirection(cx, cn, Alg_LineSlant(cx, cn, apart));
}

float Alg_SideCrowding(std::vector<std::pair<int32_t, float>>& side, float best)
{
    if (side.empty())
        return best;
    if (side.size() > 1)
        std::stable_sort(side.begin(), side.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    auto horizontal = [](float d) { return std::min(d, 3.14f - d); };
    best = std::min({best, horizontal(side.front().second), horizontal(side.back().second)});
    for (std::size_t i = 1; i < side.size(); ++i)
        if (side[i].first != side[i - 1].first)
            best = std::min(best, std::fabs(side[i - 1].second - side[i].second));
    return best;
}
