// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_MedianOrder.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>

#include "layout/GlobalSifting.h"
#include "layout/LayoutGraph.h"

namespace
{
// Sweeps per first order, and sweeps without a real gain after which it stops.
constexpr int kMaxSweeps = 24;
constexpr int kMaxIdle = 8;
// Rounds of sifting over all levels; each gains less than the one before.
constexpr int kMaxSiftRounds = 4;
// Rounds of global sifting; later ones gain little against the search that follows.
constexpr int kMaxGlobalRounds = 3;
// A search stage asks for a cancel this many times and stops after so many of them in a row
// without a gain.
constexpr int kSearchSlices = 32;
constexpr int kIdleSlices = 4;
// Levels on either side of a shuffled level that are sifted again with it.
constexpr std::size_t kReach = 1;
// Work (pairs of nodes compared, places looked at) by default: a floor, which small diagrams spend
// in some 50–100 ms (their crossings fall slowest, and a layout that fast is still instant), otherwise
// so much per segment.
constexpr int64_t kLeastBudget = 24'000'000;
constexpr int64_t kBudgetPerSegment = 6000;
// At most so much per crossing of the first order: a deep, narrow drawing with few crossings has
// little to find for much work.
constexpr int64_t kBudgetPerCrossing = 10000;

uint64_t NextRandom(uint64_t& state)
{
    // splitmix64: the same sequence on every platform, so the same input gives the same order.
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
}  // namespace

void Alg_MedianOrder::Renumber(const std::vector<int32_t>& line)
{
    for (std::size_t i = 0; i < line.size(); ++i)
        m_slot[static_cast<std::size_t>(line[i])] = static_cast<int32_t>(i);
}

uint64_t Alg_MedianOrder::CountAll(const CLayoutGraph& g)
{
    m_slot.resize(g.obj.size());
    for (const auto& line : g.levels)
        Renumber(line);
    uint64_t total = 0;
    for (std::size_t lv = 0; lv + 1 < g.levels.size(); ++lv)
        total += m_counter.Count(g, g.levels[lv], m_slot, g.levels[lv + 1].size());
    return total;
}

// Breadth-first from the strata without neighbours above (or below), level by level in the
// order the search reaches them: connected strata start out close to each other.
void Alg_MedianOrder::InitialOrder(CLayoutGraph& g, bool fromTop)
{
    for (auto& line : g.levels)
        line.clear();
    std::vector<uint8_t> seen(g.obj.size(), 0);
    std::deque<int32_t> queue;
    auto visit = [&](int32_t v) {
        if (seen[static_cast<std::size_t>(v)])
            return;
        seen[static_cast<std::size_t>(v)] = 1;
        g.levels[static_cast<std::size_t>(g.level[static_cast<std::size_t>(v)])].push_back(v);
        queue.push_back(v);
    };
    auto search = [&](int32_t s) {
        visit(s);
        while (!queue.empty()) {
            const int32_t v = queue.front();
            queue.pop_front();
            for (int32_t w : fromTop ? g.Down(v) : g.Up(v))
                visit(w);
            for (int32_t w : fromTop ? g.Up(v) : g.Down(v))
                visit(w);
        }
    };
    for (std::size_t v = 0; v < g.obj.size(); ++v)
        if ((fromTop ? g.Up(static_cast<int32_t>(v)) : g.Down(static_cast<int32_t>(v))).empty())
            search(static_cast<int32_t>(v));
    for (std::size_t v = 0; v < g.obj.size(); ++v)
        search(static_cast<int32_t>(v));
    for (const auto& line : g.levels)
        Renumber(line);
}

// Each node of a level moves to the weighted median of its neighbours on the level just
// ordered; a node without such neighbours keeps its place.
void Alg_MedianOrder::Sweep(CLayoutGraph& g, bool down)
{
    const std::size_t levels = g.levels.size();
    m_median.resize(g.obj.size());
    std::vector<int32_t> p;
    std::vector<int32_t> movable;
    for (std::size_t k = 1; k < levels; ++k) {
        const std::size_t lv = down ? k : levels - 1 - k;
        std::vector<int32_t>& line = g.levels[lv];
        movable.clear();
        for (int32_t v : line) {
            p.clear();
            for (int32_t w : down ? g.Up(v) : g.Down(v))
                p.push_back(m_slot[static_cast<std::size_t>(w)]);
            double m = -1.0;
            if (!p.empty()) {
                std::sort(p.begin(), p.end());
                const std::size_t n = p.size(), mid = n / 2;
                if (n % 2 == 1)
                    m = p[mid];
                else if (n == 2)
                    m = (p[0] + p[1]) / 2.0;
                else {
                    // Between the two middle ones, nearer the side whose neighbours lie closer.
                    const double left = p[mid - 1] - p[0];
                    const double right = p[n - 1] - p[mid];
                    m = left + right == 0 ? (p[mid - 1] + p[mid]) / 2.0
                                          : (p[mid - 1] * right + p[mid] * left) / (left + right);
                }
                movable.push_back(v);
            }
            m_median[static_cast<std::size_t>(v)] = m;
        }
        if (movable.size() < 2)
            continue;
        std::stable_sort(movable.begin(), movable.end(), [this](int32_t a, int32_t b) {
            return m_median[static_cast<std::size_t>(a)] < m_median[static_cast<std::size_t>(b)];
        });
        std::size_t next = 0;
        for (int32_t& v : line)
            if (m_median[static_cast<std::size_t>(v)] >= 0)
                v = movable[next++];
        Renumber(line);
    }
}

std::pair<uint64_t, uint64_t> Alg_MedianOrder::PairCrossings(const CLayoutGraph& g, int32_t v, int32_t w)
{
    uint64_t left = 0, right = 0;
    for (int side = 0; side < 2; ++side) {
        const auto a = side ? g.Up(v) : g.Down(v);
        const auto b = side ? g.Up(w) : g.Down(w);
        m_nWork += static_cast<int64_t>(a.size() * b.size()) + 1;
        for (int32_t x : a) {
            const int32_t px = m_slot[static_cast<std::size_t>(x)];
            for (int32_t y : b) {
                const int32_t py = m_slot[static_cast<std::size_t>(y)];
                left += px > py;
                right += px < py;
            }
        }
    }
    return {left, right};
}

uint64_t Alg_MedianOrder::TransposeLevel(CLayoutGraph& g, std::size_t lv, bool reverse)
{
    std::vector<int32_t>& line = g.levels[lv];
    uint64_t gain = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const int32_t v = line[i], w = line[i + 1];
        const auto [keep, swapped] = PairCrossings(g, v, w);
        if (keep == 0)
            continue;
        if (swapped < keep || (reverse && swapped == keep)) {
            std::swap(line[i], line[i + 1]);
            m_slot[static_cast<std::size_t>(v)] = static_cast<int32_t>(i + 1);
            m_slot[static_cast<std::size_t>(w)] = static_cast<int32_t>(i);
            gain += keep - swapped;
            m_candidate[lv] = 1;
            if (lv > 0)
                m_candidate[lv - 1] = 1;
            if (lv + 1 < m_candidate.size())
                m_candidate[lv + 1] = 1;
        }
    }
    return gain;
}

// Exchanges neighbours while that removes crossings; with `reverse` also on a tie, which lets
// the next sweep leave a plateau.
uint64_t Alg_MedianOrder::Transpose(CLayoutGraph& g, bool reverse, std::size_t from, std::size_t to)
{
    // Flags outside from … to are never read here: only the range is set, which keeps a call on
    // a few levels cheap in a deep drawing.
    m_candidate.resize(g.levels.size(), 0);
    std::fill(m_candidate.begin() + static_cast<std::ptrdiff_t>(from), m_candidate.begin() + static_cast<std::ptrdiff_t>(to), 1);
    uint64_t total = 0;
    for (;;) {
        uint64_t gain = 0;
        for (std::size_t lv = from; lv < to; ++lv)
            if (m_candidate[lv]) {
                m_candidate[lv] = 0;
                gain += TransposeLevel(g, lv, reverse);
            }
        total += gain;
        if (gain == 0)
            return total;
        // Ties are exchanged once only: otherwise two equal neighbours would swap for ever.
        reverse = false;
    }
}

int64_t Alg_MedianOrder::Sift(CLayoutGraph& g, std::size_t from, std::size_t to)
{
    int64_t gain = 0;
    std::vector<int32_t>& byDegree = m_byDegree;
    for (std::size_t lv = from; lv < to; ++lv) {
        std::vector<int32_t>& line = g.levels[lv];
        if (line.size() < 2)
            continue;
        byDegree = line;
        std::stable_sort(byDegree.begin(), byDegree.end(), [&g](int32_t a, int32_t b) {
            return g.Up(a).size() + g.Down(a).size() > g.Up(b).size() + g.Down(b).size();
        });
        for (int32_t v : byDegree) {
            if (g.Up(v).empty() && g.Down(v).empty())
                continue;
            const auto at = static_cast<std::size_t>(m_slot[static_cast<std::size_t>(v)]);
            // Crossings of v's segments with the others', relative to v at the front; the place
            // with the fewest wins, the current one on a tie.
            int64_t cost = 0, best = 0, current = 0;
            std::size_t bestAt = 0;
            for (std::size_t k = 0, p = 0; k < line.size(); ++k) {
                const int32_t w = line[k];
                if (w == v)
                    continue;
                if (p == at)
                    current = cost;
                const auto [vLeft, wLeft] = PairCrossings(g, v, w);
                cost += static_cast<int64_t>(wLeft) - static_cast<int64_t>(vLeft);
                ++p;
                if (cost < best) {
                    best = cost;
                    bestAt = p;
                }
            }
            if (at == line.size() - 1)
                current = cost;
            if (best >= current)
                continue;
            gain += current - best;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(at));
            line.insert(line.begin() + static_cast<std::ptrdiff_t>(bestAt), v);
            Renumber(line);
        }
    }
    return gain;
}

bool Alg_MedianOrder::Improve(CLayoutGraph& g, HM_LayoutProgress& progress, double start, double share)
{
    uint64_t best = CountAll(g);
    std::vector<std::vector<int32_t>> saved = g.levels;
    int idle = 0;
    for (int sweep = 0; sweep < kMaxSweeps && best > 0 && idle < kMaxIdle; ++sweep) {
        if (!progress.Step(start + share * sweep / kMaxSweeps, 1.0))
            return false;
        Sweep(g, sweep % 2 == 0);
        Transpose(g, sweep % 4 >= 2, 0, g.levels.size());
        const uint64_t now = CountAll(g);
        if (now < best) {
            // Gains below half a percent count as idle: they do not pay for the sweeps.
            idle = static_cast<double>(now) < 0.995 * static_cast<double>(best) ? 0 : idle + 1;
            best = now;
            saved = g.levels;
        } else {
            ++idle;
        }
    }
    g.levels = std::move(saved);
    CountAll(g);
    m_nCrossings = best;
    return true;
}

uint64_t Alg_MedianOrder::GapCrossings(const CLayoutGraph& g, std::size_t from, std::size_t to)
{
    uint64_t total = 0;
    for (std::size_t lv = from; lv < to && lv + 1 < g.levels.size(); ++lv) {
        total += m_counter.Count(g, g.levels[lv], m_slot, g.levels[lv + 1].size());
        m_nWork += static_cast<int64_t>(g.levels[lv].size());
    }
    return total;
}

int64_t Alg_MedianOrder::SiftAround(CLayoutGraph& g, std::size_t from, std::size_t to)
{
    int64_t gain = 0;
    for (int round = 0; round < kMaxSiftRounds; ++round) {
        const int64_t step = Sift(g, from, to);
        if (step == 0)
            break;
        gain += step + static_cast<int64_t>(Transpose(g, false, from, to));
    }
    return gain;
}

int64_t Alg_MedianOrder::Perturb(CLayoutGraph& g, std::size_t lv, uint64_t& random)
{
    const std::size_t levels = g.levels.size();
    const std::size_t from = lv >= kReach ? lv - kReach : 0, to = std::min(levels, lv + kReach + 1);
    const std::size_t gapsFrom = from > 0 ? from - 1 : 0;
    ++m_nWork;  // a try costs something even between empty levels
    const uint64_t before = GapCrossings(g, gapsFrom, to);
    // Nothing to gain, and a drift over orders without crossings would only spoil the placement.
    if (before == 0)
        return 0;
    m_saved.assign(g.levels.begin() + static_cast<std::ptrdiff_t>(from),
                   g.levels.begin() + static_cast<std::ptrdiff_t>(to));
    std::vector<int32_t>& line = g.levels[lv];
    for (std::size_t i = line.size(); i > 1; --i)
        std::swap(line[i - 1], line[NextRandom(random) % i]);
    Renumber(line);
    SiftAround(g, from, to);
    const uint64_t after = GapCrossings(g, gapsFrom, to);
    if (after <= before)
        return static_cast<int64_t>(before - after);
    for (std::size_t k = from; k < to; ++k) {
        g.levels[k] = std::move(m_saved[k - from]);
        Renumber(g.levels[k]);
    }
    return 0;
}

bool Alg_MedianOrder::InSlices(HM_LayoutProgress& progress, int64_t until, const std::function<int64_t(int64_t)>& step)
{
    const int64_t from = m_nWork;
    int idle = 0;
    for (int slice = 1; slice <= kSearchSlices && m_nWork < until && idle < kIdleSlices; ++slice) {
        const double done = static_cast<double>(m_nWork - m_nSearchFrom) /
                            static_cast<double>(std::max<int64_t>(1, m_nBudgetEnd - m_nSearchFrom));
        if (!progress.Step(0.3 + 0.7 * done, 1))
            return false;
        idle = step(from + (until - from) * slice / kSearchSlices) > 0 ? 0 : idle + 1;
    }
    return true;
}

bool Alg_MedianOrder::Run(CLayoutGraph& g, HM_LayoutProgress& progress)
{
    m_slot.assign(g.obj.size(), 0);
    m_nWork = 0;
    uint64_t best = 0;
    bool have = false;
    // From the top, from the bottom, and from the drawing before when there was one.
    const int starts = g.oldCentre.empty() ? 2 : 3;
    for (int start = 0; start < starts; ++start) {
        if (start < 2) {
            InitialOrder(g, start == 0);
        } else {
            std::vector<int64_t> x;
            g.OldCentres(x);
            g.SortLevelsBy(x);
            for (const auto& line : g.levels)
                Renumber(line);
        }
        if (!Improve(g, progress, 0.3 * start / starts, 0.3 / starts))
            return false;
        if (!have || m_nCrossings < best) {
            best = m_nCrossings;
            m_best = g.levels;
            have = true;
        }
    }
    g.levels = std::move(m_best);
    m_best.clear();
    CountAll(g);  // every slot from the order kept
    if (!progress.Step(0.3, 1))
        return false;
    if (best == 0) {
        m_nCrossings = 0;
        return true;
    }
    // The budget is for what follows; the first orders take what they take.
    m_nSearchFrom = m_nWork;
    m_nBudgetEnd = m_nWork + (m_nBudget > 0 ? m_nBudget : DefaultBudget(g, best));
    // Whole dummy chains moved at once: a few rounds over every block.
    CGlobalSifting global;
    global.Begin(g);
    global.Sift(g, kMaxGlobalRounds, m_nWork, m_nBudgetEnd);
    // Then the strata of one level after another shuffled and sifted again with the blocks they
    // pull along, each try kept when it crosses no more, so that the search also drifts over
    // plateaus; it stops early once it finds nothing, and leaves the rest of the budget to the
    // same search level by level below.
    uint64_t random = 0x9e3779b97f4a7c15ull ^ g.obj.size();
    if (!InSlices(progress, m_nBudgetEnd,
                  [&](int64_t limit) { return global.Search(g, m_nWork, limit, random, NextRandom); }))
        return false;
    global.Write(g);
    CountAll(g);
    // Every node over its level: dummy chains may now cross where that saves crossings. Then the
    // search level by level, each shuffled level sifted again with its neighbours.
    SiftAround(g, 0, g.levels.size());
    if (!InSlices(progress, m_nBudgetEnd, [&](int64_t limit) {
            int64_t gain = 0;
            while (m_nWork < limit)
                gain += Perturb(g, NextRandom(random) % g.levels.size(), random);
            return gain;
        }))
        return false;
    m_nCrossings = CountAll(g);
    return !progress.Cancelled();
}

int64_t Alg_MedianOrder::DefaultBudget(const CLayoutGraph& g, uint64_t crossings)
{
    const int64_t bySize = std::max<int64_t>(kLeastBudget, kBudgetPerSegment * static_cast<int64_t>(g.down.size()));
    return std::min<int64_t>(bySize, kBudgetPerCrossing * static_cast<int64_t>(std::min<uint64_t>(crossings, 1u << 30)));
}

std::string Alg_MedianOrder::CheckResult(const CLayoutGraph& g) const
{
    std::vector<uint8_t> seen(g.obj.size(), 0);
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t v : g.levels[lv]) {
            const auto i = static_cast<std::size_t>(v);
            if (i >= g.obj.size() || seen[i]++ || g.level[i] != static_cast<int32_t>(lv))
                return "level " + std::to_string(lv) + " holds a node it should not";
        }
    for (uint8_t s : seen)
        if (!s)
            return "a node lies in no level";
    // Every pair of segments of a gap, where the gaps are small enough.
    std::vector<int32_t> slot(g.obj.size(), 0);
    for (const auto& line : g.levels)
        for (std::size_t i = 0; i < line.size(); ++i)
            slot[static_cast<std::size_t>(line[i])] = static_cast<int32_t>(i);
    uint64_t total = 0;
    std::vector<std::pair<int32_t, int32_t>> seg;
    for (std::size_t lv = 0; lv + 1 < g.levels.size(); ++lv) {
        seg.clear();
        for (int32_t u : g.levels[lv])
            for (int32_t w : g.Down(u))
                seg.push_back({slot[static_cast<std::size_t>(u)], slot[static_cast<std::size_t>(w)]});
        if (seg.size() > 3000)
            return {};
        for (std::size_t a = 0; a < seg.size(); ++a)
            for (std::size_t b = a + 1; b < seg.size(); ++b)
                if ((seg[a].first < seg[b].first && seg[a].second > seg[b].second) ||
                    (seg[a].first > seg[b].first && seg[a].second < seg[b].second))
                    ++total;
    }
    return total == m_nCrossings ? std::string()
                                 : "the crossing count is " + std::to_string(m_nCrossings) +
                                       " but the segments cross " + std::to_string(total) + " times";
}
