// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "undo/Cmd_BaseCommand.h"

class HMCStratum;

// A stratum put into a phase or taken out of it: holds the other phase id and swaps it with the
// stratum's, so one step serves both directions.
class Cmd_AssignPhase : public Cmd_BaseCommand {
    DECLARE_DYNAMIC(Cmd_AssignPhase)
public:
    Cmd_AssignPhase(HMCStratum* stratum, int32_t phaseId) : m_pStratum(stratum), m_nPhase(phaseId) {}
    bool Execute(CHarrisMatrixDoc* doc, int direction) override;
    void Discard(CHarrisMatrixDoc* doc, int reason) override { DiscardReplaying(doc, reason); }

    HMCStratum* m_pStratum;
    int32_t m_nPhase;
};
