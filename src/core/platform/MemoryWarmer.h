// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Memory a large layout is about to fill (its route objects and their list entries) can be
// made ready ahead of use on a second thread, while the first one still computes: the page
// faults of first use, which on virtual machines cost far more than the writes themselves, are
// then taken off the path of the work. Only the system's page tables are filled in advance;
// nothing is written, so the memory may be handed out while this still runs.
#include <cstddef>
#include <vector>

#include "platform/BackgroundTask.h"

struct MemoryRange {
    void* start = nullptr;
    std::size_t bytes = 0;
};

class MemoryWarmer {
public:
    MemoryWarmer() = default;
    MemoryWarmer(const MemoryWarmer&) = delete;
    MemoryWarmer& operator=(const MemoryWarmer&) = delete;
    ~MemoryWarmer() { Finish(); }

    void Add(MemoryRange range);
    // Starts on the ranges added so far.
    void Start();
    // Waits until done.
    void Finish();

private:
    std::vector<MemoryRange> m_ranges;
    BackgroundTask m_task;
    bool m_bStarted = false;
};
