// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCDummy;
class HMCSubRelation;

// A segment added to or removed from a dummy, and/or the dummy's place swapped.
class Cmd_ModifyDummy : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyDummy)
public:
    enum : int32_t { SEGMENT_ADDED = 1, SEGMENT_REMOVED = 2, LEVEL_POSITION = 4 };
    // Takes the dummy's current level, position and flags.
    Cmd_ModifyDummy(HMCDummy* dummy, int32_t parts, HMCSubRelation* segment = nullptr);
    // The move of the dummy to another position of its level, made when the command is applied.
    static Cmd_ModifyDummy* Move(HMCDummy* dummy, int32_t position);
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }
    void NoteChange(CHarrisMatrixDoc* doc) override;

    HMCDummy* m_pDummy;
    int32_t m_nParts;
    int32_t m_nLevel;
    int32_t m_nPosition;
    int32_t m_nFlagValue;
    HMCSubRelation* m_pSegment;
    int32_t m_nIndex = -1;  // where a removed segment stood
};
