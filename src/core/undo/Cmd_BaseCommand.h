// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Object.h"

class CHarrisMatrixDoc;

enum : int {
    CMD_UNDO = 1,
    CMD_REDO = 2,
};

// Reasons for releasing a command, by the state of the document with respect to its change.
enum : int {
    DISCARD_RECORDING_OFF = 0,  // change done
    DISCARD_FROM_UNDO = 1,      // change done
    DISCARD_FROM_REDO = 2,      // change undone
    DISCARD_ROLL_FORWARD = 3,   // change undone, to be redone first
    DISCARD_ROLL_BACK = 4,      // change done, to be undone first
};

// One elementary, reversible change of a document.
class Cmd_BaseCommand : public CObject {
public:
    // Applies the change in direction 1 (undo) or 2 (redo); false when the document is not in
    // the expected state.
    virtual bool Execute(CHarrisMatrixDoc* doc, int direction) = 0;
    // Settles ownership for the given reason, then deletes the command itself.
    virtual void Discard(CHarrisMatrixDoc* doc, int reason) = 0;
    // Called once the change has been made or undone: tells the document what it touched, for
    // the indexes it keeps beside its lists (routing gaps, level runs).
    virtual void NoteChange(CHarrisMatrixDoc*) {}

protected:
    // Undoes the change on a roll-back, redoes it on a roll-forward.
    void Settle(CHarrisMatrixDoc* doc, int reason)
    {
        int direction = reason == DISCARD_ROLL_BACK ? CMD_UNDO : reason == DISCARD_ROLL_FORWARD ? CMD_REDO : 0;
        if (direction && Execute(doc, direction))
            NoteChange(doc);
    }
    // The discard of a command that owns no object: bring the change to the state the reason
    // asks for (undo it on a roll-back, redo it on a roll-forward), then delete the command.
    void DiscardReplaying(CHarrisMatrixDoc* doc, int reason)
    {
        Settle(doc, reason);
        delete this;
    }
    // The discard of a command that created (or deleted) one object: brings the change to the
    // state the reason asks for and tells whether the object now lies outside the document, in
    // which case the caller deletes it.
    bool SettleOwnedObject(CHarrisMatrixDoc* doc, int reason, bool created)
    {
        Settle(doc, reason);
        if (created)
            return reason == DISCARD_FROM_REDO || reason == DISCARD_ROLL_BACK;
        return reason == DISCARD_RECORDING_OFF || reason == DISCARD_FROM_UNDO || reason == DISCARD_ROLL_FORWARD;
    }
};
