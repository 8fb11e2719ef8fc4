// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_Object.h"

#include "model/HMCObject.h"

IMPLEMENT_DYNAMIC(Cmd_Object, CObject)

void Cmd_Object::Discard(CHarrisMatrixDoc*, int reason)
{
    // Newer commands of the same transaction are released first, so by now the node is out of
    // the node list whenever it is outside the document in this state.
    bool outside = (m_nParts & CREATED) ? (reason == DISCARD_FROM_REDO || reason == DISCARD_ROLL_BACK)
                                        : (reason == DISCARD_RECORDING_OFF || reason == DISCARD_FROM_UNDO ||
                                           reason == DISCARD_ROLL_FORWARD);
    if (outside)
        delete m_pObject;
    delete this;
}
