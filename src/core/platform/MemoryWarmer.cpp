// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MemoryWarmer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {
constexpr std::uintptr_t kStep = std::uintptr_t{2} << 20;
}

void MemoryWarmer::Add(MemoryRange range)
{
    if (range.start && range.bytes)
        m_ranges.push_back(range);
}

void MemoryWarmer::Start()
{
#ifdef MADV_POPULATE_WRITE
    if (m_bStarted || m_ranges.empty() || !BackgroundTask::Available())
        return;
    m_bStarted = true;
    m_task.Start([ranges = m_ranges]() {
        static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        for (const MemoryRange& range : ranges) {
            // Whole pages only: a page shared with memory in use is filled by that use anyway.
            const auto begin = (reinterpret_cast<std::uintptr_t>(range.start) + page - 1) & ~(page - 1);
            const auto end = (reinterpret_cast<std::uintptr_t>(range.start) + range.bytes) & ~(page - 1);
            // In steps, so that the other thread's own requests for memory, which wait while a
            // step holds the process's memory map, are not held up for long. A system without
            // the request (or memory given back meanwhile) just goes without.
            for (std::uintptr_t at = begin; at < end; at += kStep)
                if (madvise(reinterpret_cast<void*>(at), std::min<std::uintptr_t>(kStep, end - at),
                            MADV_POPULATE_WRITE) != 0)
                    return;
        }
    });
#endif
}

void MemoryWarmer::Finish()
{
    if (m_bStarted) {
        m_task.Join();
        m_bStarted = false;
    }
    m_ranges.clear();
}
