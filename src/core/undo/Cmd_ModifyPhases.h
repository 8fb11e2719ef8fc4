// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <vector>

#include "model/HM_Phase.h"
#include "undo/Cmd_BaseCommand.h"

// The document's phase list replaced as a whole: a diagram has a handful of phases, so one
// copy serves an addition, a rename, a move or a deletion alike. The command holds the other
// list and swaps it with the document's, so one step serves both directions.
class Cmd_ModifyPhases : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_ModifyPhases)
public:
    explicit Cmd_ModifyPhases(std::vector<HM_Phase> phases) : m_phases(std::move(phases)) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }

    std::vector<HM_Phase> m_phases;
};
