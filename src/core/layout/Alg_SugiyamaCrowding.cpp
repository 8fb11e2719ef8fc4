// SPDX-License-Identifier: GPL-3.0-or-later
// The crowding measure of every level, read from the working copy.
#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutScratch.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "platform/BackgroundTask.h"

void Alg_Sugiyama::ComputeCrowding()
{
    PrepareCrowding();
    std::vector<std::pair<int32_t, float>> side;
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv)
        MeasureDownAngles(lv);
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv)
        MeasureAngles(lv, side, false);
    m_bCrowdingComputed = true;
}

void Alg_Sugiyama::PrepareCrowding()
{
    const Graph& g = m_g;
    // Every node's ordinal in its level, as the document's measure numbers the levels around
    // the one measured.
    m_levelOrdinal.assign(g.obj.size(), 0);
    for (const Graph::Line& line : g.levels)
        for (std::size_t q = 0; q < line.size(); ++q)
            m_levelOrdinal[line[q]] = static_cast<uint32_t>(q + 1);
    m_angle.assign(g.obj.size(), kNoCrowding);
    m_levelCrowding.assign(g.levels.size(), kNoCrowding);
    m_downAngle.resize(g.down.size());
}

// A line's slant is the same seen from either end; it is worked out once, from the upper end.
void Alg_Sugiyama::MeasureDownAngles(std::size_t lv)
{
    const Graph& g = m_g;
    for (int32_t id : g.levels[lv]) {
        const float cx = Alg_BoxMiddle(g.pos[id], g.width[id]);
        for (uint32_t q = g.downBegin[id]; q < g.downBegin[id + 1]; ++q) {
            const int32_t o = g.down[q];
            const float cn = Alg_BoxMiddle(g.pos[o], g.width[o]);
            m_downAngle[q] = Alg_LineSlant(cx, cn, 1);
        }
    }
}

void Alg_Sugiyama::MeasureAngles(std::size_t lv, std::vector<std::pair<int32_t, float>>& side, bool giveObjects)
{
    const Graph& g = m_g;
    const auto level = static_cast<int32_t>(lv);
    float result = kNoCrowding;
    for (int32_t id : g.levels[lv]) {
        const float cx = Alg_BoxMiddle(g.pos[id], g.width[id]);
        const float best = Alg_NodeCrowding(level, side, [&](int32_t other, auto& lines) {
            const bool below = other == level + 1;
            const uint32_t begin = below ? g.downBegin[id] : g.upBegin[id];
            const uint32_t end = below ? g.downBegin[id + 1] : g.upBegin[id + 1];
            const LayoutVector<int32_t>& adj = below ? g.down : g.up;
            for (uint32_t q = begin; q < end; ++q) {
                const int32_t o = adj[q];
                const float cn = Alg_BoxMiddle(g.pos[o], g.width[o]);
                float slant;
                if (below) {
                    slant = m_downAngle[q];
                } else if (g.DownCount(o) == 1 && g.down[g.downBegin[o]] == id) {
                    // The line from above, as its upper end measured it.
                    slant = m_downAngle[g.downBegin[o]];
                } else {
                    slant = Alg_LineSlant(cx, cn, other - level);
                }
                lines.push_back({static_cast<int32_t>(m_levelOrdinal[o]), Alg_SlantDirection(cx, cn, slant)});
            }
        });
        m_angle[id] = best;
        if (giveObjects)
            (g.kind[id] == Graph::KIND_DUMMY ? m_madeDummies[static_cast<std::size_t>(m_dummyOf[id])] : g.obj[id])->m_fAngle = best;
        result = std::min(result, best);
    }
    m_levelCrowding[lv] = result;
}

float Alg_Sugiyama::MeasureCrowding(int32_t level)
{
    Graph& g = m_g;
    const auto levels = static_cast<int32_t>(std::min<std::size_t>(g.levels.size(), std::max(m_pDoc->m_nLevels, 0)));
    if (level < 0 || level >= levels || g.levels[level].empty())
        return kNoCrowding;
    if (!m_bCrowdingComputed)
        ComputeCrowding();
    for (int32_t other : {level + 1, level - 1}) {
        if (other < 0 || other >= levels)
            continue;
        for (int32_t id : g.levels[other])
            if (HMCObject* node = g.obj[id]; node && g.kind[id] != Graph::KIND_DUMMY) {
                if (node->m_scratch.size() < SCRATCH_ORDINAL + 1)
                    node->m_scratch.resize(SCRATCH_ORDINAL + 1);
                node->m_scratch[SCRATCH_ORDINAL] = static_cast<int32_t>(m_levelOrdinal[id]);
            }
    }
    if (!m_bAnglesGiven)
        for (int32_t id : g.levels[level])
            g.obj[id]->m_fAngle = m_angle[id];
    return m_levelCrowding[level];
}
