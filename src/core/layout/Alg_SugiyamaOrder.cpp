// Crossing reduction and horizontal placement of Alg_Sugiyama, both on a working copy of the
// levels that is put back into the document's node list at the end.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_Sugiyama.h"

bool Alg_Sugiyama::s_bTimeSteps = false;

namespace {
double ThreadCpuSeconds()
{
    if (!Alg_Sugiyama::s_bTimeSteps)
        return 0.0;
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

void Alg_CollectNeighbours(HMCObject* node, std::vector<HMCObject*>& out)
{
    out.clear();
    // Dummies are most of the nodes of a large layout: tell them apart without a cast search.
    if (node->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy)) {
        for (HMCSubRelation* seg : static_cast<HMCDummy*>(node)->m_segments) {
            HMCObject* n = seg->m_pFrom == node ? seg->m_pTo : seg->m_pFrom;
            if (n)
                out.push_back(n);
        }
    } else if (auto* s = dynamic_cast<HMCStratum*>(node)) {
        for (HMCRelation* r : s->m_earlierRelations) {
            HMCObject* n = r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pEarlier) : r->m_dummies.front();
            if (n)
                out.push_back(n);
        }
        for (HMCRelation* r : s->m_laterRelations) {
            HMCObject* n = r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pLater) : r->m_dummies.back();
            if (n)
                out.push_back(n);
        }
    } else if (auto* d = dynamic_cast<HMCDummy*>(node)) {
        for (HMCSubRelation* seg : d->m_segments) {
            HMCObject* n = seg->m_pFrom == d ? seg->m_pTo : seg->m_pFrom;
            if (n)
                out.push_back(n);
        }
    }
}

uint32_t Alg_Sugiyama::Weight(std::vector<uint32_t>& v, int32_t heuristic, uint32_t k)
{
    // Heuristic 3 puts the mean first (k × mean + median), heuristic 4 the median.
    static const uint32_t flags[] = {1, 1, 2, 4, 8};
    return HMC_WeightValue(HMC_Weight(v, flags[heuristic >= 1 && heuristic <= 4 ? heuristic : 1], k));
}

void Alg_Sugiyama::BuildGraph()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    Graph& g = m_g;
    g = Graph();
    m_bGraphCurrent = false;
    const int32_t levels = std::max(doc->m_nLevels, 0);
    g.levels.resize(static_cast<std::size_t>(levels));
    const std::size_t count = doc->m_nodeList.GetCount();
    g.obj.reserve(count);
    g.level.reserve(count);
    g.width.reserve(count);
    g.pos.reserve(count);
    g.kind.reserve(count);
    // Each segment gives one neighbour above and one below (more where merged relations meet).
    g.up.reserve(doc->m_segmentList.GetCount());
    g.down.reserve(doc->m_segmentList.GetCount());
    for (int32_t lv = 0; lv < levels && lv < static_cast<int32_t>(doc->m_levelIndex.size()); ++lv) {
        const LevelRange& range = doc->m_levelIndex[lv];
        if (!range.first)
            continue;
        for (auto p = range.first;; p = p->next) {
            HMCObject* node = p->value;
            int32_t id = static_cast<int32_t>(g.obj.size());
            if (node->m_scratch.size() < 3)
                node->m_scratch.resize(3);
            node->m_scratch[2] = id;
            g.obj.push_back(node);
            g.level.push_back(lv);
            g.width.push_back(node->GetWidth());
            g.pos.push_back(node->m_nPosition);
            g.kind.push_back(dynamic_cast<HMCStratum*>(node) ? 1 : dynamic_cast<HMCDummy*>(node) ? 2 : 0);
            g.levels[lv].push_back(id);
            if (p == range.last)
                break;
        }
    }
    const std::size_t n = g.obj.size();
    g.upBegin.assign(n + 1, 0);
    g.downBegin.assign(n + 1, 0);
    std::vector<HMCObject*> nb;
    auto idOf = [&](HMCObject* o) -> int32_t {
        if (o->m_scratch.size() < 3)
            return -1;
        int32_t id = o->m_scratch[2];
        return id >= 0 && static_cast<std::size_t>(id) < n && g.obj[id] == o ? id : -1;
    };
    for (std::size_t id = 0; id < n; ++id) {
        Alg_CollectNeighbours(g.obj[id], nb);
        for (HMCObject* o : nb) {
            int32_t other = idOf(o);
            if (other < 0)
                continue;
            if (g.level[other] + 1 == g.level[id])
                g.up.push_back(other);
            else if (g.level[other] == g.level[id] + 1)
                g.down.push_back(other);
        }
        g.upBegin[id + 1] = static_cast<uint32_t>(g.up.size());
        g.downBegin[id + 1] = static_cast<uint32_t>(g.down.size());
    }
}

void Alg_Sugiyama::WriteBack()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv) {
        const std::vector<int32_t>& line = m_g.levels[lv];
        if (line.empty())
            continue;
        auto p = doc->m_levelIndex[lv].first;
        for (int32_t id : line) {
            HMCObject* node = m_g.obj[id];
            p->value = node;
            node->m_listPos = p;
            node->m_nPosition = m_g.pos[id];
            p = p->next;
        }
    }
}

void Alg_Sugiyama::PackLevel(int32_t lv)
{
    int32_t position = 1;
    for (int32_t id : m_g.levels[lv]) {
        m_g.pos[id] = position;
        position += m_g.width[id] + 1;
    }
}

// Exact count of crossing pairs between two adjacent levels. A segment is taken from the end
// met first in the left-to-right sweep that interleaves the two levels (upper ordinal a before
// lower ordinal b when a <= b), with the multiplicity that end's neighbour list gives; two
// segments cross when their ends lie in strictly opposite orders.
uint64_t Alg_Sugiyama::CountGap(const std::vector<int32_t>& upper, const std::vector<int32_t>& lower)
{
    if (upper.empty() || lower.empty())
        return 0;
    const Graph& g = m_g;
    if (m_crossIndex.size() < g.obj.size())
        m_crossIndex.resize(g.obj.size());
    for (std::size_t i = 0; i < upper.size(); ++i)
        m_crossIndex[upper[i]] = static_cast<uint32_t>(i + 1);
    for (std::size_t i = 0; i < lower.size(); ++i)
        m_crossIndex[lower[i]] = static_cast<uint32_t>(i + 1);
    m_edges.clear();
    for (int32_t x : upper) {
        uint32_t a = m_crossIndex[x];
        for (uint32_t k = g.downBegin[x]; k < g.downBegin[x + 1]; ++k) {
            uint32_t b = m_crossIndex[g.down[k]];
            if (b >= a)
                m_edges.push_back((static_cast<uint64_t>(a) << 32) | b);
        }
    }
    for (int32_t y : lower) {
        uint32_t b = m_crossIndex[y];
        for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k) {
            uint32_t a = m_crossIndex[g.up[k]];
            if (a > b)
                m_edges.push_back((static_cast<uint64_t>(a) << 32) | b);
        }
    }
    if (m_edges.size() < 2)
        return 0;
    std::sort(m_edges.begin(), m_edges.end());
    // With the segments sorted by (upper, lower), a crossing is a pair whose lower ends are in
    // strictly decreasing order; equal upper ends never count because their lower ends ascend.
    const std::size_t nl = lower.size();
    m_fenwick.assign(nl + 1, 0);
    uint64_t result = 0;
    uint64_t inserted = 0;
    for (uint64_t e : m_edges) {
        uint32_t b = static_cast<uint32_t>(e & 0xffffffffu);
        uint64_t notGreater = 0;
        for (uint32_t i = b; i > 0; i -= i & (~i + 1))
            notGreater += m_fenwick[i];
        result += inserted - notGreater;
        for (uint32_t i = b; i <= nl; i += i & (~i + 1))
            ++m_fenwick[i];
        ++inserted;
    }
    return result;
}

void Alg_Sugiyama::ReduceCrossings()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const CDiagramProperties& props = doc->m_properties;
    const int32_t passes = props.m_nPasses;
    m_passTotals.clear();
    if (passes <= 0)
        return;
    BuildGraph();
    Graph& g = m_g;
    const int32_t L = static_cast<int32_t>(g.levels.size());
    std::vector<uint32_t> ordinal(g.obj.size(), 0);
    // A plain node computes no weight and keeps the value it carries.
    std::vector<uint32_t> weight(g.obj.size(), 0);
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (!g.obj[id]->m_scratch.empty())
            weight[id] = static_cast<uint32_t>(g.obj[id]->m_scratch[0]);

    uint32_t best = UINT32_MAX;
    bool restore = false;
    std::vector<std::vector<int32_t>> saved;
    std::vector<std::pair<uint32_t, int32_t>> keyed;
    const double cpu0 = ThreadCpuSeconds();
    for (int32_t i = 1; i <= passes; ++i) {
        // Passes beyond the table repeat the heuristic of its last pass.
        const int32_t heuristic = props.m_nHeuristic[std::min(i, 50) - 1];
        const bool down = i % 2 == 1;
        int32_t f = -2;
        uint32_t k = 1;
        for (int32_t step = 0; step < (down ? L : L - 1); ++step) {
            const int32_t e = down ? step : L - 2 - step;
            std::vector<int32_t>& line = g.levels[e];
            if (line.empty())
                continue;
            if ((down && f == e - 1) || (!down && f == e + 1)) {
                keyed.clear();
                for (int32_t id : line) {
                    if (g.kind[id] != 0) {
                        m_values.clear();
                        if (down)
                            for (uint32_t q = g.upBegin[id]; q < g.upBegin[id + 1]; ++q)
                                m_values.push_back(ordinal[g.up[q]]);
                        else
                            for (uint32_t q = g.downBegin[id]; q < g.downBegin[id + 1]; ++q)
                                m_values.push_back(ordinal[g.down[q]]);
                        weight[id] = Weight(m_values, heuristic, k);
                    }
                    keyed.push_back({weight[id], id});
                }
                std::stable_sort(keyed.begin(), keyed.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                for (std::size_t q = 0; q < keyed.size(); ++q)
                    line[q] = keyed[q].second;
                PackLevel(e);
            }
            for (std::size_t q = 0; q < line.size(); ++q)
                ordinal[line[q]] = static_cast<uint32_t>(q + 1);
            k = static_cast<uint32_t>(line.size());
            f = e;
        }
        uint32_t total = 0;
        for (int32_t j = 0; j + 1 < L; ++j)
            total += static_cast<uint32_t>(CountGap(g.levels[j], g.levels[j + 1]));
        m_passTotals.push_back(total);
        if (best < total)
            continue;
        if (i == passes) {
            restore = false;
        } else if (total < best) {
            saved = g.levels;
            best = total;
            restore = true;
        }
    }
    if (restore && !saved.empty()) {
        g.levels.swap(saved);
        for (int32_t lv = 0; lv < L; ++lv)
            PackLevel(lv);
    }
    m_passSeconds += ThreadCpuSeconds() - cpu0;
    for (std::size_t id = 0; id < g.obj.size(); ++id) {
        g.obj[id]->m_scratch[0] = static_cast<int32_t>(weight[id]);
        g.obj[id]->m_scratch[1] = static_cast<int32_t>(ordinal[id]);
    }
    WriteBack();
    m_bGraphCurrent = true;
}

int32_t Alg_Sugiyama::MoveObject(const std::vector<int32_t>& line, std::size_t index, int32_t delta)
{
    if (delta == 0)
        return 0;
    Graph& g = m_g;
    const int32_t x = line[index];
    const int32_t flags = g.obj[x]->m_nFlags;
    if ((delta > 0 && !(flags & HMC_FLAG_SHIFT_RIGHT)) || (delta < 0 && !(flags & HMC_FLAG_SHIFT_LEFT)))
        return 0;
    if (delta < 0 && -delta > g.pos[x] - 1) {
        delta = 1 - g.pos[x];
        if (delta == 0)
            return 0;
    }
    int32_t target = g.pos[x] + delta;
    if (delta > 0 && index + 1 < line.size()) {
        const int32_t n = line[index + 1];
        if (g.pos[n] < target + g.width[x] + 1) {
            int32_t need = target + g.width[x] + 1 - g.pos[n];
            int32_t moved = m_priority[n] < static_cast<uint32_t>(INT32_MAX) ? MoveObject(line, index + 1, need) : 0;
            if (moved != need) {
                delta += moved - need;
                if (delta == 0)
                    return 0;
                target = g.pos[x] + delta;
            }
        }
    } else if (delta < 0 && index > 0) {
        const int32_t n = line[index - 1];
        if (g.pos[n] + g.width[n] + 1 > target) {
            int32_t need = target - g.pos[n] - g.width[n] - 1;
            int32_t moved = m_priority[n] < static_cast<uint32_t>(INT32_MAX) ? MoveObject(line, index - 1, need) : 0;
            if (moved != need) {
                delta += moved - need;
                if (delta == 0)
                    return 0;
                target = g.pos[x] + delta;
            }
        }
    }
    g.pos[x] = target;
    return delta;
}

void Alg_Sugiyama::PlaceLevel(int32_t lv, bool referenceAbove)
{
    const double cpu0 = ThreadCpuSeconds();
    Graph& g = m_g;
    const std::vector<int32_t>& line = g.levels[lv];
    std::vector<std::size_t> order(line.size());
    for (std::size_t q = 0; q < line.size(); ++q)
        order[q] = q;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return m_priority[line[a]] > m_priority[line[b]]; });
    for (std::size_t q : order) {
        const int32_t x = line[q];
        const uint32_t begin = referenceAbove ? g.upBegin[x] : g.downBegin[x];
        const uint32_t end = referenceAbove ? g.upBegin[x + 1] : g.downBegin[x + 1];
        const std::vector<int32_t>& adj = referenceAbove ? g.up : g.down;
        int64_t desired = g.pos[x];
        if (end > begin) {
            int64_t sum = 0;
            for (uint32_t k = begin; k < end; ++k)
                sum += g.pos[adj[k]] + static_cast<int32_t>(static_cast<uint32_t>(g.width[adj[k]]) / 2);
            desired = sum / static_cast<int64_t>(end - begin);
        }
        int32_t delta = static_cast<int32_t>(desired - static_cast<uint32_t>(g.width[x]) / 2 - g.pos[x]);
        MoveObject(line, q, delta);
        m_priority[x] = static_cast<uint32_t>(INT32_MAX);
    }
    m_placeSeconds += ThreadCpuSeconds() - cpu0;
}

void Alg_Sugiyama::PlaceHorizontally()
{
    if (m_pDoc->m_properties.m_nHorizontalPlacement <= 0)
        return;
    BuildGraph();
    Place();
}

void Alg_Sugiyama::Place()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const int32_t a = doc->m_properties.m_nHorizontalPlacement;
    if (a <= 0)
        return;
    Graph& g = m_g;
    // Node numbers as a fresh copy of the document would give them: level by level, in order.
    {
        int32_t id = 0;
        for (const std::vector<int32_t>& line : g.levels)
            for (int32_t x : line)
                g.obj[x]->m_scratch[2] = id++;
    }
    const int32_t L = static_cast<int32_t>(g.levels.size());
    const uint32_t dummyPriority = static_cast<uint32_t>(doc->m_nodeList.GetCount()) - 1;
    m_priority.assign(g.obj.size(), 0);
    for (int32_t i = 1; i <= a + 1; ++i) {
        const bool odd = i % 2 == 1;
        for (std::size_t id = 0; id < g.obj.size(); ++id)
            m_priority[id] = g.width[id] == 0 ? dummyPriority
                                              : static_cast<uint32_t>(odd ? g.UpCount(static_cast<int32_t>(id))
                                                                          : g.DownCount(static_cast<int32_t>(id)));
        if (i < a + 1) {
            if (odd)
                for (int32_t lv = 0; lv < L; ++lv)
                    PlaceLevel(lv, true);
            else
                for (int32_t lv = L - 2; lv >= 0; --lv)
                    PlaceLevel(lv, false);
            continue;
        }
        int32_t lv = -1;
        if (odd) {
            for (int32_t e = L - 1; e >= 1 && lv < 0; --e)
                if (!g.levels[e].empty())
                    lv = e;
        } else {
            for (int32_t e = 0; e <= L - 2 && lv < 0; ++e)
                if (!g.levels[e].empty())
                    lv = e;
        }
        if (lv < 0)
            continue;
        for (int32_t id : g.levels[lv]) {
            uint32_t relations = 0;
            if (g.width[id] != 0)
                if (auto* s = dynamic_cast<HMCStratum*>(g.obj[id]))
                    relations = static_cast<uint32_t>(s->m_laterRelations.size() + s->m_earlierRelations.size());
            m_priority[id] = relations;
        }
        PlaceLevel(lv, odd);
    }
    WriteBack();
}
