// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The crossings after each pass of the classic layout's crossing reduction, counted on a copy
// of the pass's orders on a second thread while the next pass runs: the passes never look at
// the counts, only the choice of the order to keep does.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "layout/Alg_SugiyamaCrossings.h"
#include "layout/Alg_SugiyamaGraph.h"
#include "layout/LayoutVector.h"
#include "platform/BackgroundTask.h"

class Alg_SugiyamaPassCounter
{
public:
    // For passes on `g`, whose neighbour lists and level sizes stay as they are.
    void Begin(const Alg_SugiyamaGraph& g);
    // Counts the orders `g` has after pass `pass` (the first of them also finds the mirrored
    // gaps), on a second thread when `inThread`.
    void Start(int32_t pass, bool inThread);
    // Waits for the count started last: its pass (0 when none was started since) and total.
    std::pair<int32_t, uint32_t> Settle();
    // Swaps the orders counted last with `kept`.
    void TakeCounted(LayoutVector<int32_t>& kept) { std::swap(kept, m_counted); }
    // Where each level's order starts in a copy of all orders.
    const std::vector<std::size_t>& LineAt() const { return m_lineAt; }
    // Lets go of the copy's memory.
    void Release() { LayoutVector<int32_t>().swap(m_counted); }
    template <class Add>
    void Reserve(std::size_t count, Add&& add)
    {
        m_gaps->Reserve(count, add);
        m_counted.reserve(count);
        add(m_counted);
    }

private:
    const Alg_SugiyamaGraph* m_g = nullptr;
    std::unique_ptr<Alg_SugiyamaGapCounter> m_gaps = std::make_unique<Alg_SugiyamaGapCounter>();
    LayoutVector<int32_t> m_counted;
    std::vector<std::size_t> m_lineAt;
    BackgroundTask m_task;
    int32_t m_pass = 0;
    uint32_t m_total = 0;
};
