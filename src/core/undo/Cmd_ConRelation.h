// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCConRelation;

// A contemporary group created or deleted (its membership in the group list). A group with
// members cannot be removed: its members are taken out by earlier commands. Owns the group
// while it is outside the document.
class Cmd_ConRelation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ConRelation)
public:
    enum : int32_t { CREATED = 1, DELETED = 2 };
    Cmd_ConRelation(HMCConRelation* group, int32_t parts) : m_pGroup(group), m_nParts(parts) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override;

    HMCConRelation* m_pGroup;
    int32_t m_nParts;
    HMCConRelation* m_pNext = nullptr;  // successor in the list when last removed
};
