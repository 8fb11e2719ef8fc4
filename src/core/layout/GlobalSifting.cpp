// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/GlobalSifting.h"

#include <algorithm>

#include "layout/LayoutGraph.h"

namespace
{
// Room between two ranks, so that a moved block nearly always finds a free rank between its
// new neighbours; when it does not, every rank is given out again.
constexpr int64_t kSpacing = int64_t{1} << 32;
// Work counted for a place looked at: about what comparing two nodes' segments costs ten times.
constexpr int64_t kWorkPerPlace = 10;
}  // namespace

// Ranks are doubled so that an odd key fits strictly between two of them: with b at rank 5, b's
// own nodes get 10, a's nodes get 9 and a block at rank 4 gets 8. The stored rank of a is not
// read, so a can be tried beside b without being moved there.
int64_t CGlobalSifting::Key(int32_t node, int32_t a, int32_t b) const
{
    const int32_t of = m_blockOf[static_cast<std::size_t>(node)];
    return of == a ? 2 * m_rank[static_cast<std::size_t>(b)] - 1 : 2 * m_rank[static_cast<std::size_t>(of)];
}

void CGlobalSifting::GapEnds(const CLayoutGraph& g, int32_t of, int32_t a, int32_t b, bool above, int32_t level,
                             std::vector<int64_t>& out) const
{
    out.clear();
    const auto i = static_cast<std::size_t>(of);
    // A block that ends on this level reaches the next one through the segments of its end node,
    // which may be none or many. Otherwise its chain goes on, and the single end is its own next
    // node.
    if (above ? m_top[i] == level : m_bottom[i] == level) {
        const int32_t v = NodeAt(of, level);
        for (int32_t w : above ? g.Up(v) : g.Down(v))
            out.push_back(Key(w, a, b));
    } else {
        out.push_back(Key(NodeAt(of, above ? level - 1 : level + 1), a, b));
    }
}

int64_t CGlobalSifting::SwapChange(const CLayoutGraph& g, int32_t a, int32_t b) const
{
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    const int32_t first = std::max(m_top[ia], m_top[ib]), last = std::min(m_bottom[ia], m_bottom[ib]);
    int64_t change = 0;
    // Between the levels both share, every segment of each joins two of its own nodes and keeps
    // its crossings; only the gaps just outside change.
    auto gap = [&](bool above, int32_t level) {
        GapEnds(g, a, a, b, above, level, m_endsA);
        GapEnds(g, b, a, b, above, level, m_endsB);
        // With a on the left, two segments cross when a's end lies right of b's; once exchanged,
        // they cross when it lies left. Equal keys mean a common end and count nothing. For a's
        // ends 2 and 8 against b's end 4, the sum is +1 - 1 = 0.
        for (int64_t x : m_endsA)
            for (int64_t y : m_endsB)
                change += (x < y) - (x > y);
    };
    if (first > 0)
        gap(true, first);
    if (static_cast<std::size_t>(last) + 1 < m_line.size())
        gap(false, last);
    return change;
}

// Gives what SwapChange would for a block of one level, but SiftBlock reads the ends of a once
// instead of once for each candidate. None of the ends can belong to a, which lies on `level`
// alone, so the plain doubled rank serves as key and the special case of Key drops out.
int64_t CGlobalSifting::SwapChangeSingle(const CLayoutGraph& g, int32_t level, int32_t b) const
{
    const auto ib = static_cast<std::size_t>(b);
    int64_t change = 0;
    auto count = [&](const std::vector<int64_t>& ends, int64_t y) {
        for (int64_t x : ends)
            change += (x < y) - (x > y);
    };
    auto keyOf = [this](int32_t w) {
        return 2 * m_rank[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(w)])];
    };
    if (!m_upA.empty()) {
        if (m_top[ib] == level)
            for (int32_t w : g.Up(NodeAt(b, level)))
                count(m_upA, keyOf(w));
        else
            count(m_upA, 2 * m_rank[ib]);
    }
    if (!m_downA.empty()) {
        if (m_bottom[ib] == level)
            for (int32_t w : g.Down(NodeAt(b, level)))
                count(m_downA, keyOf(w));
        else
            count(m_downA, 2 * m_rank[ib]);
    }
    return change;
}

// Spreads the ranks kSpacing apart in the order they already have. Equal ranks become distinct, by
// block index: 7, 7 and 9 turn into 0, 1 and 2 times kSpacing. No level's order changes, so m_line
// stays valid, but ranks saved in m_log do not, which is why this must not run during a try of
// Search.
void CGlobalSifting::Renumber()
{
    std::vector<int32_t> byRank(m_rank.size());
    for (std::size_t b = 0; b < byRank.size(); ++b)
        byRank[b] = static_cast<int32_t>(b);
    std::stable_sort(byRank.begin(), byRank.end(), [this](int32_t x, int32_t y) {
        return m_rank[static_cast<std::size_t>(x)] < m_rank[static_cast<std::size_t>(y)];
    });
    for (std::size_t k = 0; k < byRank.size(); ++k)
        m_rank[static_cast<std::size_t>(byRank[k])] = static_cast<int64_t>(k) * kSpacing;
}

void CGlobalSifting::Start(const CLayoutGraph& g)
{
    const std::size_t n = g.NodeCount();
    m_blockOf.assign(n, -1);
    m_top.clear();
    m_bottom.clear();
    m_nodeBegin.assign(1, 0);
    m_nodes.clear();
    auto add = [&](int32_t first, int32_t last) {
        m_top.push_back(first);
        m_bottom.push_back(last);
        // The end of this block is also the beginning of the next, so a block's nodes must be in
        // m_nodes before add is called.
        m_nodeBegin.push_back(static_cast<uint32_t>(m_nodes.size()));
    };
    for (std::size_t v = 0; v < g.strataCount; ++v) {
        m_blockOf[v] = static_cast<int32_t>(m_top.size());
        m_nodes.push_back(static_cast<int32_t>(v));
        add(g.level[v], g.level[v]);
    }
    for (std::size_t j = 0; j + 1 < g.routeBegin.size(); ++j) {
        const uint32_t from = g.routeBegin[j], to = g.routeBegin[j + 1];
        if (from == to)
            continue;
        for (uint32_t k = from; k < to; ++k) {
            m_blockOf[static_cast<std::size_t>(g.routeNode[k])] = static_cast<int32_t>(m_top.size());
            m_nodes.push_back(g.routeNode[k]);
        }
        add(g.level[static_cast<std::size_t>(g.routeNode[from])], g.level[static_cast<std::size_t>(g.routeNode[to - 1])]);
    }
    for (std::size_t v = 0; v < n; ++v)
        if (m_blockOf[v] < 0) {
            m_blockOf[v] = static_cast<int32_t>(m_top.size());
            m_nodes.push_back(static_cast<int32_t>(v));
            add(g.level[v], g.level[v]);
        }

    // Blocks in the order of a merge of all levels: a block goes next once it leads every level
    // it lies on. When none does, dummy chains that cross hold each other up, and the one that
    // leads the most of its levels goes next.
    const std::size_t blocks = m_top.size(), levels = g.levels.size();
    std::vector<uint32_t> head(levels, 0);
    std::vector<int32_t> leading(blocks, 0);
    std::vector<uint8_t> placed(blocks, 0);
    std::vector<int32_t> ready;
    // Moves the head of one level past blocks already placed and credits the block found there. It
    // runs once for each new head, so a block gets one credit for each level it leads and becomes
    // ready when the credits equal its height, 3 for levels 2 to 4.
    auto lead = [&](std::size_t lv) {
        const std::vector<int32_t>& line = g.levels[lv];
        while (head[lv] < line.size() && placed[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(line[head[lv]])])])
            ++head[lv];
        if (head[lv] == line.size())
            return;
        const int32_t b = m_blockOf[static_cast<std::size_t>(line[head[lv]])];
        const auto i = static_cast<std::size_t>(b);
        if (++leading[i] == m_bottom[i] - m_top[i] + 1)
            ready.push_back(b);
    };
    for (std::size_t lv = 0; lv < levels; ++lv)
        lead(lv);
    m_rank.assign(blocks, 0);
    for (std::size_t next = 0; next < blocks; ++next) {
        int32_t b = -1;
        if (!ready.empty()) {
            b = ready.back();
            ready.pop_back();
        } else {
            // Counts the levels on which each head block still has another in front. A chain that
            // leads 3 of its 4 levels has 1 behind and goes before one that leads 1 of 3. Some
            // block is still unplaced here, so a head exists and b gets set.
            int32_t fewest = INT32_MAX;
            for (std::size_t lv = 0; lv < levels; ++lv) {
                if (head[lv] == g.levels[lv].size())
                    continue;
                const int32_t c = m_blockOf[static_cast<std::size_t>(g.levels[lv][head[lv]])];
                const auto i = static_cast<std::size_t>(c);
                const int32_t behind = m_bottom[i] - m_top[i] + 1 - leading[i];
                if (behind < fewest) {
                    fewest = behind;
                    b = c;
                }
            }
        }
        const auto i = static_cast<std::size_t>(b);
        placed[i] = 1;
        m_rank[i] = static_cast<int64_t>(next) * kSpacing;
        for (int32_t lv = m_top[i]; lv <= m_bottom[i]; ++lv) {
            const auto l = static_cast<std::size_t>(lv);
            // A block placed out of turn may still stand behind others on some levels. Those heads
            // stay where they are, and lead skips the block once it is reached.
            if (head[l] < g.levels[l].size() && m_blockOf[static_cast<std::size_t>(g.levels[l][head[l]])] == b) {
                ++head[l];
                lead(l);
            }
        }
    }
    m_line.assign(levels, {});
    for (std::size_t lv = 0; lv < levels; ++lv) {
        for (int32_t v : g.levels[lv])
            m_line[lv].push_back(m_blockOf[static_cast<std::size_t>(v)]);
        // A block placed out of turn can have a rank that disagrees with g.levels, so each line is
        // put into rank order, which the binary searches in SiftBlock rely on.
        std::sort(m_line[lv].begin(), m_line[lv].end(), [this](int32_t x, int32_t y) {
            return m_rank[static_cast<std::size_t>(x)] < m_rank[static_cast<std::size_t>(y)];
        });
    }
}

int64_t CGlobalSifting::SiftBlock(const CLayoutGraph& g, int32_t a, int64_t& work)
{
    const auto ia = static_cast<std::size_t>(a);
    auto byRank = [this](int32_t x, int32_t y) {
        return m_rank[static_cast<std::size_t>(x)] < m_rank[static_cast<std::size_t>(y)];
    };
    // Every other block on a's levels, by rank; two of them of equal rank (they share no level)
    // would leave no place between them, so the ranks are given out again first.
    for (;;) {
        m_candidates.clear();
        for (int32_t lv = m_top[ia]; lv <= m_bottom[ia]; ++lv)
            for (int32_t b : m_line[static_cast<std::size_t>(lv)])
                if (b != a)
                    m_candidates.push_back(b);
        if (m_top[ia] == m_bottom[ia])
            break;
        std::sort(m_candidates.begin(), m_candidates.end(), byRank);
        // Copies of a block from several levels are sure to lie side by side only if no other
        // block has its rank. Where one does, the tie is found next and the list is not used.
        m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
        bool tie = false;
        for (std::size_t k = 1; k < m_candidates.size() && !tie; ++k)
            tie = m_rank[static_cast<std::size_t>(m_candidates[k - 1])] == m_rank[static_cast<std::size_t>(m_candidates[k])];
        if (!tie)
            break;
        if (m_bLogging) {
            m_bRenumber = true;
            return 0;
        }
        Renumber();
    }
    const std::size_t n = m_candidates.size();
    if (n == 0)
        return 0;
    work += kWorkPerPlace * static_cast<int64_t>(n);
    // A stratum's own segment ends stay where they are while it moves: their keys once.
    const bool single = m_top[ia] == m_bottom[ia];
    if (single) {
        const int32_t v = NodeAt(a, m_top[ia]);
        m_upA.clear();
        m_downA.clear();
        for (int32_t w : g.Up(v))
            m_upA.push_back(2 * m_rank[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(w)])]);
        for (int32_t w : g.Down(v))
            m_downA.push_back(2 * m_rank[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(w)])]);
    }
    // a taken to the front, then moved right past one block after another.
    const std::size_t at = static_cast<std::size_t>(
        std::lower_bound(m_candidates.begin(), m_candidates.end(), a, byRank) - m_candidates.begin());
    // Place k lies just before candidate k, and costs are relative to the front, so they may be
    // negative. With swap changes +2, -3 and +1 the costs are 0, 2, -1 and 0; a block now at place
    // 1 goes to place 2 and gains 3.
    int64_t cost = 0, current = 0, best = INT64_MAX;
    std::size_t bestAt = at;
    for (std::size_t k = 0; k <= n; ++k) {
        if (k == at)
            current = cost;
        if (cost < best) {
            best = cost;
            bestAt = k;
        }
        if (k < n)
            cost += single ? SwapChangeSingle(g, m_top[ia], m_candidates[k]) : SwapChange(g, a, m_candidates[k]);
    }
    // Only a real gain moves the block. Equally good places are left alone, so the rounds of Sift
    // cannot move blocks back and forth without end.
    if (best >= current)
        return 0;
    const int64_t oldRank = m_rank[ia];
    auto rankOf = [this](std::size_t k) { return m_rank[static_cast<std::size_t>(m_candidates[k])]; };
    for (;;) {
        if (bestAt == 0) {
            // A rank outside the candidates may coincide with that of a block on other levels. The
            // tie check above settles this when a chain that meets both is sifted.
            m_rank[ia] = rankOf(0) - kSpacing;
            break;
        }
        if (bestAt == n) {
            m_rank[ia] = rankOf(n - 1) + kSpacing;
            break;
        }
        // Two apart is the least that leaves a whole number between lo and hi. Renumber keeps the
        // order of the candidates, so bestAt still names the same place and the next pass finds
        // room.
        const int64_t lo = rankOf(bestAt - 1), hi = rankOf(bestAt);
        if (hi - lo >= 2) {
            // Off the middle by an amount of the block's own: two blocks on different levels put
            // between the same two neighbours would otherwise share a rank, and a dummy chain
            // over both levels could not go between them.
            const int64_t span = hi - lo;
            // The jitter lies between -span/8 and just under span/8, so the rank stays strictly
            // inside: a span of 16 gives -2 to 1, hence lo + 6 to lo + 9. Below 16 the plain
            // middle is used, lo + 1 for a span of 2.
            const int64_t jitter =
                span >= 16 ? static_cast<int64_t>((static_cast<uint64_t>(a) * 2654435761u) % static_cast<uint64_t>(span / 4)) - span / 8
                           : 0;
            m_rank[ia] = lo + span / 2 + jitter;
            break;
        }
        if (m_bLogging) {
            // Undoing a try needs the ranks it started from: the move waits for the next try.
            m_bRenumber = true;
            return 0;
        }
        Renumber();
    }
    if (m_bLogging)
        m_log.push_back({a, oldRank});
    for (int32_t lv = m_top[ia]; lv <= m_bottom[ia]; ++lv) {
        std::vector<int32_t>& line = m_line[static_cast<std::size_t>(lv)];
        // Looked up by value, because the rank of a has already changed and the line is not in
        // order again until a is taken out.
        line.erase(std::find(line.begin(), line.end(), a));
        line.insert(std::upper_bound(line.begin(), line.end(), a, byRank), a);
    }
    return current - best;
}

void CGlobalSifting::Begin(const CLayoutGraph& g)
{
    Start(g);
    m_order.resize(m_top.size());
    std::vector<std::size_t> degree(m_top.size());
    for (std::size_t b = 0; b < m_order.size(); ++b) {
        m_order[b] = static_cast<int32_t>(b);
        // Only segments that leave the block at its top and bottom count, so the dummy chain of a
        // routed relation has degree two however long it is. The stable sort keeps blocks of equal
        // degree in the order Start made them.
        degree[b] = g.Up(NodeAt(static_cast<int32_t>(b), m_top[b])).size() +
                    g.Down(NodeAt(static_cast<int32_t>(b), m_bottom[b])).size();
    }
    std::stable_sort(m_order.begin(), m_order.end(), [&](int32_t x, int32_t y) {
        return degree[static_cast<std::size_t>(x)] > degree[static_cast<std::size_t>(y)];
    });
}

int64_t CGlobalSifting::Sift(const CLayoutGraph& g, int rounds, int64_t& work, int64_t budget)
{
    int64_t total = 0;
    for (int round = 0; round < rounds && work < budget; ++round) {
        int64_t gain = 0;
        for (int32_t b : m_order) {
            if (work >= budget)
                break;
            gain += SiftBlock(g, b, work);
        }
        total += gain;
        // A round without gain has moved no block, so another would find the same places.
        if (gain == 0)
            break;
    }
    return total;
}

// Counts by position in the line, not by rank: m_slot gets the index of each node on the lower
// level, and m_upper lists the upper one in order. Search must have sized m_slot first. Entries
// left over from other levels are not read, since segments join neighbouring levels.
uint64_t CGlobalSifting::LevelCrossings(const CLayoutGraph& g, int32_t level)
{
    uint64_t total = 0;
    const auto lv = static_cast<std::size_t>(level);
    auto gap = [&](std::size_t upper) {
        const std::vector<int32_t>& below = m_line[upper + 1];
        for (std::size_t k = 0; k < below.size(); ++k)
            m_slot[static_cast<std::size_t>(NodeAt(below[k], static_cast<int32_t>(upper + 1)))] = static_cast<int32_t>(k);
        m_upper.clear();
        for (int32_t b : m_line[upper])
            m_upper.push_back(NodeAt(b, static_cast<int32_t>(upper)));
        total += m_counter.Count(g, m_upper, m_slot, below.size());
    };
    if (lv > 0)
        gap(lv - 1);
    if (lv + 1 < m_line.size())
        gap(lv);
    return total;
}

int64_t CGlobalSifting::Search(const CLayoutGraph& g, int64_t& work, int64_t budget, uint64_t& random,
                               uint64_t (*next)(uint64_t&))
{
    m_slot.assign(g.NodeCount(), 0);
    std::vector<uint8_t> queued(m_top.size(), 0), touched(m_line.size(), 0);
    std::vector<int32_t> queue, strata, touchedLevels;
    std::vector<int64_t> ranks;
    int64_t total = 0;
    auto byRank = [this](int32_t x, int32_t y) {
        return m_rank[static_cast<std::size_t>(x)] < m_rank[static_cast<std::size_t>(y)];
    };
    while (work < budget && !m_line.empty()) {
        // No try is open here, so ranks can be given out again without spoiling an undo.
        if (m_bRenumber) {
            Renumber();
            m_bRenumber = false;
        }
        const auto lv = static_cast<int32_t>(next(random) % m_line.size());
        const auto l = static_cast<std::size_t>(lv);
        // The strata of one level shuffled among the places they hold; dummy chains stay.
        strata.clear();
        ranks.clear();
        for (int32_t b : m_line[l])
            if (m_top[static_cast<std::size_t>(b)] == m_bottom[static_cast<std::size_t>(b)]) {
                strata.push_back(b);
                ranks.push_back(m_rank[static_cast<std::size_t>(b)]);
            }
        // The added 1 makes even an empty level cost work, so the loop comes to an end.
        work += static_cast<int64_t>(m_line[l].size()) + 1;
        if (strata.size() < 2)
            continue;
        const uint64_t before = LevelCrossings(g, lv);
        if (before == 0)
            continue;
        m_bLogging = true;
        m_log.clear();
        for (int32_t b : strata)
            m_log.push_back({b, m_rank[static_cast<std::size_t>(b)]});
        for (std::size_t i = strata.size(); i > 1; --i)
            std::swap(strata[i - 1], strata[next(random) % i]);
        // The strata exchange only the ranks they already held, so ranks on the level stay
        // distinct and the chains keep their places. Only the two gaps beside this level change,
        // which is why LevelCrossings is enough to measure the shuffle.
        for (std::size_t k = 0; k < strata.size(); ++k)
            m_rank[static_cast<std::size_t>(strata[k])] = ranks[k];
        std::sort(m_line[l].begin(), m_line[l].end(), byRank);
        // Positive means worse. With 10 crossings before and 14 after the shuffle, change is 4;
        // sifts that gain 5 bring it to -1, and total then grows by 1.
        int64_t change = static_cast<int64_t>(LevelCrossings(g, lv)) - static_cast<int64_t>(before);
        work += 2 * static_cast<int64_t>(m_line[l].size());
        // Sifted again: the shuffled strata, then whatever is joined to a block that moved (once
        // more when it moved after its own sift), up to a few times as many sifts as strata.
        queue.assign(strata.begin(), strata.end());
        for (int32_t b : queue)
            queued[static_cast<std::size_t>(b)] = 1;
        const std::size_t most = 4 * strata.size() + 16;
        // The queue grows while it is walked, so it goes by index. With 3 strata at most 28 sifts
        // are made.
        for (std::size_t k = 0; k < queue.size() && k < most; ++k) {
            const int32_t b = queue[k];
            queued[static_cast<std::size_t>(b)] = 0;
            const std::size_t logged = m_log.size();
            change -= SiftBlock(g, b, work);
            // While logging, SiftBlock adds an entry exactly when it moves the block, so an
            // unchanged log means that its neighbours need no new sift.
            if (m_log.size() == logged)
                continue;
            const auto i = static_cast<std::size_t>(b);
            for (int32_t w : g.Up(NodeAt(b, m_top[i])))
                if (!queued[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(w)])]++)
                    queue.push_back(m_blockOf[static_cast<std::size_t>(w)]);
            for (int32_t w : g.Down(NodeAt(b, m_bottom[i])))
                if (!queued[static_cast<std::size_t>(m_blockOf[static_cast<std::size_t>(w)])]++)
                    queue.push_back(m_blockOf[static_cast<std::size_t>(w)]);
        }
        // Blocks still waiting when the limit was reached keep their flag, which would stop them
        // from being queued in a later try.
        for (int32_t b : queue)
            queued[static_cast<std::size_t>(b)] = 0;
        m_bLogging = false;
        // Ties are kept, so the search can drift among orders with the same count.
        if (change <= 0) {
            total -= change;
            continue;
        }
        // Worse: every rank back as it was, and the levels of the blocks that moved re-sorted.
        touchedLevels.clear();
        // Walked backwards because a block may be logged several times: with rank 3 logged first
        // and rank 7 later, 3 is written last and stands.
        for (auto it = m_log.rbegin(); it != m_log.rend(); ++it) {
            const auto i = static_cast<std::size_t>(it->first);
            m_rank[i] = it->second;
            for (int32_t t = m_top[i]; t <= m_bottom[i]; ++t)
                if (!touched[static_cast<std::size_t>(t)]++)
                    touchedLevels.push_back(t);
        }
        for (int32_t t : touchedLevels) {
            std::sort(m_line[static_cast<std::size_t>(t)].begin(), m_line[static_cast<std::size_t>(t)].end(), byRank);
            touched[static_cast<std::size_t>(t)] = 0;
            work += static_cast<int64_t>(m_line[static_cast<std::size_t>(t)].size());
        }
    }
    return total;
}

// Needs the graph that Begin read: each level gets back the same nodes, only in a new order.
void CGlobalSifting::Write(CLayoutGraph& g) const
{
    for (std::size_t lv = 0; lv < m_line.size(); ++lv) {
        std::vector<int32_t>& out = g.levels[lv];
        out.clear();
        for (int32_t b : m_line[lv])
            out.push_back(NodeAt(b, static_cast<int32_t>(lv)));
    }
}

int64_t CGlobalSifting::Run(CLayoutGraph& g, int rounds, int64_t& work, int64_t budget)
{
    Begin(g);
    const int64_t gain = Sift(g, rounds, work, budget);
    Write(g);
    return gain;
}
