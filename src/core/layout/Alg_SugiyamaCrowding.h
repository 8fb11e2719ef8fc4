// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crowding measure of the level heights: the measure of one node and one side, shared by
// the document and the classic layout's working copy, and the working copy's measure of every
// level, worked out alongside the making of the route objects of a deferred layout.
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"

class HMCDummy;

// The crowding measure of one side of a node: `side` holds, for each neighbour on that side,
// its ordinal in its level and the direction of the line to it (0 to 3.14 from left to right);
// gives the least of `best`, the angles of the outermost lines against the horizontal and the
// angles between lines to different neighbours next to each other. Reorders `side`.
float Alg_SideCrowding(std::vector<std::pair<int32_t, float>>& side, float best);
// The crowding angle of a node without lines, and of an empty level.
constexpr float kNoCrowding = 3.14f;
// The middle of a box as the crowding measure takes it.
inline float Alg_BoxMiddle(int32_t position, int32_t width)
{
    return static_cast<float>(position) + static_cast<float>(width) * 0.5f;
}
// The crowding angle of one node on `level`, the least over the levels below and above:
// `fill(other, side)` puts into the empty `side` the ordinal and direction of each of the
// node's lines to level `other`. The document and the working copy differ only in that.
template <class Fill>
float Alg_NodeCrowding(int32_t level, std::vector<std::pair<int32_t, float>>& side, Fill&& fill)
{
    float best = kNoCrowding;
    for (int32_t other : {level + 1, level - 1}) {
        side.clear();
        fill(other, side);
        best = Alg_SideCrowding(side, best);
    }
    return best;
}
// The direction (0 to 3.14, from the left) of the line from x = cx to x = cn, `apart` levels
// away.
float Alg_LineDirection(float cx, float cn, int32_t apart);
// Its two halves: the slant of the line against the horizontal (the same from either end),
// and the direction that slant gives seen from x = cx.
float Alg_LineSlant(float cx, float cn, int32_t apart);
float Alg_SlantDirection(float cx, float cn, float slant);

// The crowding angle of every node of the working copy and the least of each level, as the
// document's MeasureLevelCrowding gives them; touches no document object unless asked to.
class Alg_SugiyamaCrowding
{
public:
    // Forgets what was measured (a new layout begins).
    void Reset();
    // Every level at once.
    void Compute(const Alg_SugiyamaGraph& g);
    // Its parts, for sharing between threads: what every level needs, then level by level the
    // slant of each line from its upper end, then (once all slants are known) the angles.
    void Prepare(const Alg_SugiyamaGraph& g);
    void MeasureDownAngles(const Alg_SugiyamaGraph& g, std::size_t lv);
    // With `dummies` (by dummy number, `dummyOf` giving the number of a graph id) it also sets
    // each node's angle, the dummies' through the objects just made.
    void MeasureAngles(const Alg_SugiyamaGraph& g, std::size_t lv, std::vector<std::pair<int32_t, float>>& side,
                       const LayoutVector<HMCDummy*>* dummies = nullptr, const LayoutVector<int32_t>* dummyOf = nullptr);
    // Marks the measure done, with every node's angle given or not.
    void SetComputed(bool anglesGiven)
    {
        m_bComputed = true;
        m_bAnglesGiven = anglesGiven;
    }
    // MeasureLevelCrowding of the document, read from the working copy: the level's measure,
    // the ordinals of the levels around it in the nodes' scratch, and the angles of its nodes.
    float MeasureLevel(const Alg_SugiyamaGraph& g, int32_t level, int32_t documentLevels);
    // Room for a working copy of `count` nodes and `lines` lines between levels.
    template <class Add>
    void Reserve(std::size_t count, std::size_t lines, Add&& add)
    {
        m_levelOrdinal.reserve(count);
        add(m_levelOrdinal);
        m_angle.reserve(count);
        m_downAngle.reserve(lines);
        add(m_angle);
        add(m_downAngle);
    }

private:
    LayoutVector<uint32_t> m_levelOrdinal;
    // By graph id, and by level.
    LayoutVector<float> m_angle;
    LayoutVector<float> m_downAngle;  // slant of the line of each entry of the graph's down list
    std::vector<float> m_levelCrowding;
    bool m_bComputed = false;
    // Every node already has its angle (MeasureLevel then only gives the level's measure).
    bool m_bAnglesGiven = false;
};
