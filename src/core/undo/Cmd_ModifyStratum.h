// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "undo/Cmd_BaseCommand.h"

class HMCStratum;
class HMCConRelation;
class HMCRelation;

// Changed fields of a stratum. Value parts hold the other value and swap it with the stratum's,
// so one step serves both directions; relation parts add to or remove from the relation arrays.
class Cmd_ModifyStratum : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyStratum)
public:
    enum : int32_t {
        LEVEL_POSITION = 1,
        FLAGS = 2,
        LABEL = 4,
        COMMENT = 8,
        ROUNDNESS = 16,
        GROUP = 32,
        EARLIER_ADDED = 64,    // relation added to m_earlierRelations
        EARLIER_REMOVED = 128, // relation removed from m_earlierRelations
        LATER_ADDED = 256,     // relation added to m_laterRelations
        LATER_REMOVED = 512,   // relation removed from m_laterRelations
    };
    // Takes the stratum's current values of the value parts (a snapshot, which changes nothing
    // when applied); set the relation fields for the relation parts.
    Cmd_ModifyStratum(HMCStratum* stratum, int32_t parts);
    // The move of the stratum to (level, position), made when the command is applied.
    static Cmd_ModifyStratum* Move(HMCStratum* stratum, int32_t level, int32_t position);
    // New texts and roundness for the given parts (LABEL, COMMENT, ROUNDNESS), set when applied.
    static Cmd_ModifyStratum* Edit(HMCStratum* stratum, int32_t parts, const std::string& label,
                                   const std::string& comment, int32_t roundX, int32_t roundY);
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }
    void NoteChange(CHarrisMatrixDoc* doc) override;

    HMCStratum* m_pStratum;
    int32_t m_nParts;
    int32_t m_nLevel = 0;
    int32_t m_nPosition = 0;
    int32_t m_nFlagValue = 0;
    std::string m_strLabel;
    std::string m_strComment;
    int32_t m_nRoundX = 0;
    int32_t m_nRoundY = 0;
    HMCConRelation* m_pConRelation = nullptr;
    HMCRelation* m_pLaterArrayRelation = nullptr;    // parts 256/512
    HMCRelation* m_pEarlierArrayRelation = nullptr;  // parts 64/128
    // Where a removed relation stood in its array (-1: at the end).
    int32_t m_nLaterArrayIndex = -1;
    int32_t m_nEarlierArrayIndex = -1;
};
