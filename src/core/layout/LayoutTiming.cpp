// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayoutTiming.h"

#include <sys/resource.h>

#include <ctime>

// Times steps as differences between successive readings of the process's counters. Restart takes
// the first reading, and each Lap reports the difference and keeps its own reading as the next
// start. Without a callback neither takes a reading.
void HM_LayoutStepClock::Read(double& cpu, double& wall, long& faults) const
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    timespec clock{};
    // The monotonic clock does not jump when the system time is set.
    clock_gettime(CLOCK_MONOTONIC, &clock);
    wall = static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) * 1e-9;
    faults = usage.ru_minflt;
}

void HM_LayoutStepClock::Restart()
{
    if (m_callback)
        Read(m_fCpu, m_fWall, m_nFaults);
}

void HM_LayoutStepClock::Lap(const char* name)
{
    if (!m_callback)
        return;
    double cpu = 0.0, wall = 0.0;
    long faults = 0;
    Read(cpu, wall, faults);
    m_callback({name, cpu - m_fCpu, wall - m_fWall, faults - m_nFaults});
    // These were read before the callback ran, so its own time falls into the next step unless
    // Restart is called first.
    m_fCpu = cpu;
    m_fWall = wall;
    m_nFaults = faults;
}
