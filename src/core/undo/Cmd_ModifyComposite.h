// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

#include "undo/Cmd_BaseCommand.h"

// Describes one edit of a set's member texts as a combination of part flags, where label and
// comment each have their own text and index, so one command can change both.
class HMCComposite;

// Member texts of an equal set inserted, removed or replaced at a stored index.
class Cmd_ModifyComposite : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyComposite)
public:
    enum : int32_t {
        LABEL_REPLACED = 1,
        COMMENT_REPLACED = 2,
        LABEL_INSERTED = 4,
        LABEL_REMOVED = 8,
        COMMENT_INSERTED = 16,
        COMMENT_REMOVED = 32,
    };
    Cmd_ModifyComposite(HMCComposite* set, int32_t parts, const std::string& label, const std::string& comment,
                        int32_t labelIndex, int32_t commentIndex)
        : m_pSet(set), m_nParts(parts), m_strLabel(label), m_strComment(comment), m_nLabelIndex(labelIndex),
          m_nCommentIndex(commentIndex)
    {
    }
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }
    void NoteChange(CHarrisMatrixDoc* doc) override;

    HMCComposite* m_pSet;
    int32_t m_nParts;
    // The text to insert, or the one a removal expects to find; for a replacement, the text not
    // currently in the set.
    std::string m_strLabel;
    std::string m_strComment;
    // An insertion overwrites this with the index it really used.
    int32_t m_nLabelIndex;
    int32_t m_nCommentIndex;
};
