// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCRelation;

// A relation created or deleted: its membership in both strata's arrays and in the relation
// list. The route is recorded by other commands. Owns the relation while it is outside the
// document.
class Cmd_Relation : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_Relation)
public:
    enum : int32_t { CREATED = 1, DELETED = 2 };
    Cmd_Relation(HMCRelation* relation, int32_t parts) : m_pRelation(relation), m_nParts(parts) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override;
    // Links the relation into its strata and the relation list (creation) or unlinks it.
    bool Insert(CHarrisMatrixDoc* doc);
    bool Remove(CHarrisMatrixDoc* doc);

    HMCRelation* m_pRelation;
    int32_t m_nParts;
    // Where the relation stood when it was last removed, so that putting it back restores the
    // order of the arrays and the list.
    int32_t m_nLaterIndex = -1;    // in the later stratum's m_earlierRelations
    int32_t m_nEarlierIndex = -1;  // in the earlier stratum's m_laterRelations
    HMCRelation* m_pNext = nullptr;
};
