// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a layout's time goes, for benchmarks: each step reports its processor time (of every
// thread), its elapsed time and its page faults to a callback the caller gives.
#include <functional>

struct HM_LayoutStepTime {
    const char* name;
    double seconds;  // processor time
    double wall;
    long faults;
};

using HM_LayoutTimingCallback = std::function<void(const HM_LayoutStepTime&)>;

// Measures the steps one after another: each Lap reports what passed since the last one.
class HM_LayoutStepClock
{
public:
    explicit HM_LayoutStepClock(HM_LayoutTimingCallback callback = {}) : m_callback(std::move(callback)) {}
    bool Active() const { return static_cast<bool>(m_callback); }
    // Starts measuring the next step from now, reporting nothing.
    void Restart();
    // Reports the step `name` just ended, and starts measuring the next.
    void Lap(const char* name);

private:
    void Read(double& cpu, double& wall, long& faults) const;
    HM_LayoutTimingCallback m_callback;
    double m_fCpu = 0.0;
    double m_fWall = 0.0;
    long m_nFaults = 0;
};
