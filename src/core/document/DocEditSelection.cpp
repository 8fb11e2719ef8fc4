// SPDX-License-Identifier: GPL-3.0-or-later
// Edits of many strata at once, each one undo step: a selection moved by the same number of
// levels and positions, a selection deleted.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "document/CHarrisMatrixDoc.h"
#include "undo/HM_Transaction.h"

bool CHarrisMatrixDoc::MoveStrata(std::vector<HMCStratum*> strata, int32_t levels, int32_t positions)
{
    if (strata.empty() || (levels == 0 && positions == 0))
        return false;
    // The stratum in front goes first, so that none lands on a place another one still holds:
    // moving right the rightmost, moving down the lowest.
    std::sort(strata.begin(), strata.end(), [&](const HMCStratum* a, const HMCStratum* b) {
        if (a->m_nLevel != b->m_nLevel && levels != 0)
            return levels > 0 ? a->m_nLevel > b->m_nLevel : a->m_nLevel < b->m_nLevel;
        if (a->m_nPosition != b->m_nPosition)
            return positions > 0 ? a->m_nPosition > b->m_nPosition : a->m_nPosition < b->m_nPosition;
        return a->m_nLevel < b->m_nLevel;
    });
    // Each goes to its own place plus the offset, whatever a move before it pushed aside.
    std::vector<std::pair<int64_t, int64_t>> targets;
    targets.reserve(strata.size());
    for (const HMCStratum* s : strata)
        targets.emplace_back(int64_t{s->m_nLevel} + levels, int64_t{s->m_nPosition} + positions);
    HM_Transaction tx(this, 2224);
    for (std::size_t i = 0; i < strata.size(); ++i) {
        const auto [level, position] = targets[i];
        if (level < 0 || position < 0 || level >= m_nLevels || position > INT32_MAX / 2 ||
            !MoveStratum(strata[i], static_cast<int32_t>(level), static_cast<int32_t>(position), false))
            return tx.Abort();
    }
    tx.Commit();
    UpdateStep();
    return true;
}

bool CHarrisMatrixDoc::DeleteStrata(const std::vector<HMCStratum*>& strata)
{
    if (strata.empty())
        return false;
    HM_Transaction tx(this, 2225);
    for (HMCStratum* s : strata)
        if (!DeleteStratum(s, false))
            return tx.Abort();
    tx.Commit();
    UpdateStep();
    return true;
}
