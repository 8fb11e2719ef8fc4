// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_CompactLayout.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "layout/Alg_AlignedPlacement.h"
#include "layout/Alg_PlacementRefinement.h"
#include "layout/Alg_SimplexPlacement.h"
#include "layout/Alg_DummyRouting.h"
#include "layout/Alg_KeepLevels.h"
#include "layout/Alg_MedianOrder.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/Alg_NetworkSimplexLevels.h"
#include "layout/LayoutLevelHeights.h"
#include "layout/LayoutReduction.h"
#include "layout/PlacementSpacing.h"
#include "layout/PhaseBands.h"
#include "platform/StringTable.h"

// Lays out a whole document by way of an index-based graph. BuildGraph copies nodes and relations
// into m_g, the pipeline of phases works on that graph, and KeepDrawingBeforeWhenNoWorse may put
// the old order and positions back. Apply then writes m_g to the document, replacing its dummies
// and segments. Run calls Apply only when the computation succeeded, so a cancelled or faulty
// result is not written.
IMPLEMENT_DYNAMIC(Alg_CompactLayout, Alg_Base)

namespace
{
constexpr unsigned IDS_COMPACT_PROGRESS = 46190;
}

Alg_CompactLayout::Alg_CompactLayout(CHarrisMatrixDoc* doc) : Alg_Base(doc)
{
    // kPhaseWeights lists its shares in the order of these calls, so a phase added, removed or
    // moved here needs the same change there.
    m_pipeline.Add(std::make_unique<Alg_NetworkSimplexLevels>());
    m_pipeline.Add(std::make_unique<Alg_KeepLevels>());
    m_pipeline.Add(std::make_unique<Alg_DummyRouting>());
    auto order = std::make_unique<Alg_MedianOrder>();
    // The plain pointer is taken before the move. The pipeline owns the phase; this pointer only
    // serves to set its budget and read its results.
    m_pOrder = order.get();
    m_pipeline.Add(std::move(order));
    m_pipeline.Add(std::make_unique<Alg_AlignedPlacement>());
    m_pipeline.Add(std::make_unique<Alg_PlacementRefinement>());
    auto placement = std::make_unique<Alg_SimplexPlacement>();
    m_pPlacement = placement.get();
    m_pipeline.Add(std::move(placement));
    // The phase times land between the "read" entry of Compute and the "write" entry of Apply.
    m_pipeline.SetTiming([this](const HM_LayoutStepTime& step) { m_times.push_back({step.name, step.wall}); });
}

Alg_CompactLayout::~Alg_CompactLayout() = default;

void Alg_CompactLayout::SetWorkBudget(int64_t work)
{
    m_pOrder->SetWorkBudget(work);
}

int64_t Alg_CompactLayout::GetOrderWork() const
{
    return m_pOrder->GetWork();
}

int64_t Alg_CompactLayout::GetPlacementPivots() const
{
    return m_pPlacement->GetPivots();
}

bool Alg_CompactLayout::PlacementFinished() const
{
    return m_pPlacement->Finished();
}

void Alg_CompactLayout::Run()
{
    StartTimer();
    if (ComputeShowingProgress())
        Apply();
    StopTimer();
}

// Each phase's share of the progress bar, in the order of the pipeline: their measured cost on
// the benchmark generator's matrices (bench_compact 5000 and 20000, the two sizes' shares
// averaged). Ordering and the simplex placement take nearly all the time.
const std::vector<double> kPhaseWeights = {
    1.5,   // levels
    0.2,   // keep levels
    0.2,   // routing
    41.0,  // order
    0.5,   // aligned placement
    1.6,   // refinement
    55.0,  // simplex placement
};

bool Alg_CompactLayout::ComputeShowingProgress()
{
    HM_LayoutProgress progress;
    // Weights that do not match the phases one to one would credit the wrong ones, so the bar then
    // goes by their number alone.
    if (kPhaseWeights.size() == m_pipeline.GetPhaseCount())
        progress.Begin(HM_LoadString(IDS_COMPACT_PROGRESS), kPhaseWeights);
    else
        progress.Begin(HM_LoadString(IDS_COMPACT_PROGRESS), static_cast<int>(m_pipeline.GetPhaseCount()));
    return Compute(progress);
}

void Alg_CompactLayout::BuildGraph()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    m_g = CLayoutGraph();
    m_g.levelIncrement = doc->m_properties.m_nLevelIncrement;
    std::unordered_map<const HMCObject*, int32_t> id;
    std::unordered_map<const HMCConRelation*, int32_t> groupClass;
    int32_t classes = 0;
    for (HMCObject* node : doc->m_nodeList) {
        // Dummies of the old drawing are left out: Apply creates new ones for the graph nodes that
        // have no object. The old ones live on only as the routes kept in oldRoute.
        if (dynamic_cast<HMCDummy*>(node))
            continue;
        id[node] = static_cast<int32_t>(m_g.obj.size());
        m_g.obj.push_back(node);
        m_g.width.push_back(node->GetWidth());
        auto* s = dynamic_cast<HMCStratum*>(node);
        if (s && s->m_pConRelation) {
            // Strata with the same m_pConRelation share one rank class, and every other node gets
            // its own. A and B in one group followed by a single C give 0, 0, 1; the counter moves
            // only when the group is new.
            auto [it, added] = groupClass.emplace(s->m_pConRelation, classes);
            classes += added ? 1 : 0;
            m_g.rankClass.push_back(it->second);
        } else {
            m_g.rankClass.push_back(classes++);
        }
    }
    m_g.strataCount = m_g.obj.size();
    bool laidOut = false;
    // A document with all its nodes on one level counts as not laid out. The old levels, centres
    // and routes then stay empty, which later steps take as having no drawing to compare with.
    for (std::size_t v = 0; v < m_g.strataCount && !laidOut; ++v)
        laidOut = m_g.obj[v]->m_nLevel != m_g.obj[0]->m_nLevel;
    if (laidOut)
        for (std::size_t v = 0; v < m_g.strataCount; ++v) {
            m_g.oldLevel.push_back(m_g.obj[v]->m_nLevel);
            m_g.oldCentre.push_back(m_g.obj[v]->m_nPosition + m_g.width[v] / 2);
        }
    if (HM_LayoutUsesPhases(*doc)) {
        m_g.phase.reserve(m_g.strataCount);
        for (const HMCObject* node : m_g.obj)
            m_g.phase.push_back(doc->PhaseIndexOf(dynamic_cast<const HMCStratum*>(node)));
    }
    for (std::size_t v = 0; v < m_g.strataCount; ++v) {
        auto* s = dynamic_cast<HMCStratum*>(m_g.obj[v]);
        if (!s)
            continue;
        for (HMCRelation* r : s->m_earlierRelations) {
            auto earlier = id.find(r->m_pEarlier);
            // A relation is entered only from its later stratum, and only if its earlier end is a
            // node of the graph, so both indices are valid.
            if (r->m_pLater != s || earlier == id.end())
                continue;
            m_g.rel.push_back(r);
            m_g.relLater.push_back(static_cast<int32_t>(v));
            m_g.relEarlier.push_back(earlier->second);
            if (laidOut) {
                // Added even for a relation without dummies, so that oldRoute keeps the same index
                // as rel.
                m_g.oldRoute.emplace_back();
                for (HMCDummy* d : r->m_dummies)
                    m_g.oldRoute.back().push_back({d->m_nLevel, d->m_nPosition});
            }
        }
    }
    if (!doc->m_properties.m_bReduceRelations)
        return;
    const std::vector<uint8_t> implied = HM_FindImpliedRelations(m_g);
    std::size_t kept = 0;
    for (std::size_t j = 0; j < m_g.rel.size(); ++j) {
        // Implied relations leave the graph and are remembered for Apply, which deletes them from
        // the document. The others close up in order: if only the second of three is implied, the
        // third moves to index 1. kept never passes j, so no unread entry is overwritten.
        if (implied[j]) {
            m_g.redundant.push_back(m_g.rel[j]);
            continue;
        }
        m_g.rel[kept] = m_g.rel[j];
        m_g.relLater[kept] = m_g.relLater[j];
        m_g.relEarlier[kept] = m_g.relEarlier[j];
        if (!m_g.oldRoute.empty())
            m_g.oldRoute[kept] = std::move(m_g.oldRoute[j]);
        ++kept;
    }
    if (!m_g.oldRoute.empty())
        m_g.oldRoute.resize(kept);
    m_g.rel.resize(kept);
    m_g.relLater.resize(kept);
    m_g.relEarlier.resize(kept);
}

bool Alg_CompactLayout::Compute(HM_LayoutProgress& progress)
{
    // Cleared before anything can fail, so that Apply cannot take an earlier success for this
    // run's.
    m_bCancelled = false;
    m_bComputed = false;
    m_strFault.clear();
    m_times.clear();
    auto t = std::chrono::steady_clock::now();
    BuildGraph();
    m_times.push_back({"read", std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count()});
    if (!m_pipeline.Run(m_g, progress)) {
        m_bCancelled = m_pipeline.WasCancelled();
        m_strFault = m_pipeline.GetFault();
        return false;
    }
    m_nCrossings = m_pOrder->GetCrossings();
    // Needs the crossing count set just above, and replaces it when the old drawing wins.
    KeepDrawingBeforeWhenNoWorse();
    m_bComputed = true;
    return true;
}

namespace
{
// Width from the leftmost box edge to the rightmost, and the horizontal run of every segment.
std::pair<int64_t, int64_t> WidthAndLength(const CLayoutGraph& g)
{
    // The extremes start inverted, so at least one node is needed. The caller has already returned
    // when there are no old centres.
    int64_t left = INT64_MAX, right = INT64_MIN, length = 0;
    for (std::size_t v = 0; v < g.NodeCount(); ++v) {
        left = std::min<int64_t>(left, g.pos[v]);
        right = std::max<int64_t>(right, g.pos[v] + g.width[v]);
        // Looking only downwards counts each segment once, at its upper end.
        for (int32_t u : g.Down(static_cast<int32_t>(v)))
            length += std::abs(static_cast<int64_t>(g.Centre(static_cast<int32_t>(v))) - g.Centre(u));
    }
    return {right - left, length};
}
}  // namespace

// Laying a compact drawing out again must never make it worse: when the drawing before has the
// same levels and routes and the new one is worse on crossings, width or relation length, the
// drawing before is kept.
void Alg_CompactLayout::KeepDrawingBeforeWhenNoWorse()
{
    std::vector<int64_t> x;
    if (m_g.oldCentre.empty() || !m_g.OldCentres(x))
        return;
    // Works on a copy, so m_g stays as computed unless the old drawing wins.
    CLayoutGraph old = m_g;
    old.SortLevelsBy(x);
    for (std::size_t v = 0; v < old.NodeCount(); ++v)
        old.pos[v] = static_cast<int32_t>(x[v] - old.width[v] / 2);
    // An old drawing that breaks the spacing rule of the new placement is no candidate, however
    // few crossings it has.
    if (!HM_CheckLevelSpacing(old).empty())
        return;
    const uint64_t oldCrossings = m_pOrder->CountAll(old);
    const auto [oldWidth, oldLength] = WidthAndLength(old);
    const auto [width, length] = WidthAndLength(m_g);
    // The new drawing must hold its own on all three measures. With 3 crossings against 5 but a
    // width of 41 against 40, the old one comes back.
    if (m_nCrossings <= oldCrossings && width <= oldWidth && length <= oldLength)
        return;
    // Positions from 1, as every placement leaves them.
    int32_t least = INT32_MAX;
    for (int32_t p : old.pos)
        least = std::min(least, p);
    // With a smallest position of -2, every node moves by 3 and the leftmost lands on 1.
    for (int32_t& p : old.pos)
        p += 1 - least;
    // Only order and positions are taken over. The copy has the same nodes and routes under the
    // same indices, so the rest of m_g still fits.
    m_g.levels = std::move(old.levels);
    m_g.pos = std::move(old.pos);
    m_nCrossings = oldCrossings;
}

void Alg_CompactLayout::Apply()
{
    if (!m_bComputed)
        return;
    CHarrisMatrixDoc* doc = m_pDoc;
    const auto t = std::chrono::steady_clock::now();
    HM_UndoRecordingOff recording(doc);
    HM_AutoRouteOff autoRoute(doc);
    doc->ClearUndo();
    doc->ClearRedo();
    // Gathered first, so that the node list is not being walked while routes are cleared.
    std::vector<HMCStratum*> strata;
    for (HMCObject* node : doc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            strata.push_back(s);
    // The strata are cleared one by one only when clearing them all at once reports false.
    if (!doc->ClearEveryRouteAtOnce(strata))
        for (HMCStratum* s : strata)
            doc->ClearAllRoutes(s);
    for (HMCRelation* r : m_g.redundant)
        doc->DeleteRelation(r);

    CLayoutGraph& g = m_g;
    const auto levels = static_cast<int32_t>(g.levels.size());
    // The grid only grows here, to make room for the new levels; its final size is set from the
    // content at the end.
    if (levels > doc->m_nLevels)
        doc->SetGridSize(doc->m_nPositions, levels);
    doc->DeleteUnroutedDummies();
    // Only the list is emptied. The strata are still held by g.obj and are added again below,
    // level by level and from left to right.
    doc->m_nodeList.RemoveAll();
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t v : g.levels[lv]) {
            // A reference, so that a dummy created here is stored in the graph, where the route
            // loop below finds it by index.
            HMCObject*& node = g.obj[static_cast<std::size_t>(v)];
            if (!node) {
                auto* dummy = new HMCDummy(static_cast<int32_t>(lv), g.pos[static_cast<std::size_t>(v)]);
                // A dummy on a route has one segment above it and one below.
                dummy->m_segments.reserve(2);
                node = dummy;
            }
            node->m_nLevel = static_cast<int32_t>(lv);
            node->m_nPosition = g.pos[static_cast<std::size_t>(v)];
            node->m_listPos = doc->m_nodeList.AddTail(node);
        }
    // Comes after the loop because it needs every node listed with its new level.
    doc->RebuildLevelIndex();
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        if (!g.routed[j])
            continue;
        HMCRelation* r = g.rel[j];
        // A route through n dummies has n + 1 segments, hence the loop includes last, where the
        // earlier unit takes the place of a dummy. With two dummies the segments run later to
        // first, first to second, and second to earlier.
        const uint32_t first = g.routeBegin[j], last = g.routeBegin[j + 1];
        r->m_dummies.reserve(last - first);
        r->m_segments.reserve(last - first + 1);
        HMCObject* previous = g.obj[static_cast<std::size_t>(g.relLater[j])];
        for (uint32_t k = first; k <= last; ++k) {
            HMCObject* next = g.obj[static_cast<std::size_t>(k < last ? g.routeNode[k] : g.relEarlier[j])];
            auto* seg = new HMCSubRelation(previous, next);
            seg->m_listPos = doc->m_segmentList.AddTail(seg);
            seg->m_relations.push_back(r);
            r->m_segments.push_back(seg);
            // A segment is listed by the dummies at both its ends: by the upper one here, by the
            // lower one just below.
            if (auto* d = dynamic_cast<HMCDummy*>(previous))
                d->m_segments.push_back(seg);
            if (k < last) {
                auto* d = static_cast<HMCDummy*>(next);
                d->m_segments.push_back(seg);
                r->m_dummies.push_back(d);
            }
            previous = next;
        }
    }
    // Merging works on finished segments, so it follows the route loop; the extent is measured
    // after it.
    if (doc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(doc);
        merge.Run();
    }

    auto [positions, gridLevels] = doc->GetContentExtent();
    doc->SetGridSize(positions, gridLevels);
    HM_SetLevelHeights(*doc, [doc](int32_t level) { return doc->MeasureLevelCrowding(level); });
    // Given back only when positions, grid size and level heights are final, just before the
    // routing is updated.
    autoRoute.Restore();
    doc->UpdateRouting(-1);
    doc->SetModifiedFlag(true);
    m_times.push_back({"write", std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count()});
}
