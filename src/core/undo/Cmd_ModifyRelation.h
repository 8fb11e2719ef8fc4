// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class CObject;
class HMCRelation;

// A dummy or segment added to, removed from or replaced in a relation's route.
class Cmd_ModifyRelation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyRelation)
public:
    enum : int32_t {
        DUMMY_ADDED = 1,
        DUMMY_REMOVED = 2,
        DUMMY_REPLACED = 4,
        SEGMENT_ADDED = 8,
        SEGMENT_REMOVED = 16,
        SEGMENT_REPLACED = 32,
    };
    // `object` is the dummy or segment added or removed, or the one replaced by `second`.
    Cmd_ModifyRelation(HMCRelation* relation, int32_t parts, CObject* object, CObject* second = nullptr)
        : m_pRelation(relation), m_nParts(parts), m_pObject(object), m_pSecond(second)
    {
    }
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }

    HMCRelation* m_pRelation;
    int32_t m_nParts;
    CObject* m_pObject;
    CObject* m_pSecond;
    int32_t m_nIndex = -1;  // where a removed element stood
};
