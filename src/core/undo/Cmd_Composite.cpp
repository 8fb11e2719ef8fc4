// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_Composite.h"

#include "document/CHarrisMatrixDoc.h"
#include "undo/Cmd_Label.h"

// Replays a transaction by taking its commands from the head one at a time, executing each and
// handing it to the document to record under a new composite at the head of the opposite list. If
// a command fails, the ones already replayed are brought back and the history being replayed is
// cleared. Discard and the destructor both empty the list, so each command is released once.
IMPLEMENT_DYNAMIC(Cmd_Composite, CObject)

Cmd_Composite::~Cmd_Composite()
{
    // Commands still held were not settled by Discard: release them as done changes.
    while (!m_commands.IsEmpty())
        m_commands.RemoveHead()->Discard(nullptr, DISCARD_FROM_UNDO);
}

bool Cmd_Composite::IsEmptyOfChanges() const
{
    for (Cmd_BaseCommand* c : m_commands)
        if (!dynamic_cast<Cmd_Label*>(c))
            return false;
    return true;
}

bool Cmd_Composite::Execute(CHarrisMatrixDoc* doc, int direction)
{
    PtrList<Cmd_Composite>& target = direction == CMD_REDO ? doc->m_undoList : doc->m_redoList;
    Cmd_Composite* replay = new Cmd_Composite(m_strName);
    target.AddHead(replay);
    while (!m_commands.IsEmpty()) {
        Cmd_BaseCommand* cmd = m_commands.RemoveHead();
        if (cmd->Execute(doc, direction)) {
            doc->RecordCommand(cmd, direction);
            continue;
        }
        // Back at the head, the failed command is owned by this composite again and is released
        // with it.
        m_commands.AddHead(cmd);
        // Unlinked first, because Discard deletes the composite and the list would keep a dangling
        // pointer.
        target.RemoveAt(target.Find(replay));
        if (direction == CMD_UNDO) {
            replay->Discard(doc, DISCARD_ROLL_FORWARD);
            doc->ClearUndo();
        } else {
            replay->Discard(doc, DISCARD_ROLL_BACK);
            doc->ClearRedo();
        }
        return false;
    }
    return true;
}

void Cmd_Composite::Discard(CHarrisMatrixDoc* doc, int reason)
{
    while (!m_commands.IsEmpty())
        m_commands.RemoveHead()->Discard(doc, reason);
    delete this;
}
