// SPDX-License-Identifier: GPL-3.0-or-later
#include "undo/Cmd_ModifyComposite.h"

#include "document/CHarrisMatrixDoc.h"

#include <utility>

#include "model/HMCComposite.h"

// Edits the label and comment lists of a set and keeps the set's width in step with its labels.
// Execute first turns the part flags and the direction into insertions and removals, then checks
// them, then applies them. Replacements swap texts, so the command afterwards holds what the next
// run needs.
IMPLEMENT_DYNAMIC(Cmd_ModifyComposite, CObject)

namespace {
bool InRange(const std::vector<std::string>& v, int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < v.size(); }
int32_t Len(const std::string& s) { return static_cast<int32_t>(s.size()); }
}  // namespace

bool Cmd_ModifyComposite::Execute(CHarrisMatrixDoc*, int direction)
{
    HMCComposite* c = m_pSet;
    bool redo = direction == CMD_REDO;
    // Redoing LABEL_INSERTED and undoing LABEL_REMOVED both insert; the two opposite cases remove.
    // With neither flag set, both booleans stay false.
    bool insertLabel = (m_nParts & LABEL_INSERTED) ? redo : (m_nParts & LABEL_REMOVED) ? !redo : false;
    bool removeLabel = (m_nParts & (LABEL_INSERTED | LABEL_REMOVED)) && !insertLabel;
    bool insertComment = (m_nParts & COMMENT_INSERTED) ? redo : (m_nParts & COMMENT_REMOVED) ? !redo : false;
    bool removeComment = (m_nParts & (COMMENT_INSERTED | COMMENT_REMOVED)) && !insertComment;

    // Every check before the first change, so that a failing command changes nothing.
    if (removeLabel && (!InRange(c->m_memberLabels, m_nLabelIndex) || c->m_memberLabels[m_nLabelIndex] != m_strLabel))
        return false;
    // The text must match as well as the index, so that a removal does not erase another entry now
    // standing at that place.
    if (removeComment &&
        (!InRange(c->m_memberComments, m_nCommentIndex) || c->m_memberComments[m_nCommentIndex] != m_strComment))
        return false;
    if ((m_nParts & LABEL_REPLACED) && !InRange(c->m_memberLabels, m_nLabelIndex))
        return false;
    if ((m_nParts & COMMENT_REPLACED) && !InRange(c->m_memberComments, m_nCommentIndex))
        return false;

    auto insertAt = [](std::vector<std::string>& v, int32_t i, const std::string& s) {
        // An index equal to the size is a valid end position. With three entries, -1 or 7 becomes
        // 3, and the caller stores that 3 so that the later removal finds the entry.
        if (i < 0 || static_cast<std::size_t>(i) > v.size())
            i = static_cast<int32_t>(v.size());
        v.insert(v.begin() + i, s);
        return i;
    };
    if (insertLabel) {
        m_nLabelIndex = insertAt(c->m_memberLabels, m_nLabelIndex, m_strLabel);
        // A label counts with its length plus 2: inserting a label of 3 characters adds 5, and its
        // removal takes the same 5 off.
        c->m_nWidth += Len(m_strLabel) + 2;
    } else if (removeLabel) {
        c->m_memberLabels.erase(c->m_memberLabels.begin() + m_nLabelIndex);
        c->m_nWidth -= Len(m_strLabel) + 2;
    }
    if (insertComment)
        m_nCommentIndex = insertAt(c->m_memberComments, m_nCommentIndex, m_strComment);
    else if (removeComment)
        c->m_memberComments.erase(c->m_memberComments.begin() + m_nCommentIndex);

    // The range is tested again because a removal above may have shortened the list.
    if ((m_nParts & LABEL_REPLACED) && InRange(c->m_memberLabels, m_nLabelIndex)) {
        std::string& cur = c->m_memberLabels[m_nLabelIndex];
        // Computed before the swap, while `cur` is still the old text: going from 3 to 5
        // characters adds 2.
        c->m_nWidth += Len(m_strLabel) - Len(cur);
        std::swap(cur, m_strLabel);
    }
    if ((m_nParts & COMMENT_REPLACED) && InRange(c->m_memberComments, m_nCommentIndex))
        std::swap(c->m_memberComments[m_nCommentIndex], m_strComment);
    return true;
}

void Cmd_ModifyComposite::NoteChange(CHarrisMatrixDoc* doc)
{
    // Member labels make the width.
    if (m_nParts & (LABEL_REPLACED | LABEL_INSERTED | LABEL_REMOVED))
        doc->NoteNodeChange(m_pSet, m_pSet->m_nLevel);
}
