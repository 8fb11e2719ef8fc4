// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayoutMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Starts from the machine's physical memory and lowers it to what the process's address-space
// limit leaves. The check then allows for three quarters of that figure, counts the dummies at a
// fixed cost each, and either returns silently or throws with the numbers in the text.
uint64_t HM_AvailableMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // When sysconf fails it returns -1; the machine then sets no bound and only the address-space
    // limit can lower the figure.
    uint64_t available = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
                                                   : UINT64_MAX;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // What the address space already holds counts against the limit.
        unsigned long long size = 0;
        // The first number in statm is the program's total size in pages. If it cannot be read,
        // size stays 0 and the whole limit counts as free.
        if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%llu", &size) != 1)
                size = 0;
            std::fclose(f);
        }
        const uint64_t used = static_cast<uint64_t>(size) * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
        const auto cap = static_cast<uint64_t>(limit.rlim_cur);
        // Both are unsigned, so cap - used would wrap to a huge value if the process already held
        // more than the limit.
        available = std::min(available, cap > used ? cap - used : 0);
    }
    return available;
}

void HM_CheckLayoutMemory(uint64_t dummies, uint64_t available)
{
    // Dividing first keeps UINT64_MAX from overflowing, as does dividing by the bytes per dummy
    // below. With 8000 bytes available, 6000 are usable: 10 dummies pass and 11 throw.
    const uint64_t usable = available / 4 * 3;
    if (dummies <= usable / kLayoutBytesPerDummy)
        return;
    const double mib = 1024.0 * 1024.0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "not enough memory for this layout: its relations need %llu dummies, about %.0f MB, and %.0f MB "
                  "are available",
                  static_cast<unsigned long long>(dummies),
                  static_cast<double>(dummies) * static_cast<double>(kLayoutBytesPerDummy) / mib,
                  static_cast<double>(usable) / mib);
    throw HM_LayoutTooLarge(text);
}
