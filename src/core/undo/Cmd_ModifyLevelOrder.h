// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCObject;

// A node inserted into or removed from the node list, after a given previous node.
class Cmd_ModifyLevelOrder : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyLevelOrder)
public:
    enum : int32_t { INSERTED = 1, REMOVED = 2, LEVEL_WAS_EMPTY = 4, LEVEL_BECAME_EMPTY = 8 };
    Cmd_ModifyLevelOrder(HMCObject* node, HMCObject* previous, int32_t parts)
        : m_pNode(node), m_pPrevious(previous), m_nParts(parts)
    {
    }
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override;

    HMCObject* m_pNode;
    HMCObject* m_pPrevious;
    int32_t m_nParts;
};
