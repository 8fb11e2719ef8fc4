// Crossing reduction and horizontal placement of Alg_Sugiyama, both on a working copy of the
// levels that is put back into the document's node list at the end.
#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_Sugiyama.h"
#include "platform/BackgroundTask.h"

namespace {
// Stable sort of `keys` by their upper 32 bits (the lower 32 carry the item). Keys spread
// over their range go first to one of n buckets in proportion to their value, which leaves
// only neighbours within a bucket out of order for an insertion pass; keys bunched so that the
// insertion would take long are finished one byte at a time from the lowest instead. Every
// step keeps equal keys in their order, so any of them may hand over to the next.
void StableSortByHigh(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare, std::vector<uint32_t>& buckets)
{
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    uint64_t* data = keys.data();
    std::size_t q = 1;
    while (q < n && (data[q - 1] >> 32) <= (data[q] >> 32))
        ++q;
    if (q == n)
        return;
    auto insertion = [](uint64_t* a, std::size_t from, std::size_t size, std::size_t budget) {
        std::size_t moves = 0;
        for (std::size_t i = from; i < size; ++i) {
            const uint64_t key = a[i];
            if ((a[i - 1] >> 32) <= (key >> 32))
                continue;
            std::size_t j = i;
            do {
                a[j] = a[j - 1];
                --j;
            } while (j > 0 && (a[j - 1] >> 32) > (key >> 32));
            a[j] = key;
            moves += i - j;
            if (moves > budget)
                return false;
        }
        return true;
    };
    if (n <= 32) {
        insertion(data, q, n, SIZE_MAX);
        return;
    }
    uint32_t low = UINT32_MAX, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t w = static_cast<uint32_t>(data[i] >> 32);
        low = std::min(low, w);
        high = std::max(high, w);
    }
    // Bucket of w: (w - low) * n / (high - low + 1), by multiplication.
    const uint64_t range = static_cast<uint64_t>(high - low) + 1;
    const uint64_t scale = (static_cast<uint64_t>(n) << 32) / range;
    buckets.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++buckets[((((data[i] >> 32) - low) * scale) >> 32) + 1];
    for (std::size_t b = 1; b <= n; ++b)
        buckets[b] += buckets[b - 1];
    spare.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        spare[buckets[(((data[i] >> 32) - low) * scale) >> 32]++] = data[i];
    keys.swap(spare);
    data = keys.data();
    if (insertion(data, 1, n, 4 * n))
        return;
    uint32_t counts[4][256] = {};
    for (uint64_t key : keys) {
        const uint32_t w = static_cast<uint32_t>(key >> 32);
        ++counts[0][w & 255u];
        ++counts[1][(w >> 8) & 255u];
        ++counts[2][(w >> 16) & 255u];
        ++counts[3][w >> 24];
    }
    spare.resize(n);
    uint64_t* from = keys.data();
    uint64_t* to = spare.data();
    const uint32_t first = static_cast<uint32_t>(keys[0] >> 32);
    for (int d = 0; d < 4; ++d) {
        const int shift = 32 + 8 * d;
        if (counts[d][(first >> (8 * d)) & 255u] == n)
            continue;
        uint32_t offset[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            offset[b] = sum;
            sum += counts[d][b];
        }
        for (std::size_t i = 0; i < n; ++i) {
            const uint64_t key = from[i];
            to[offset[(key >> shift) & 255u]++] = key;
        }
        std::swap(from, to);
    }
    if (from != keys.data())
        std::copy(from, from + n, keys.data());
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
    m_bGraphCurrent = false;
    m_bDeferred = false;
    const int32_t levels = std::max(doc->m_nLevels, 0);
    g.Start(static_cast<std::size_t>(levels), doc->m_nodeList.GetCount());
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
            g.flags.push_back(node->m_nFlags);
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
        for (HMCObject* o : nb)
            g.AddNeighbour(id, idOf(o));
        g.EndNeighbours(id);
    }
}

void Alg_Sugiyama::WriteBack()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv) {
        const Graph::Line& line = m_g.levels[lv];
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

// True when every segment between the two levels is listed as often below its upper end as
// above its lower end, which the layout's own routes always give.
bool Alg_Sugiyama::GapMirrored(std::span<const int32_t> upper, std::span<const int32_t> lower)
{
    CrossScratch& c = *m_cross;
    const Graph& g = m_g;
    const std::size_t n = g.level.size();
    if (c.index.size() < n)
        c.index.resize(n);
    if (c.pairStamp.size() < n)
        c.pairStamp.resize(n, 0);
    if (++c.pairRound == 0) {
        std::fill(c.pairStamp.begin(), c.pairStamp.end(), 0);
        c.pairRound = 1;
    }
    const uint32_t round = c.pairRound;
    uint32_t* const paired = c.pairStamp.data();
    uint32_t* const index = c.index.data();
    const uint32_t nu = static_cast<uint32_t>(upper.size());
    // Most segments join an upper end listing only that lower end to a lower end listing only
    // that upper end: such a pair is seen alike from both ends and needs no further look.
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        index[x] = i;
        if (g.DownCount(x) != 1)
            continue;
        const int32_t y = g.down[g.downBegin[x]];
        if (g.UpCount(y) == 1 && g.up[g.upBegin[y]] == x) {
            paired[x] = round;
            paired[y] = round;
        }
    }
    // The other lower ends seen from below, bucketed by upper end, against the other upper
    // ends' lists; a paired upper end must get none.
    c.start.assign(nu + 1, 0);
    uint32_t* const start = c.start.data();
    for (int32_t y : lower)
        if (paired[y] != round)
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k)
                ++start[index[g.up[k]] + 1];
    for (uint32_t i = 1; i <= nu; ++i)
        start[i] += start[i - 1];
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        if (start[i + 1] - start[i] != (paired[x] == round ? 0 : g.DownCount(x)))
            return false;
    }
    c.lower.resize(start[nu]);
    for (int32_t y : lower)
        if (paired[y] != round)
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k)
                c.lower[start[index[g.up[k]]]++] = static_cast<uint32_t>(y);
    // Buckets now end where the next began.
    uint32_t begin = 0;
    std::vector<uint32_t> below, above;
    for (uint32_t i = 0; i < nu; ++i) {
        const int32_t x = upper[i];
        const uint32_t end = start[i];
        const uint32_t d = g.downBegin[x];
        if (end - begin == 1) {
            if (c.lower[begin] != static_cast<uint32_t>(g.down[d]))
                return false;
        } else if (end > begin) {
            below.assign(c.lower.begin() + begin, c.lower.begin() + end);
            above.assign(g.down.begin() + d, g.down.begin() + d + (end - begin));
            std::sort(below.begin(), below.end());
            std::sort(above.begin(), above.end());
            if (below != above)
                return false;
        }
        begin = end;
    }
    return true;
}

// Exact count of crossing pairs between two adjacent levels. A segment is taken from the end
// met first in the left-to-right sweep that interleaves the two levels (upper ordinal a before
// lower ordinal b when a <= b), with the multiplicity that end's neighbour list gives; two
// segments cross when their ends lie in strictly opposite orders. Where the gap is mirrored
// (GapMirrored), those are exactly the segments below each upper end.
uint64_t Alg_Sugiyama::CountGap(std::span<const int32_t> upper, std::span<const int32_t> lower, bool mirrored)
{
    CrossScratch& c = *m_cross;
    if (upper.empty() || lower.empty())
        return 0;
    const Graph& g = m_g;
    if (c.index.size() < g.level.size())
        c.index.resize(g.level.size());
    uint32_t* const index = c.index.data();
    const uint32_t nu = static_cast<uint32_t>(upper.size());
    const uint32_t nl = static_cast<uint32_t>(lower.size());
    for (uint32_t i = 0; i < nl; ++i)
        index[lower[i]] = i + 1;
    // Segments met first at their lower end are bucketed by their upper ordinal, so that the
    // sweeps below see every segment grouped by upper end without sorting.
    const uint32_t* start = nullptr;
    const uint32_t* bucket = nullptr;
    if (!mirrored) {
        for (uint32_t i = 0; i < nu; ++i)
            index[upper[i]] = i + 1;
        c.start.assign(nu + 2, 0);
        uint32_t* const count = c.start.data();
        for (uint32_t b = 1; b <= nl; ++b) {
            const int32_t y = lower[b - 1];
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k) {
                const uint32_t a = index[g.up[k]];
                if (a > b)
                    ++count[a + 1];
            }
        }
        for (uint32_t a = 1; a <= nu + 1; ++a)
            count[a] += count[a - 1];
        if (c.lower.size() < count[nu + 1])
            c.lower.resize(count[nu + 1]);
        uint32_t* const fill = c.lower.data();
        for (uint32_t b = 1; b <= nl; ++b) {
            const int32_t y = lower[b - 1];
            for (uint32_t k = g.upBegin[y]; k < g.upBegin[y + 1]; ++k) {
                const uint32_t a = index[g.up[k]];
                if (a > b)
                    fill[count[a]++] = b;
            }
        }
        // Segments with upper end a now lie in [start[a - 1], start[a]).
        start = count;
        bucket = fill;
    }
    // The lower ends of the segments of each upper end, ascending, upper ends in order: the
    // crossings are the pairs of this sequence in strictly decreasing order, so equal upper ends
    // never count. `visit` gets each group and says whether to go on.
    auto forEachGroup = [&](auto&& visit) {
        for (uint32_t a = 1; a <= nu; ++a) {
            const int32_t x = upper[a - 1];
            const uint32_t begin = g.downBegin[x];
            const uint32_t end = g.downBegin[x + 1];
            // Most upper ends are dummies with one segment below.
            if (mirrored && end - begin == 1) {
                const uint32_t b = index[g.down[begin]];
                if (!visit(&b, 1))
                    return false;
                continue;
            }
            c.seq.clear();
            for (uint32_t k = begin; k < end; ++k) {
                const uint32_t b = index[g.down[k]];
                if (mirrored || b >= a)
                    c.seq.push_back(b);
            }
            if (!mirrored)
                c.seq.insert(c.seq.end(), bucket + start[a - 1], bucket + start[a]);
            if (c.seq.size() > 1)
                std::sort(c.seq.begin(), c.seq.end());
            if (!visit(c.seq.data(), c.seq.size()))
                return false;
        }
        return true;
    };
    // Orders after a pass are close to sorted, so inserting each lower end into the sorted
    // ends before it moves few of them: the moves are the crossings. A poor order falls back to
    // the tree count, which takes logarithmic steps per segment whatever the order.
    uint64_t result = 0;
    std::size_t entered = 0;
    const bool done = forEachGroup([&](const uint32_t* group, std::size_t size) {
        if (c.sorted.size() < entered + size)
            c.sorted.resize(std::max(2 * c.sorted.size(), entered + size));
        uint32_t* const sorted = c.sorted.data();
        for (std::size_t q = 0; q < size; ++q) {
            const uint32_t b = group[q];
            std::size_t j = entered;
            while (j > 0 && sorted[j - 1] > b) {
                sorted[j] = sorted[j - 1];
                --j;
            }
            sorted[j] = b;
            result += entered - j;
            ++entered;
        }
        return result <= 8 * static_cast<uint64_t>(entered) + 64;
    });
    if (done)
        return result;
    c.fenwick.assign(nl + 1, 0);
    uint32_t* const tree = c.fenwick.data();
    result = 0;
    entered = 0;
    forEachGroup([&](const uint32_t* group, std::size_t size) {
        for (std::size_t q = 0; q < size; ++q) {
            const uint32_t b = group[q];
            uint64_t notGreater = 0;
            for (uint32_t t = b; t > 0; t &= t - 1)
                notGreater += tree[t];
            result += entered - notGreater;
            for (uint32_t t = b; t <= nl; t += t & (~t + 1))
                ++tree[t];
            ++entered;
        }
        return true;
    });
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
    Step(nullptr);
    ReduceOnGraph();
    Step("passes");
    WriteBack();
    m_bGraphCurrent = true;
}

// The passes on the working copy. Nodes without an object yet (dummies of a layout that makes
// them at the end) carry no weight or working values.
void Alg_Sugiyama::ReduceOnGraph()
{
    const CDiagramProperties& props = m_pDoc->m_properties;
    const int32_t passes = props.m_nPasses;
    Graph& g = m_g;
    const int32_t L = static_cast<int32_t>(g.levels.size());
    // Members, so that the room a large layout made for them in advance is used.
    std::vector<uint32_t>& ordinal = m_ordinal;
    ordinal.assign(g.obj.size(), 0);
    // A plain node computes no weight and keeps the value it carries.
    std::vector<uint32_t>& weight = m_weight;
    weight.assign(g.obj.size(), 0);
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (g.obj[id] && !g.obj[id]->m_scratch.empty())
            weight[id] = static_cast<uint32_t>(g.obj[id]->m_scratch[0]);

    uint32_t best = UINT32_MAX;
    bool restore = false;
    // Where each level's order starts in a copy of all orders: levels keep their sizes through
    // the passes.
    std::vector<std::size_t> savedAt(static_cast<std::size_t>(L) + 1, 0);
    for (int32_t lv = 0; lv < L; ++lv)
        savedAt[lv + 1] = savedAt[lv] + g.levels[lv].size();
    // The crossings after a pass are counted on a copy of its orders, on a second thread, while
    // the next pass runs: the passes never look at the counts, only the choice of the order to
    // keep does. `saved` holds the best order so far, `counted` the one being counted.
    std::vector<int32_t>& saved = m_savedOrder;
    std::vector<int32_t>& counted = m_countedOrder;
    BackgroundTask counter;
    int32_t countedPass = 0;
    uint32_t countedTotal = 0;
    auto settle = [&]() {
        counter.Join();
        if (countedPass == 0)
            return;
        const int32_t i = countedPass;
        const uint32_t total = countedTotal;
        countedPass = 0;
        m_passTotals.push_back(total);
        if (best < total)
            return;
        if (i == passes) {
            restore = false;
        } else if (total < best) {
            std::swap(saved, counted);
            best = total;
            restore = true;
        }
    };
    for (int32_t i = 1; i <= passes; ++i) {
        // Passes beyond the table repeat the heuristic of its last pass.
        const int32_t heuristic = props.m_nHeuristic[std::min(i, 50) - 1];
        const bool down = i % 2 == 1;
        const std::vector<uint32_t>& refBegin = down ? g.upBegin : g.downBegin;
        const std::vector<int32_t>& ref = down ? g.up : g.down;
        // Heuristics 3 and 4 add k times the median or the mean; with one or two values mean and
        // median are equal, so the weight is that value times 1 or k + 1.
        const bool timesK = heuristic == 3 || heuristic == 4;
        int32_t f = -2;
        uint32_t k = 1;
        for (int32_t step = 0; step < (down ? L : L - 1); ++step) {
            const int32_t e = down ? step : L - 2 - step;
            Graph::Line& line = g.levels[e];
            if (line.empty())
                continue;
            if ((down && f == e - 1) || (!down && f == e + 1)) {
                const uint64_t factor = timesK ? static_cast<uint64_t>(k) + 1 : 1;
                // The products below are what the floating-point weight gives exactly while
                // they stay far below 2^53: values under 2^21 and k under 2^21.
                const bool exact = k < (1u << 21);
                const uint64_t perOne = factor * 1000u;
                const uint64_t perTwo = factor * 500u;
                m_sortKeys.clear();
                for (int32_t id : line) {
                    if (g.kind[id] != 0) {
                        const uint32_t begin = refBegin[id];
                        const uint32_t count = refBegin[id + 1] - begin;
                        uint64_t sum = 0;
                        if (count == 1)
                            sum = ordinal[ref[begin]];
                        else if (count == 2)
                            sum = static_cast<uint64_t>(ordinal[ref[begin]]) + ordinal[ref[begin + 1]];
                        if (count == 0) {
                            weight[id] = 0;
                        } else if (count <= 2 && exact && sum < (1u << 21)) {
                            weight[id] = static_cast<uint32_t>(sum * (count == 1 ? perOne : perTwo));
                        } else {
                            m_values.clear();
                            for (uint32_t q = begin; q < begin + count; ++q)
                                m_values.push_back(ordinal[ref[q]]);
                            weight[id] = Weight(m_values, heuristic, k);
                        }
                    }
                    m_sortKeys.push_back((static_cast<uint64_t>(weight[id]) << 32) | static_cast<uint32_t>(id));
                }
                StableSortByHigh(m_sortKeys, m_sortSpare, m_sortBuckets);
                for (std::size_t q = 0; q < m_sortKeys.size(); ++q)
                    line[q] = static_cast<int32_t>(static_cast<uint32_t>(m_sortKeys[q]));
                PackLevel(e);
            }
            for (std::size_t q = 0; q < line.size(); ++q)
                ordinal[line[q]] = static_cast<uint32_t>(q + 1);
            k = static_cast<uint32_t>(line.size());
            f = e;
        }
        settle();
        counted.resize(savedAt[L]);
        for (int32_t lv = 0; lv < L; ++lv)
            std::copy(g.levels[lv].begin(), g.levels[lv].end(), counted.begin() + savedAt[lv]);
        countedPass = i;
        counter.Start([this, i, L, &counted, &savedAt, &countedTotal]() {
            CrossScratch& c = *m_cross;
            auto line = [&](int32_t lv) {
                return std::span<const int32_t>(counted.data() + savedAt[lv], savedAt[lv + 1] - savedAt[lv]);
            };
            // The segments do not change between passes, only the orders.
            if (i == 1) {
                c.gapMirrored.assign(static_cast<std::size_t>(std::max(L - 1, 0)), 0);
                for (int32_t j = 0; j + 1 < L; ++j)
                    c.gapMirrored[j] = GapMirrored(line(j), line(j + 1));
            }
            uint32_t total = 0;
            for (int32_t j = 0; j + 1 < L; ++j)
                total += static_cast<uint32_t>(CountGap(line(j), line(j + 1), c.gapMirrored[j] != 0));
            countedTotal = total;
        }, LargeLayout());
    }
    settle();
    if (restore) {
        for (int32_t lv = 0; lv < L; ++lv) {
            std::copy(saved.begin() + savedAt[lv], saved.begin() + savedAt[lv + 1], g.levels[lv].begin());
            PackLevel(lv);
        }
    }
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (HMCObject* node = g.obj[id]) {
            node->m_scratch[0] = static_cast<int32_t>(weight[id]);
            node->m_scratch[1] = static_cast<int32_t>(ordinal[id]);
        }
}

// Moves the node at `index` of `line` by `delta`, pushing the neighbours in the way the same
// way in turn, and returns how far it moved. A neighbour already placed on this level is not
// pushed, a node not free to shift in that direction does not move, and no node passes
// position 1; a node that cannot move as far as asked moves as far as its pushed neighbour let
// it. The push runs as a loop down the chain of neighbours, moving each as asked, and only
// when the chain ends at a node that could not move all the way walks back to correct them.
int32_t Alg_Sugiyama::MoveObject(const Graph::Line& line, std::size_t index, int32_t delta)
{
    if (delta == 0)
        return 0;
    Graph& g = m_g;
    int32_t* const pos = g.pos.data();
    const int32_t* const width = g.width.data();
    const uint32_t* const priority = m_priority.data();
    const uint32_t placed = static_cast<uint32_t>(INT32_MAX);
    if (delta > 0) {
        // A push to the right mostly goes through: every node of the chain free to shift right,
        // and the chain ending at room or at the end of the line. So each node is moved as
        // asked on the way down the chain, and put back if the chain stops short.
        if (m_pushAsked.size() < line.size())
            m_pushAsked.resize(line.size());
        int32_t* const asked = m_pushAsked.data();
        const std::size_t end = line.size() - 1;
        std::size_t last = index;
        int32_t d = delta;
        std::size_t movedCount = 0;
        bool through = true;
        for (;;) {
            const int32_t x = line[last];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_RIGHT)) {
                through = false;
                break;
            }
            const int32_t target = pos[x] + d;
            asked[movedCount++] = d;
            pos[x] = target;
            if (last == end || pos[line[last + 1]] >= target + width[x] + 1)
                break;
            const int32_t n = line[last + 1];
            if (priority[n] >= placed) {
                through = false;
                break;
            }
            d = target + width[x] + 1 - pos[n];
            ++last;
        }
        if (through)
            return delta;
        for (std::size_t q = 0; q < movedCount; ++q)
            pos[line[index + q]] -= asked[q];
    }
    if (m_pushStack.size() < line.size())
        m_pushStack.resize(line.size());
    Push* const stack = m_pushStack.data();
    std::size_t depth = 0;
    // What the node at the end of the chain moved.
    int32_t moved = 0;
    if (delta > 0) {
        for (;;) {
            const int32_t x = line[index];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_RIGHT))
                break;
            const int32_t target = pos[x] + delta;
            if (index + 1 == line.size() || pos[line[index + 1]] >= target + width[x] + 1) {
                pos[x] = target;
                moved = delta;
                break;
            }
            const int32_t n = line[index + 1];
            const int32_t need = target + width[x] + 1 - pos[n];
            stack[depth++] = {x, delta, need};
            pos[x] = target;
            if (priority[n] >= placed)
                break;
            ++index;
            delta = need;
        }
    } else {
        for (;;) {
            const int32_t x = line[index];
            if (!(g.flags[x] & HMC_FLAG_SHIFT_LEFT))
                break;
            if (-delta > pos[x] - 1) {
                delta = 1 - pos[x];
                if (delta == 0)
                    break;
            }
            const int32_t target = pos[x] + delta;
            if (index == 0 || pos[line[index - 1]] + width[line[index - 1]] + 1 <= target) {
                pos[x] = target;
                moved = delta;
                break;
            }
            const int32_t n = line[index - 1];
            const int32_t need = target - pos[n] - width[n] - 1;
            stack[depth++] = {x, delta, need};
            pos[x] = target;
            if (priority[n] >= placed)
                break;
            --index;
            delta = need;
        }
    }
    // Each node waiting on the chain has moved as far as it asked; where its neighbour moved
    // less than it needed, it gives up the difference, or stays where it was if nothing is left.
    while (depth > 0) {
        const Push& push = stack[--depth];
        int32_t d = push.delta;
        if (moved != push.need) {
            d += moved - push.need;
            pos[push.node] += d - push.delta;
        }
        moved = d;
    }
    return moved;
}

void Alg_Sugiyama::PlaceLevel(int32_t lv, bool referenceAbove)
{
    Graph& g = m_g;
    const Graph::Line& line = g.levels[lv];
    // Highest priority first, ties in line order.
    m_sortKeys.clear();
    for (std::size_t q = 0; q < line.size(); ++q)
        m_sortKeys.push_back((static_cast<uint64_t>(~m_priority[line[q]]) << 32) | q);
    StableSortByHigh(m_sortKeys, m_sortSpare, m_sortBuckets);
    for (uint64_t key : m_sortKeys) {
        const std::size_t q = static_cast<uint32_t>(key);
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
}

void Alg_Sugiyama::PlaceHorizontally()
{
    if (m_pDoc->m_properties.m_nHorizontalPlacement <= 0)
        return;
    BuildGraph();
    Step(nullptr);
    Place();
    Step("place");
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
        for (const Graph::Line& line : g.levels)
            for (int32_t x : line) {
                if (g.obj[x])
                    g.obj[x]->m_scratch[2] = id;
                ++id;
            }
    }
    const int32_t L = static_cast<int32_t>(g.levels.size());
    // The node list's length less one; the dummies of a deferred layout are not in it yet.
    const uint32_t dummyPriority =
        static_cast<uint32_t>(m_bDeferred ? g.obj.size() : doc->m_nodeList.GetCount()) - 1;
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
    if (!m_bDeferred)
        WriteBack();
}
