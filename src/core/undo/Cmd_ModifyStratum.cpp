// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyStratum.h"

#include "document/CHarrisMatrixDoc.h"

#include <algorithm>
#include <utility>

#include "model/HMCStratum.h"
#include "undo/CmdUtil.h"

// Applies changes to a stratum's values and to its two relation arrays, as chosen by the part
// flags. Value parts are exchanged with the stratum, so running the command again reverses them,
// while relation parts add or remove depending on the direction. Move and Edit start from the
// constructor's snapshot and overwrite the values to be set. NoteChange belongs after a successful
// Execute, when the command holds the earlier values.
IMPLEMENT_DYNAMIC(Cmd_ModifyStratum, CObject)

Cmd_ModifyStratum::Cmd_ModifyStratum(HMCStratum* s, int32_t parts) : m_pStratum(s), m_nParts(parts)
{
    m_nLevel = s->m_nLevel;
    m_nPosition = s->m_nPosition;
    m_nFlagValue = s->m_nFlags & 0x3f;
    // The texts are copied only for their own parts; the numeric values and the group pointer are
    // taken regardless.
    if (parts & LABEL)
        m_strLabel = s->GetJoinedLabel();
    if (parts & COMMENT)
        m_strComment = s->GetComment(0);
    m_nRoundX = s->m_nRoundX;
    m_nRoundY = s->m_nRoundY;
    m_pConRelation = s->m_pConRelation;
}

Cmd_ModifyStratum* Cmd_ModifyStratum::Move(HMCStratum* stratum, int32_t level, int32_t position)
{
    auto* cmd = new Cmd_ModifyStratum(stratum, LEVEL_POSITION);
    cmd->m_nLevel = level;
    cmd->m_nPosition = position;
    return cmd;
}

// Parts other than the two texts and the roundness are masked out, as no values for them are
// passed in: LABEL with GROUP, 4 + 32, leaves 4.
Cmd_ModifyStratum* Cmd_ModifyStratum::Edit(HMCStratum* stratum, int32_t parts, const std::string& label,
                                           const std::string& comment, int32_t roundX, int32_t roundY)
{
    auto* cmd = new Cmd_ModifyStratum(stratum, parts & (LABEL | COMMENT | ROUNDNESS));
    cmd->m_strLabel = label;
    cmd->m_strComment = comment;
    cmd->m_nRoundX = roundX;
    cmd->m_nRoundY = roundY;
    return cmd;
}

namespace {
// Adds (add true) or removes one relation of an array; a removal that finds nothing fails.
bool ApplyArrayPart(std::vector<HMCRelation*>& v, HMCRelation* rel, bool add, int32_t& index)
{
    // An addition uses the index saved by the last removal and cannot fail.
    if (add) {
        HM_InsertItem(v, rel, index);
        return true;
    }
    index = HM_EraseItem(v, rel);
    return index >= 0;
}
}  // namespace

bool Cmd_ModifyStratum::Execute(CHarrisMatrixDoc*, int direction)
{
    HMCStratum* s = m_pStratum;
    bool redo = direction == CMD_REDO;
    // Check first so that a failing command changes nothing.
    auto missing = [&](const std::vector<HMCRelation*>& v, HMCRelation* rel) {
        return std::find(v.begin(), v.end(), rel) == v.end();
    };
    // Only the directions that remove need a check: undoing an addition and redoing a removal.
    if ((m_nParts & EARLIER_ADDED) && !redo && missing(s->m_earlierRelations, m_pEarlierArrayRelation))
        return false;
    if ((m_nParts & EARLIER_REMOVED) && redo && missing(s->m_earlierRelations, m_pEarlierArrayRelation))
        return false;
    if ((m_nParts & LATER_ADDED) && !redo && missing(s->m_laterRelations, m_pLaterArrayRelation))
        return false;
    if ((m_nParts & LATER_REMOVED) && redo && missing(s->m_laterRelations, m_pLaterArrayRelation))
        return false;
    // The result can be ignored, since a missing relation was already ruled out above.
    if (m_nParts & (EARLIER_ADDED | EARLIER_REMOVED))
        ApplyArrayPart(s->m_earlierRelations, m_pEarlierArrayRelation, redo == ((m_nParts & EARLIER_ADDED) != 0),
                       m_nEarlierArrayIndex);
    if (m_nParts & (LATER_ADDED | LATER_REMOVED))
        ApplyArrayPart(s->m_laterRelations, m_pLaterArrayRelation, redo == ((m_nParts & LATER_ADDED) != 0),
                       m_nLaterArrayIndex);

    if (m_nParts & LEVEL_POSITION) {
        std::swap(m_nLevel, s->m_nLevel);
        std::swap(m_nPosition, s->m_nPosition);
    }
    if (m_nParts & FLAGS) {
        int32_t current = s->m_nFlags & 0x3f;
        // Only the low six bits are exchanged and the higher ones stay with the stratum: flags
        // 0x45 and a held 0x02 give 0x42 and a held 0x05.
        s->m_nFlags = (s->m_nFlags & ~0x3f) | (m_nFlagValue & 0x3f);
        m_nFlagValue = current;
    }
    if (m_nParts & LABEL) {
        // Read before SetLabel replaces it, otherwise the old text would be lost for the way back.
        std::string current = s->GetJoinedLabel();
        s->SetLabel(m_strLabel, 0);
        m_strLabel = std::move(current);
    }
    if (m_nParts & COMMENT) {
        std::string current = s->GetComment(0);
        s->SetComment(m_strComment, 0);
        m_strComment = std::move(current);
    }
    if (m_nParts & ROUNDNESS) {
        int32_t x = s->m_nRoundX, y = s->m_nRoundY;
        // The new values are limited to 0..100 and the old ones are kept as read: with 30 in the
        // stratum and 120 held, the stratum gets 100 and the command 30.
        s->m_nRoundX = std::clamp(m_nRoundX, 0, 100);
        s->m_nRoundY = std::clamp(m_nRoundY, 0, 100);
        m_nRoundX = x;
        m_nRoundY = y;
    }
    // This moves only the stratum's pointer; the group's member list is not touched here.
    if (m_nParts & GROUP)
        std::swap(m_pConRelation, s->m_pConRelation);
    return true;
}

// When only the label changed, the stratum's current level is passed, because m_nLevel is then no
// more than the constructor's snapshot.
void Cmd_ModifyStratum::NoteChange(CHarrisMatrixDoc* doc)
{
    // After the swap the command holds the other level.
    if (m_nParts & (LEVEL_POSITION | LABEL))
        doc->NoteNodeChange(m_pStratum, (m_nParts & LEVEL_POSITION) ? m_nLevel : m_pStratum->m_nLevel);
}
