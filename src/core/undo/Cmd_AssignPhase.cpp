// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_AssignPhase.h"

#include <utility>

#include "model/HMCStratum.h"

// Exchanges the phase id held here with the stratum's, whatever the direction, and cannot fail.
IMPLEMENT_DYNAMIC(Cmd_AssignPhase, CObject)

bool Cmd_AssignPhase::Execute(CHarrisMatrixDoc*, int)
{
    std::swap(m_pStratum->m_nPhase, m_nPhase);
    return true;
}
