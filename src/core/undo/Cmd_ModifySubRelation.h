// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class CObject;
class HMCSubRelation;

// A relation added to or removed from a segment, or an end of the segment swapped.
class Cmd_ModifySubRelation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifySubRelation)
public:
    enum : int32_t { RELATION_ADDED = 4, RELATION_REMOVED = 8, FROM_REPLACED = 16, TO_REPLACED = 32 };
    // `object`: the relation (parts 4/8) or the other end (parts 16/32, swapped with the segment's).
    Cmd_ModifySubRelation(HMCSubRelation* segment, int32_t parts, CObject* object)
        : m_pSegment(segment), m_nParts(parts), m_pObject(object)
    {
    }
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }
    void NoteChange(CHarrisMatrixDoc* doc) override;

    HMCSubRelation* m_pSegment;
    int32_t m_nParts;
    CObject* m_pObject;
    int32_t m_nIndex = -1;  // where a removed relation stood
};
