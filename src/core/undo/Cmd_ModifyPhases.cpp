// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyPhases.h"

#include "document/CHarrisMatrixDoc.h"

// Exchanges the two phase vectors in constant time, without copying a phase, in either direction.
IMPLEMENT_DYNAMIC(Cmd_ModifyPhases, CObject)

bool Cmd_ModifyPhases::Execute(CHarrisMatrixDoc* doc, int)
{
    doc->m_phases.swap(m_phases);
    return true;
}
