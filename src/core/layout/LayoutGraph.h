// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working copy that the compact layout's phases share: strata and relations read from the
// document, then levels, dummies, each level's order and every node's place. The document is
// not touched until the whole layout is done, so a cancelled layout leaves it as it was.
#include <cstdint>
#include <span>
#include <vector>

class HMCObject;
class HMCRelation;

struct CLayoutGraph {
    // ---- input, filled from the document ----
    // Nodes: the strata first (ids 0 … strataCount − 1, node-list order), then the dummies that
    // routing adds. obj is null for a dummy.
    std::vector<HMCObject*> obj;
    std::vector<int32_t> width;
    std::size_t strataCount = 0;
    // Relations to lay out, in the order their routes are filled: (later, earlier) stratum ids.
    std::vector<HMCRelation*> rel;
    std::vector<int32_t> relLater, relEarlier;
    // Relations that the reduction finds implied by others; they are deleted when the layout
    // is applied and take no part in it.
    std::vector<HMCRelation*> redundant;
    // Strata of one contemporary group share one class; a stratum without group is its own.
    std::vector<int32_t> rankClass;
    // Empty levels between two strata levels.
    int32_t levelIncrement = 0;
    // The drawing the diagram had before, when it was laid out (empty otherwise): every
    // stratum's level and centre column, and every relation's dummies as (level, centre) from
    // the top. Laying out again starts from it and keeps it when it is no worse.
    std::vector<int32_t> oldLevel, oldCentre;
    std::vector<std::vector<std::pair<int32_t, int32_t>>> oldRoute;
    // By stratum: its phase index (0 the latest), -1 for none; empty when the layout keeps no
    // phase bands.
    std::vector<int32_t> phase;

    // ---- level assignment ----
    std::vector<int32_t> level;  // by node
    // By stratum: the phase whose band it was kept in, -1 for none (empty without bands).
    std::vector<int32_t> band;

    // ---- routing ----
    // Relation j runs from relLater[j] through routeNode[routeBegin[j] … routeBegin[j + 1] − 1]
    // (its dummies, top to bottom) to relEarlier[j]. A relation that cannot point downwards
    // (both ends on one level) has no route: routed[j] is 0.
    std::vector<uint32_t> routeBegin;
    std::vector<int32_t> routeNode;
    std::vector<uint8_t> routed;
    // Neighbours on the level above and below, one entry per segment (CSR by node).
    std::vector<uint32_t> upBegin, downBegin;
    std::vector<int32_t> up, down;

    // ---- order and places ----
    std::vector<std::vector<int32_t>> levels;  // each level's nodes, left to right
    std::vector<int32_t> pos;                  // grid position of every node (from 1)

    std::size_t NodeCount() const { return obj.size(); }
    std::span<const int32_t> Up(int32_t v) const
    {
        return {up.data() + upBegin[static_cast<std::size_t>(v)], up.data() + upBegin[static_cast<std::size_t>(v) + 1]};
    }
    std::span<const int32_t> Down(int32_t v) const
    {
        return {down.data() + downBegin[static_cast<std::size_t>(v)],
                down.data() + downBegin[static_cast<std::size_t>(v) + 1]};
    }
    // Adds a dummy on `lv`; returns its id.
    int32_t AddDummy(int32_t lv);
    // Builds up/down from the routes (every segment once in each direction).
    void BuildAdjacency();
    // Fills `levels` with every node in id order (the order before crossing reduction).
    void BuildLevels();
    // The centre of every node in the drawing before (oldCentre must be filled): a stratum's
    // own, a dummy's where its relation had a dummy on that level, otherwise on the straight line
    // between the relation's ends. True when the drawing before is this one exactly: every
    // stratum on its level then, every dummy found.
    bool OldCentres(std::vector<int64_t>& x) const;
    // Each level sorted by x (ties by id).
    void SortLevelsBy(const std::vector<int64_t>& x);
    // The centre column of a node, as the document computes it for tracks and dummies.
    int32_t Centre(int32_t v) const
    {
        return pos[static_cast<std::size_t>(v)] + width[static_cast<std::size_t>(v)] / 2;
    }
};
