// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splitting one member off an equal set into a stratum of its own, which takes over the set's
// relations that the caller names; with the last member, the set is dissolved into that stratum.
#include <cstdint>
#include <vector>

class CHarrisMatrixDoc;
class HMCComposite;
class HMCStratum;

struct HM_SplitRequest {
    HMCComposite* pSet = nullptr;
    int nMember = 0;
    int32_t nRoundX = 20;  // clamped to 0 … 100
    int32_t nRoundY = 20;
    std::vector<HMCStratum*> earlierThan;  // strata the new stratum will be earlier than
    std::vector<HMCStratum*> laterThan;    // strata it will be later than
    bool bContemporary = false;            // contemporary with the set (when the set has a group)
    bool bDissolve = false;                // the set goes too (its last member is split off)
};

// The set's relations as a split takes them over: the strata it is earlier than, later than.
void HM_SetRelationTargets(const HMCComposite* set, std::vector<HMCStratum*>& earlierThan,
                           std::vector<HMCStratum*>& laterThan);

// One transaction "Split a stratum", nested in the caller's: creates the stratum at the set's
// level and position with the member's label and comment, removes the member from the set, makes
// the relations and, when dissolving, deletes the set. Returns the new stratum; on a refusal the
// transaction is rolled back, the error left pending and null returned. Tells no view.
HMCStratum* HM_SplitMember(CHarrisMatrixDoc& doc, const HM_SplitRequest& request);
