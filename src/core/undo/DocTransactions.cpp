// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Composite.h"
#include "undo/Cmd_Label.h"

// Groups commands into undo steps and replays them. The outermost transaction puts a composite at
// the head of the undo list, nested ones only add labels to it, and m_nTransactionDepth tells the
// two apart. New commands run first and are recorded afterwards, newest at the head, which is why
// rolling back and clearing work from the head. Recording a new edit empties the redo list, while
// a replayed command is recorded on the opposite list.
void CHarrisMatrixDoc::BeginTransaction(unsigned stringId) { BeginTransaction(HM_LoadString(stringId)); }

void CHarrisMatrixDoc::BeginTransaction(const std::string& text)
{
    if (m_nTransactionDepth > 0 && !m_undoList.IsEmpty()) {
        // The label carries the depth this nested step will have, 2 for the first one, so that
        // AbortTransaction knows where to stop.
        m_undoList.GetHead()->m_commands.AddHead(new Cmd_Label(text, m_nTransactionDepth + 1));
    } else {
        m_strTransactionName = text;
        m_undoList.AddHead(new Cmd_Composite(text));
        // The grid size at the outermost start, for AbortTransaction to restore.
        m_nTxPositions = m_nPositions;
        m_nTxLevels = m_nLevels;
    }
    ++m_nTransactionDepth;
}

void CHarrisMatrixDoc::CommitTransaction()
{
    if (m_nTransactionDepth == 0)
        return;
    --m_nTransactionDepth;
    if (m_undoList.IsEmpty())
        return;
    Cmd_Composite* head = m_undoList.GetHead();
    if (m_nTransactionDepth == 0) {
        // A step without changes is taken off again, so Undo does not meet an entry that does
        // nothing.
        if (head->IsEmptyOfChanges()) {
            m_undoList.RemoveHead();
            head->Discard(this, DISCARD_FROM_UNDO);
        }
    } else {
        // No depth equals -1, so aborting an enclosing step runs past this label.
        head->m_commands.AddHead(new Cmd_Label("End of transaction", -1));
    }
}

void CHarrisMatrixDoc::AbortTransaction()
{
    if (m_nTransactionDepth == 0)
        return;
    --m_nTransactionDepth;
    if (m_undoList.IsEmpty())
        return;
    if (m_nTransactionDepth == 0) {
        m_undoList.RemoveHead()->Discard(this, DISCARD_ROLL_BACK);
        // The rollback is complete only when the commands were kept; then the grid, which new
        // objects may have widened without a command, goes back to its size too.
        bool complete = m_bRecordUndo || m_bDeferCommands;
        if (complete && (m_nPositions != m_nTxPositions || m_nLevels != m_nTxLevels)) {
            m_nPositions = m_nTxPositions;
            m_nLevels = m_nTxLevels;
            ResizeLevelArrays(m_nLevels);
        }
        return;
    }
    PtrList<Cmd_BaseCommand>& list = m_undoList.GetHead()->m_commands;
    while (!list.IsEmpty()) {
        Cmd_BaseCommand* cmd = list.RemoveHead();
        Cmd_Label* label = dynamic_cast<Cmd_Label*>(cmd);
        // Aborting the first nested step lowers the depth from 2 to 1 and looks for label 2. What
        // the outer step recorded before that label stays in the composite.
        bool began = label && label->m_nNumber == m_nTransactionDepth + 1;
        cmd->Discard(this, DISCARD_ROLL_BACK);
        if (began)
            break;
    }
}

// Takes over the command: it is either kept in the head composite or discarded. Direction 0 stands
// for a new edit, and deferring keeps only those.
void CHarrisMatrixDoc::RecordCommand(Cmd_BaseCommand* command, int direction)
{
    if (direction == 0)
        ClearRedo();
    command->NoteChange(this);
    PtrList<Cmd_Composite>& list = direction == CMD_UNDO ? m_redoList : m_undoList;
    bool keep = m_bRecordUndo || (m_bDeferCommands && direction == 0);
    if (keep && !list.IsEmpty())
        list.GetHead()->m_commands.AddHead(command);
    else
        command->Discard(this, DISCARD_RECORDING_OFF);
}

// The caller must not use the command after this call, whether it succeeded or not.
bool CHarrisMatrixDoc::ApplyCommand(Cmd_BaseCommand* command)
{
    if (!command->Execute(this, CMD_REDO)) {
        // Never recorded and nothing changed: it owns nothing yet.
        delete command;
        return false;
    }
    RecordCommand(command, 0);
    return true;
}

void CHarrisMatrixDoc::ExecuteDeferredCommands()
{
    // While a transaction is open its commands are still needed for a possible rollback.
    if (m_bRecordUndo || m_nTransactionDepth > 0)
        return;
    while (!m_undoList.IsEmpty())
        m_undoList.RemoveHead()->Discard(this, DISCARD_RECORDING_OFF);
}

void CHarrisMatrixDoc::ClearUndo()
{
    while (!m_undoList.IsEmpty())
        m_undoList.RemoveHead()->Discard(this, DISCARD_FROM_UNDO);
    DropStaleLayoutImage();
}

void CHarrisMatrixDoc::ClearRedo()
{
    while (!m_redoList.IsEmpty())
        m_redoList.RemoveHead()->Discard(this, DISCARD_FROM_REDO);
    DropStaleLayoutImage();
}

bool CHarrisMatrixDoc::LevelRunExact(int32_t level) const
{
    if (level < 0 || static_cast<std::size_t>(level) >= m_levelIndex.size())
        return true;
    // Looks only at the two ends and their outer neighbours: the ends must lie on the level and
    // the neighbours must not. A run with just one end set is wrong.
    const LevelRange& r = m_levelIndex[static_cast<std::size_t>(level)];
    if (!r.first || !r.last)
        return !r.first && !r.last;
    auto on = [level](PtrList<HMCObject>::POSITION p) { return p && p->value->m_nLevel == level; };
    return on(r.first) && on(r.last) && !on(r.first->prev) && !on(r.last->next);
}

bool CHarrisMatrixDoc::Replay(PtrList<Cmd_Composite>& from, int direction)
{
    // Replaying records every command again: impossible inside an edit or with recording off.
    if (from.IsEmpty() || m_nTransactionDepth > 0 || !m_bRecordUndo)
        return false;
    Cmd_Composite* t = from.RemoveHead();
    std::vector<int32_t> touched;
    // Points to a local vector, so it is reset right after the execution, before either way out.
    m_pTouchedLevels = &touched;
    bool ok = t->Execute(this, direction);
    m_pTouchedLevels = nullptr;
    if (!ok) {
        bool undoing = direction == CMD_UNDO;
        HM_GetUserServices().MessageBox(HM_LoadString(undoing ? 2401 : 2402), MB_OK | MB_ICONWARNING, 2400);
        int reason = undoing ? DISCARD_FROM_UNDO : DISCARD_FROM_REDO;
        t->Discard(this, reason);
        // The remaining steps of this list build on the state that the failed one should have
        // restored, so they are dropped with it.
        PtrList<Cmd_Composite>& list = undoing ? m_undoList : m_redoList;
        while (!list.IsEmpty())
            list.RemoveHead()->Discard(this, reason);
        return false;
    }
    delete t;
    auto [positions, levels] = GetContentExtent();
    HM_Hint hint;
    hint.m_nHintFlags = HINT_REDRAW | HINT_SELECT_STRATUM | HINT_SELECT_RELATION;
    if (positions != m_nPositions || levels != m_nLevels) {
        SetGridSize(positions, levels);
        hint.m_nHintFlags |= HINT_GRID_RESIZED;
        hint.m_nNewPositions = m_nPositions;
        hint.m_nNewLevels = m_nLevels;
    }
    // The level index is kept up by every insertion and removal; only the runs the replay
    // changed are checked against the node list, and a run found wrong rebuilds the whole index.
    for (int32_t level : touched)
        if (!LevelRunExact(level)) {
            RebuildLevelIndex();
            break;
        }
    // The tracks of the gaps the replay changed; the others are as a full computation leaves them.
    UpdateChangedRouting();
    // A null entry together with the select flags clears the selection in the views, which might
    // otherwise name an object the replay took out.
    hint.m_hintObjects.push_back(nullptr);
    hint.m_hintRelations.push_back(nullptr);
    UpdateAllViews(nullptr, 0, &hint);
    SetModifiedFlag(true);
    return true;
}

bool CHarrisMatrixDoc::Undo()
{
    if (!m_undoList.IsEmpty() && m_undoList.GetHead()->m_bLayoutStep)
        return SwapLayoutStep(true);
    return Replay(m_undoList, CMD_UNDO);
}

bool CHarrisMatrixDoc::Redo()
{
    if (!m_redoList.IsEmpty() && m_redoList.GetHead()->m_bLayoutStep)
        return SwapLayoutStep(false);
    return Replay(m_redoList, CMD_REDO);
}
