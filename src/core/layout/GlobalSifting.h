// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Global sifting: crossing reduction over all levels at once. Every stratum is a block, and so is
// the chain of dummies of every long relation, which moves as one piece and so stays straight.
// The blocks have one order over the whole drawing; a level's order is that order restricted to
// the blocks on it. Each block in turn is taken out and put back where the drawing crosses least,
// counted exactly: two neighbouring blocks exchanged change only the crossings of their segments
// in the gaps above and below the levels they share, so every place costs a few comparisons.
// Moving one block never raises the count, so a stop on the work budget keeps a usable order.
#include <cstdint>
#include <utility>
#include <vector>

#include "layout/LayerCrossings.h"

struct CLayoutGraph;

class CGlobalSifting
{
public:
    // Sifts every block, most connected first, for at most `rounds` rounds or until a round
    // gains nothing; `work` counts the places looked at and is not run past `budget`. Leaves the
    // order in g.levels and returns the crossings removed (the order it starts from, made
    // consistent over all levels, may cross more than g.levels did: see Start).
    int64_t Run(CLayoutGraph& g, int rounds, int64_t& work, int64_t budget);

    // The same in steps: Begin takes the blocks and their order from g.levels, Sift sifts them,
    // Search shuffles the strata of one level after another (`next` draws the levels and the
    // shuffles) and sifts them and the blocks joined to what moved, keeping each try that crosses
    // no more and undoing the others; Write puts the order back into g.levels.
    void Begin(const CLayoutGraph& g);
    int64_t Sift(const CLayoutGraph& g, int rounds, int64_t& work, int64_t budget);
    int64_t Search(const CLayoutGraph& g, int64_t& work, int64_t budget, uint64_t& random,
                   uint64_t (*next)(uint64_t&));
    void Write(CLayoutGraph& g) const;

private:
    // Crossings of the gaps above and below `level`, in the current order.
    uint64_t LevelCrossings(const CLayoutGraph& g, int32_t level);
    // One order of all blocks that keeps every level's order where it can; two dummy chains
    // that cross cannot both keep theirs, and one of them then moves.
    void Start(const CLayoutGraph& g);
    // Puts block a where it crosses least; the gain.
    int64_t SiftBlock(const CLayoutGraph& g, int32_t a, int64_t& work);
    // Crossings gained when a, just left of b, moves just right of it: negative when fewer.
    int64_t SwapChange(const CLayoutGraph& g, int32_t a, int32_t b) const;
    // Keys of the ends, on the level above (or below) the levels a and b share, of the segments
    // of block `of` that cross that gap; a itself counts as lying just left of b.
    void GapEnds(const CLayoutGraph& g, int32_t of, int32_t a, int32_t b, bool above, int32_t level,
                 std::vector<int64_t>& out) const;
    int64_t Key(int32_t node, int32_t a, int32_t b) const;
    // SwapChange for a stratum on `level`, whose ends' keys are in m_upA and m_downA.
    int64_t SwapChangeSingle(const CLayoutGraph& g, int32_t level, int32_t b) const;
    void Renumber();
    int32_t NodeAt(int32_t b, int32_t level) const
    {
        return m_nodes[m_nodeBegin[static_cast<std::size_t>(b)] +
                       static_cast<std::size_t>(level - m_top[static_cast<std::size_t>(b)])];
    }

    std::vector<int32_t> m_blockOf;            // by node
    std::vector<int32_t> m_top, m_bottom;      // by block: its first and last level
    std::vector<uint32_t> m_nodeBegin;         // by block: its nodes, top to bottom
    std::vector<int32_t> m_nodes;
    std::vector<int64_t> m_rank;               // by block: its place in the one order
    std::vector<std::vector<int32_t>> m_line;  // by level: its blocks by rank
    std::vector<int32_t> m_candidates;
    mutable std::vector<int64_t> m_endsA, m_endsB;
    std::vector<int64_t> m_upA, m_downA;
    std::vector<int32_t> m_order;  // blocks, most connected first
    // While a try of Search runs: every block moved with its rank before, to undo the try.
    bool m_bLogging = false;
    bool m_bRenumber = false;
    std::vector<std::pair<int32_t, int64_t>> m_log;
    std::vector<int32_t> m_slot, m_upper;
    CLayerCrossings m_counter;
};
