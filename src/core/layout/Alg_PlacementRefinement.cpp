// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_PlacementRefinement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "layout/LayoutGraph.h"
#include "layout/PlacementSpacing.h"

namespace
{
// Passes over all levels, each going down and then up again.
constexpr int kMeanPasses = 6;
constexpr int kMedianPasses = 3;

// The median pass works in whole numbers: a node without neighbours keeps its place with this
// weight, far below any segment's.
constexpr int64_t kMedianScale = 1024;

bool IsDummy(const CLayoutGraph& g, int32_t v)
{
    return g.obj[static_cast<std::size_t>(v)] == nullptr;
}

int64_t SegmentWeight(const CLayoutGraph& g, int32_t a, int32_t b)
{
    return HM_SegmentWeight(g, a, b);
}

// Nodes of a level pooled at one place by the mean of their neighbours' targets.
struct MeanPool {
    double weight;
    double sum;  // Σ weight × target
    int32_t count;
};

// A target (relative to the level's first node) and its weight.
struct Target {
    int64_t at;
    int64_t weight;
};

// Nodes of a level pooled at one place: the weighted median of all their targets, kept with the
// lower half in a max-heap and the upper half in a min-heap so that pools merge cheaply.
class MedianPool
{
public:
    explicit MedianPool(int32_t first) : m_nFirst(first) {}
    int32_t First() const { return m_nFirst; }
    int32_t Count() const { return m_nCount; }
    // When the lower half holds exactly half the weight, every place between the two halves is
    // as short; the middle one draws a box centred over its two neighbours. A dummy keeps the
    // lower end, so that it lines up with one of its neighbours and its relation runs straight.
    int64_t Median() const
    {
        const int64_t low = m_low.front().at;
        if (m_bDummy || 2 * m_nLow != m_nLow + m_nHigh || m_high.empty())
            return low;
        const int64_t sum = low + m_high.front().at;
        return sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
    }

    void AddNode(bool dummy)
    {
        ++m_nCount;
        m_bDummy = m_bDummy || dummy;
    }
    void Add(Target t)
    {
        if (m_low.empty() || t.at <= m_low.front().at)
            Push(m_low, m_nLow, t, Lower);
        else
            Push(m_high, m_nHigh, t, Higher);
    }
    // Takes in the pool on its right; the larger heaps absorb the smaller.
    void Absorb(MedianPool&& right)
    {
        if (right.m_low.size() + right.m_high.size() > m_low.size() + m_high.size()) {
            std::swap(m_low, right.m_low);
            std::swap(m_high, right.m_high);
            std::swap(m_nLow, right.m_nLow);
            std::swap(m_nHigh, right.m_nHigh);
        }
        for (const Target& t : right.m_low)
            Add(t);
        for (const Target& t : right.m_high)
            Add(t);
        m_nCount += right.m_nCount;
        m_bDummy = m_bDummy || right.m_bDummy;
        Balance();
    }
    // Moves targets between the halves until the largest of the lower half is the weighted
    // median: the lower half holds at least half the weight, and less without its largest.
    void Balance()
    {
        const int64_t total = m_nLow + m_nHigh;
        while (2 * m_nLow < total) {
            const Target t = Pop(m_high, m_nHigh, Higher);
            Push(m_low, m_nLow, t, Lower);
        }
        while (2 * (m_nLow - m_low.front().weight) >= total) {
            const Target t = Pop(m_low, m_nLow, Lower);
            Push(m_high, m_nHigh, t, Higher);
        }
    }

private:
    static bool Lower(const Target& a, const Target& b) { return a.at < b.at; }
    static bool Higher(const Target& a, const Target& b) { return a.at > b.at; }
    template <class Order>
    static void Push(std::vector<Target>& heap, int64_t& weight, Target t, Order order)
    {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), order);
        weight += t.weight;
    }
    template <class Order>
    static Target Pop(std::vector<Target>& heap, int64_t& weight, Order order)
    {
        std::pop_heap(heap.begin(), heap.end(), order);
        const Target t = heap.back();
        heap.pop_back();
        weight -= t.weight;
        return t;
    }

    std::vector<Target> m_low, m_high;
    int64_t m_nLow = 0, m_nHigh = 0;
    int32_t m_nFirst;
    int32_t m_nCount = 0;
    bool m_bDummy = false;
};
}  // namespace

int64_t Alg_PlacementRefinement::WeightedLength(const CLayoutGraph& g)
{
    int64_t total = 0;
    for (std::size_t v = 0; v < g.NodeCount(); ++v)
        for (int32_t u : g.Down(static_cast<int32_t>(v)))
            total += SegmentWeight(g, static_cast<int32_t>(v), u) *
                     std::abs(static_cast<int64_t>(g.Centre(static_cast<int32_t>(v))) - g.Centre(u));
    return total;
}

void Alg_PlacementRefinement::Offsets(const CLayoutGraph& g, const std::vector<int32_t>& line)
{
    m_offset.resize(line.size());
    for (std::size_t k = 0; k < line.size(); ++k)
        m_offset[k] = k == 0 ? 0 : m_offset[k - 1] + HM_CentreSeparation(g, line[k - 1], line[k]);
}

void Alg_PlacementRefinement::PlaceLevelByMean(const CLayoutGraph& g, const std::vector<int32_t>& line)
{
    Offsets(g, line);
    std::vector<MeanPool> pools;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const int32_t v = line[k];
        double weight = 0, sum = 0;
        for (auto side : {g.Up(v), g.Down(v)})
            for (int32_t u : side) {
                const auto w = static_cast<double>(SegmentWeight(g, v, u));
                weight += w;
                sum += w * static_cast<double>(m_x[static_cast<std::size_t>(u)]);
            }
        if (weight == 0) {
            weight = 1.0 / kMedianScale;
            sum = weight * static_cast<double>(m_x[static_cast<std::size_t>(v)]);
        }
        // Relative to the level's first node, the spacing becomes a plain order.
        pools.push_back({weight, sum - weight * static_cast<double>(m_offset[k]), 1});
        while (pools.size() > 1) {
            const MeanPool& right = pools.back();
            MeanPool& left = pools[pools.size() - 2];
            if (left.sum * right.weight <= right.sum * left.weight)
                break;
            left.weight += right.weight;
            left.sum += right.sum;
            left.count += right.count;
            pools.pop_back();
        }
    }
    std::size_t k = 0;
    for (const MeanPool& pool : pools) {
        const auto at = static_cast<int64_t>(std::llround(pool.sum / pool.weight));
        for (int32_t i = 0; i < pool.count; ++i, ++k)
            m_x[static_cast<std::size_t>(line[k])] = at + m_offset[k];
    }
}

void Alg_PlacementRefinement::PlaceLevelByMedian(const CLayoutGraph& g, const std::vector<int32_t>& line)
{
    Offsets(g, line);
    std::vector<MedianPool> pools;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const int32_t v = line[k];
        MedianPool pool(static_cast<int32_t>(k));
        pool.AddNode(IsDummy(g, v));
        bool related = false;
        for (auto side : {g.Up(v), g.Down(v)})
            for (int32_t u : side) {
                pool.Add({m_x[static_cast<std::size_t>(u)] - m_offset[k], SegmentWeight(g, v, u) * kMedianScale});
                related = true;
            }
        if (!related)
            pool.Add({m_x[static_cast<std::size_t>(v)] - m_offset[k], 1});
        pool.Balance();
        pools.push_back(std::move(pool));
        while (pools.size() > 1 && pools[pools.size() - 2].Median() > pools.back().Median()) {
            MedianPool right = std::move(pools.back());
            pools.pop_back();
            pools.back().Absorb(std::move(right));
        }
    }
    for (const MedianPool& pool : pools)
        for (int32_t i = 0; i < pool.Count(); ++i) {
            const auto k = static_cast<std::size_t>(pool.First() + i);
            m_x[static_cast<std::size_t>(line[k])] = pool.Median() + m_offset[k];
        }
}

bool Alg_PlacementRefinement::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    const std::size_t n = g.NodeCount();
    if (n == 0)
        return true;
    const int64_t before = WeightedLength(g);
    m_x.resize(n);
    for (std::size_t v = 0; v < n; ++v)
        m_x[v] = g.Centre(static_cast<int32_t>(v));
    const int passes = kMeanPasses + kMedianPasses;
    for (int pass = 0; pass < passes; ++pass) {
        if (!progress.Step(pass, passes))
            return false;
        const bool byMean = pass < kMeanPasses;
        for (int direction = 0; direction < 2; ++direction)
            for (std::size_t i = 0; i < g.levels.size(); ++i) {
                const auto& line = g.levels[direction == 0 ? i : g.levels.size() - 1 - i];
                if (byMean)
                    PlaceLevelByMean(g, line);
                else
                    PlaceLevelByMedian(g, line);
            }
    }
    // The places found, moved so that the leftmost box starts at position 1.
    int64_t least = std::numeric_limits<int64_t>::max(), most = std::numeric_limits<int64_t>::min();
    for (std::size_t v = 0; v < n; ++v) {
        least = std::min(least, m_x[v] - g.width[v] / 2);
        most = std::max(most, m_x[v] - g.width[v] / 2 + g.width[v]);
    }
    if (most - least >= std::numeric_limits<int32_t>::max() / 2)
        return progress.Step(passes, passes);
    std::vector<int32_t> old = std::move(g.pos);
    g.pos.resize(n);
    for (std::size_t v = 0; v < n; ++v)
        g.pos[v] = static_cast<int32_t>(m_x[v] - g.width[v] / 2 - least + 1);
    if (WeightedLength(g) > before)
        g.pos = std::move(old);
    CloseEmptyColumns(g);
    return progress.Step(passes, passes);
}

// Parts of the drawing with no relation between them (or boxes pulled apart) leave columns
// that no level uses. Moving everything right of such a gap to the left keeps every level's
// order and spacing and only shortens the relations across it.
void Alg_PlacementRefinement::CloseEmptyColumns(CLayoutGraph& g)
{
    std::vector<std::pair<int32_t, int32_t>> spans;  // (first position, end) of every node
    spans.reserve(g.NodeCount());
    for (std::size_t v = 0; v < g.NodeCount(); ++v)
        spans.emplace_back(g.pos[v], g.pos[v] + g.width[v]);
    std::sort(spans.begin(), spans.end());
    // Left shift for each place where a gap ends: (place, how far everything from it moves).
    std::vector<std::pair<int32_t, int32_t>> shifts;
    int32_t end = std::numeric_limits<int32_t>::min(), shift = 0;
    for (const auto& [first, last] : spans) {
        if (end != std::numeric_limits<int32_t>::min() && first > end + 1) {
            shift += first - end - 1;
            shifts.emplace_back(first, shift);
        }
        end = std::max(end, last);
    }
    if (shifts.empty())
        return;
    for (int32_t& p : g.pos) {
        auto it = std::upper_bound(shifts.begin(), shifts.end(), std::make_pair(p, std::numeric_limits<int32_t>::max()));
        if (it != shifts.begin())
            p -= std::prev(it)->second;
    }
}

std::string Alg_PlacementRefinement::CheckResult(const CLayoutGraph& g) const
{
    return HM_CheckLevelSpacing(g);
}
