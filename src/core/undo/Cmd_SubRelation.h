// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCSubRelation;

// A segment created or deleted (its membership in the segment list). Owns the segment while it
// is outside the document.
class Cmd_SubRelation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_SubRelation)
public:
    enum : int32_t { CREATED = 1, DELETED = 2 };
    Cmd_SubRelation(HMCSubRelation* segment, int32_t parts) : m_pSegment(segment), m_nParts(parts) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override;
    void NoteChange(CHarrisMatrixDoc* doc) override;

    HMCSubRelation* m_pSegment;
    int32_t m_nParts;
    HMCSubRelation* m_pNext = nullptr;  // successor in the list when last removed
};
