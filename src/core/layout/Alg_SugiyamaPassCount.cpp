// SPDX-License-Identifier: GPL-3.0-or-later
// Crossings of each pass of crossing reduction, counted beside the next pass.
#include "layout/Alg_SugiyamaPassCount.h"

#include <algorithm>
#include <span>

// Counts a pass's crossings on a private copy of its orders, so the next pass can reorder the
// graph meanwhile. Begin fixes the offsets of each level in that copy; then Start and Settle
// alternate, and a settled copy can be taken before the next Start overwrites it.
void Alg_SugiyamaPassCounter::Begin(const Alg_SugiyamaGraph& g)
{
    m_task.Join();
    m_g = &g;
    m_pass = 0;
    const std::size_t levels = g.levels.size();
    m_lineAt.assign(levels + 1, 0);
    for (std::size_t lv = 0; lv < levels; ++lv)
        m_lineAt[lv + 1] = m_lineAt[lv] + g.levels[lv].size();
}

void Alg_SugiyamaPassCounter::Start(int32_t pass, bool inThread)
{
    const Alg_SugiyamaGraph& g = *m_g;
    const auto levelCount = static_cast<int32_t>(g.levels.size());
    // Sized on each call because TakeCounted may have swapped in a buffer of another size. The
    // previous count must be settled first, since it reads this buffer.
    m_counted.resize(m_lineAt[levelCount]);
    for (int32_t lv = 0; lv < levelCount; ++lv)
        std::copy(g.levels[lv].begin(), g.levels[lv].end(), m_counted.begin() + m_lineAt[lv]);
    m_pass = pass;
    m_task.Start([this, &g, pass, levelCount]() {
        Alg_SugiyamaGapCounter& c = *m_gaps;
        auto line = [&](int32_t lv) {
            return std::span<const int32_t>(m_counted.data() + m_lineAt[lv], m_lineAt[lv + 1] - m_lineAt[lv]);
        };
        // The segments do not change between passes, only the orders.
        if (pass == 1) {
            // Later passes reuse these flags, so pass 1 has to be counted first.
            c.gapMirrored.assign(static_cast<std::size_t>(std::max(levelCount - 1, 0)), 0);
            for (int32_t j = 0; j + 1 < levelCount; ++j)
                c.gapMirrored[j] = c.GapMirrored(g, line(j), line(j + 1));
        }
        uint32_t total = 0;
        for (int32_t j = 0; j + 1 < levelCount; ++j)
            total += static_cast<uint32_t>(c.CountGap(g, line(j), line(j + 1), c.gapMirrored[j] != 0));
        m_total = total;
    }, inThread);
}

std::pair<int32_t, uint32_t> Alg_SugiyamaPassCounter::Settle()
{
    m_task.Join();
    const int32_t pass = m_pass;
    // Clearing the pass makes a repeated Settle return 0, which tells the caller to ignore the
    // stale total.
    m_pass = 0;
    return {pass, m_total};
}
