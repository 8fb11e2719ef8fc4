// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room for everything a large classic layout will make, taken at once as soon as the routes'
// sizes are known: the working copy, the arrays of every later phase, the route objects and
// their pools; memory that is made ready by the system on a second thread while the routes are
// worked out, in the order of first use.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/MemoryWarmer.h"

struct Alg_SugiyamaState;

class Alg_SugiyamaMemory
{
public:
    // Adds an array to the memory to make ready.
    using AddArray = std::function<void(MemoryRange)>;
    // What a later phase that keeps its own arrays by node reserves for `count` nodes.
    using Reserve = std::function<void(std::size_t count, const AddArray& add)>;
    void SetReserve(Reserve reserve) { m_reserve = std::move(reserve); }

    // Room for a working copy of `placed` nodes already in the document and the dummies of
    // the routes, with `lineAt` where each level's order starts (its last entry the total).
    void Prepare(Alg_SugiyamaState& state, std::size_t placed, const std::vector<std::size_t>& lineAt);
    // The rest of the memory, once the routing that keeps both processors busy is done.
    void StartLater() { m_later.Start(); }
    // Waits until both are done.
    void Finish()
    {
        m_now.Finish();
        m_later.Finish();
    }

private:
    MemoryWarmer m_now;    // the working copy's memory
    MemoryWarmer m_later;  // the rest, started once the routing is done
    Reserve m_reserve;
};
