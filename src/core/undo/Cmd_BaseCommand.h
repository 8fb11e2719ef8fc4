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

protected:
    // The discard of a command that owns no object: bring the change to the state the reason
    // asks for (undo it on a roll-back, redo it on a roll-forward), then delete the command.
    void DiscardReplaying(CHarrisMatrixDoc* doc, int reason)
    {
        if (reason == DISCARD_ROLL_BACK)
            Execute(doc, CMD_UNDO);
        else if (reason == DISCARD_ROLL_FORWARD)
            Execute(doc, CMD_REDO);
        delete this;
    }
    // The discard of a command that created (or deleted) one object: brings the change to the
    // state the reason asks for and tells whether the object now lies outside the document, in
    // which case the caller deletes it.
    bool SettleOwnedObject(CHarrisMatrixDoc* doc, int reason, bool created)
    {
        if (reason == DISCARD_ROLL_BACK)
            Execute(doc, CMD_UNDO);
        else if (reason == DISCARD_ROLL_FORWARD)
            Execute(doc, CMD_REDO);
        if (created)
            return reason == DISCARD_FROM_REDO || reason == DISCARD_ROLL_BACK;
        return reason == DISCARD_RECORDING_OFF || reason == DISCARD_FROM_UNDO || reason == DISCARD_ROLL_FORWARD;
    }
};
