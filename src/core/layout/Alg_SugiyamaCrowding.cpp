// SPDX-License-Identifier: GPL-3.0-or-later
// The crowding measure of every level, read from the working copy.
#include "layout/Alg_SugiyamaCrowding.h"

#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutScratch.h"

// Works out how tightly the lines at each node are packed and keeps the least angle of each level.
// The order of the steps matters: Prepare numbers the nodes and sizes the arrays,
// MeasureDownAngles stores a slant per entry of the down list, and MeasureAngles then reads the
// slants of its own level and of the level above. MeasureLevel answers from these stored results
// and runs Compute first when nothing has been measured since Reset. Reset drops the ordinals and
// the flags; the other arrays are set up again by Prepare.
void Alg_SugiyamaCrowding::Reset()
{
    m_levelOrdinal.clear();
    m_bComputed = false;
    m_bAnglesGiven = false;
}

void Alg_SugiyamaCrowding::Compute(const Alg_SugiyamaGraph& g)
{
    Prepare(g);
    std::vector<std::pair<int32_t, float>> side;
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        MeasureDownAngles(g, lv);
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        MeasureAngles(g, lv, side);
    m_bComputed = true;
}

void Alg_SugiyamaCrowding::Prepare(const Alg_SugiyamaGraph& g)
{
    // Every node's ordinal in its level, as the document's measure numbers the levels around
    // the one measured.
    m_levelOrdinal.assign(g.obj.size(), 0);
    for (const Alg_SugiyamaGraph::Line& line : g.levels)
        for (std::size_t q = 0; q < line.size(); ++q)
            m_levelOrdinal[line[q]] = static_cast<uint32_t>(q + 1);
    // Starting from kNoCrowding gives an empty level its answer, since no node lowers it.
    m_angle.assign(g.obj.size(), kNoCrowding);
    m_levelCrowding.assign(g.levels.size(), kNoCrowding);
    m_downAngle.resize(g.down.size());
}

// A line's slant is the same seen from either end; it is worked out once, from the upper end.
void Alg_SugiyamaCrowding::MeasureDownAngles(const Alg_SugiyamaGraph& g, std::size_t lv)
{
    for (int32_t id : g.levels[lv]) {
        const float cx = Alg_BoxMiddle(g.pos[id], g.width[id]);
        // q is the place in the down list itself, so two levels write separate entries of
        // m_downAngle and can be measured on different threads.
        for (uint32_t q = g.downBegin[id]; q < g.downBegin[id + 1]; ++q) {
            const int32_t o = g.down[q];
            const float cn = Alg_BoxMiddle(g.pos[o], g.width[o]);
            m_downAngle[q] = Alg_LineSlant(cx, cn, 1);
        }
    }
}

void Alg_SugiyamaCrowding::MeasureAngles(const Alg_SugiyamaGraph& g, std::size_t lv,
                                         std::vector<std::pair<int32_t, float>>& side,
                                         const LayoutVector<HMCDummy*>* dummies, const LayoutVector<int32_t>* dummyOf)
{
    const auto level = static_cast<int32_t>(lv);
    float result = kNoCrowding;
    for (int32_t id : g.levels[lv]) {
        const float cx = Alg_BoxMiddle(g.pos[id], g.width[id]);
        // Called for level + 1 and then for level - 1, without a bounds check: on the first and
        // last level the matching neighbour range is empty, because AddNeighbour takes in existing
        // nodes only.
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
                    // The entries of id in the down list are the very lines looked at here, so q
                    // finds the stored slant directly.
                    slant = m_downAngle[q];
                } else if (g.DownCount(o) == 1 && g.down[g.downBegin[o]] == id) {
                    // The line from above, as its upper end measured it.
                    slant = m_downAngle[g.downBegin[o]];
                } else {
                    // An upper node with several lines would need a search of its down list for
                    // the entry that leads to id, so the slant is worked out afresh; other - level
                    // is -1 here.
                    slant = Alg_LineSlant(cx, cn, other - level);
                }
                lines.push_back({static_cast<int32_t>(m_levelOrdinal[o]), Alg_SlantDirection(cx, cn, slant)});
            }
        });
        m_angle[id] = best;
        // A dummy is reached through the objects just made, by its dummy number, instead of
        // through g.obj.
        if (dummies)
            (g.kind[id] == Alg_SugiyamaGraph::KIND_DUMMY ? (*dummies)[static_cast<std::size_t>((*dummyOf)[id])]
                                                         : g.obj[id])
                ->m_fAngle = best;
        result = std::min(result, best);
    }
    m_levelCrowding[lv] = result;
}

float Alg_SugiyamaCrowding::MeasureLevel(const Alg_SugiyamaGraph& g, int32_t level, int32_t documentLevels)
{
    // The smaller of the two level counts holds, and a negative document count is taken as 0: with
    // 10 levels in the copy and 8 in the document, level 8 gives kNoCrowding.
    const auto levels = static_cast<int32_t>(std::min<std::size_t>(g.levels.size(), std::max(documentLevels, 0)));
    if (level < 0 || level >= levels || g.levels[level].empty())
        return kNoCrowding;
    if (!m_bComputed)
        Compute(g);
    for (int32_t other : {level + 1, level - 1}) {
        if (other < 0 || other >= levels)
            continue;
        for (int32_t id : g.levels[other])
            if (HMCObject* node = g.obj[id]; node && g.kind[id] != Alg_SugiyamaGraph::KIND_DUMMY) {
                if (node->m_scratch.size() < SCRATCH_ORDINAL + 1)
                    node->m_scratch.resize(SCRATCH_ORDINAL + 1);
                node->m_scratch[SCRATCH_ORDINAL] = static_cast<int32_t>(m_levelOrdinal[id]);
            }
    }
    // Skipped when MeasureAngles already wrote the angles into the objects; otherwise each node of
    // the level needs an object here.
    if (!m_bAnglesGiven)
        for (int32_t id : g.levels[level])
            g.obj[id]->m_fAngle = m_angle[id];
    return m_levelCrowding[level];
}
