// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_Base.h"

#include <ctime>

// Measures an algorithm's processor time in one field, which holds the start reading first and the
// elapsed ticks afterwards.
IMPLEMENT_DYNAMIC(Alg_Base, CObject)

void Alg_Base::StartTimer() { m_nClock = static_cast<int32_t>(std::clock()); }

void Alg_Base::StopTimer()
{
    int32_t now = static_cast<int32_t>(std::clock());
    if (now != -1 && m_nClock != -1)
        m_nClock = now - m_nClock;
}
