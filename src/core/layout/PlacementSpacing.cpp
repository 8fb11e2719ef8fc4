// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/PlacementSpacing.h"

// Compares each node only with its predecessor in the level's list, so a level listed out of
// left-to-right order is also reported as an overlap.
std::string HM_CheckLevelSpacing(const CLayoutGraph& g)
{
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv) {
        const auto& line = g.levels[lv];
        for (std::size_t k = 0; k < line.size(); ++k) {
            const auto v = static_cast<std::size_t>(line[k]);
            if (g.pos[v] < 1)
                return "a node lies left of position 1 on level " + std::to_string(lv);
            if (k > 0) {
                const auto a = static_cast<std::size_t>(line[k - 1]);
                // With a at 3 and width 4, cells 3 to 6 are covered and 7 stays free, so 8 passes.
                if (g.pos[v] < g.pos[a] + g.width[a] + 1)
                    return "two nodes overlap on level " + std::to_string(lv);
            }
        }
    }
    return {};
}
