// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks measure of their own process.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A memory figure of /proc/self/status ("VmHWM:", "VmRSS:"), in KiB.
inline long StatusKiB(const char* field)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long kib = 0;
    char line[256];
    const std::size_t n = std::strlen(field);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0)
            kib = std::atol(line + n);
    if (f)
        std::fclose(f);
    return kib;
}

// Peak resident memory so far, in KiB.
inline long PeakKiB() { return StatusKiB("VmHWM:"); }

// Resident memory now, in KiB.
inline long ResidentKiB() { return StatusKiB("VmRSS:"); }

// CPU time of this process (user + system): other processes on the machine do not count.
inline double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Minor page faults of this process so far: memory touched for the first time, which on
// virtual machines costs far more than the writes that touch it.
inline long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}
