// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the phases of a diagram and the strata's membership in them.
#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "undo/Cmd_AssignPhase.h"
#include "undo/Cmd_ModifyPhases.h"
#include "undo/HM_Transaction.h"

namespace {
// Changes the phase list and the strata's membership as undoable steps. An edit of the list copies
// m_phases, alters the copy and passes it to ReplacePhases, which swaps it in with a single
// command inside a transaction; membership goes through one command per stratum. Strata name their
// phase by id while callers use list indices, so moving or deleting a phase needs no change to any
// stratum.
constexpr unsigned IDS_ADD_PHASE = 2240;
constexpr unsigned IDS_MODIFY_PHASE = 2241;
constexpr unsigned IDS_MOVE_PHASE = 2242;
constexpr unsigned IDS_DELETE_PHASE = 2243;
constexpr unsigned IDS_ASSIGN_PHASE = 2244;
constexpr unsigned IDS_PHASE_NAME_EMPTY = 40040;
constexpr unsigned IDS_PHASE_NAME_TAKEN = 40041;

// Colours that stay apart from each other when drawn light behind the boxes.
constexpr HM_COLORREF kPhaseColors[] = {
    HM_RGB(230, 159, 0), HM_RGB(86, 180, 233), HM_RGB(0, 158, 115), HM_RGB(240, 228, 66),
    HM_RGB(0, 114, 178), HM_RGB(213, 94, 0),   HM_RGB(204, 121, 167), HM_RGB(150, 150, 150),
};
}  // namespace

HM_COLORREF CHarrisMatrixDoc::DefaultPhaseColor(std::size_t index)
{
    // The palette repeats: with eight colours, index 8 gets the first one again.
    return kPhaseColors[index % std::size(kPhaseColors)];
}

int32_t CHarrisMatrixDoc::PhaseIndexById(int32_t id) const
{
    // 0 is the id of a stratum without a phase.
    if (id == 0)
        return -1;
    for (std::size_t i = 0; i < m_phases.size(); ++i)
        if (m_phases[i].m_nId == id)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t CHarrisMatrixDoc::PhaseIndexOf(const HMCStratum* stratum) const
{
    return stratum ? PhaseIndexById(stratum->m_nPhase) : -1;
}

// The pointer leads into m_phases, so it must not be kept across an edit of the phase list.
const HM_Phase* CHarrisMatrixDoc::PhaseOf(const HMCStratum* stratum) const
{
    int32_t i = PhaseIndexOf(stratum);
    return i < 0 ? nullptr : &m_phases[static_cast<std::size_t>(i)];
}

int32_t CHarrisMatrixDoc::FindPhase(const std::string& name) const
{
    for (std::size_t i = 0; i < m_phases.size(); ++i)
        if (m_phases[i].m_strName == name)
            return static_cast<int32_t>(i);
    return -1;
}

namespace {
// A name the phase at `self` (−1: a new phase) may take; sets the error otherwise.
bool NameAllowed(CHarrisMatrixDoc& doc, const std::string& name, int32_t self)
{
    if (name.empty()) {
        doc.SetError(1, IDS_PHASE_NAME_EMPTY);
        return false;
    }
    int32_t other = doc.FindPhase(name);
    // A phase may keep its own name, since the match is then itself. For a new phase self is -1,
    // which equals no found index, so any match refuses the name.
    if (other >= 0 && other != self) {
        doc.SetError(1, IDS_PHASE_NAME_TAKEN, {name});
        return false;
    }
    return true;
}

// One undo step that makes `phases` the document's phase list.
bool ReplacePhases(CHarrisMatrixDoc& doc, unsigned name, std::vector<HM_Phase> phases)
{
    HM_Transaction tx(&doc, name);
    if (!doc.ApplyCommand(new Cmd_ModifyPhases(std::move(phases))))
        return tx.Abort();
    tx.Commit();
    doc.UpdateStep();
    return true;
}
}  // namespace

int32_t CHarrisMatrixDoc::AddPhase(const std::string& name, const std::string& period, const std::string& dating)
{
    if (!NameAllowed(*this, name, -1))
        return -1;
    std::vector<HM_Phase> phases = m_phases;
    HM_Phase phase;
    // The counter moves on even if the replacement fails below. Ids must not be used again while
    // strata may still hold that of a deleted phase, or they would silently join the new one.
    phase.m_nId = m_nNextPhaseId++;
    phase.m_strName = name;
    phase.m_strPeriod = period;
    phase.m_strDating = dating;
    // The size before the append is the index the new phase will have.
    phase.m_crColor = DefaultPhaseColor(phases.size());
    phases.push_back(phase);
    if (!ReplacePhases(*this, IDS_ADD_PHASE, std::move(phases)))
        return -1;
    return static_cast<int32_t>(m_phases.size()) - 1;
}

bool CHarrisMatrixDoc::ModifyPhase(int32_t index, const std::string& name, const std::string& period,
                                   const std::string& dating, HM_COLORREF color)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_phases.size() || !NameAllowed(*this, name, index))
        return false;
    std::vector<HM_Phase> phases = m_phases;
    HM_Phase& phase = phases[static_cast<std::size_t>(index)];
    phase.m_strName = name;
    phase.m_strPeriod = period;
    phase.m_strDating = dating;
    phase.m_crColor = color;
    // Unchanged values count as success but leave no undo step.
    if (phases == m_phases)
        return true;
    return ReplacePhases(*this, IDS_MODIFY_PHASE, std::move(phases));
}

bool CHarrisMatrixDoc::MovePhase(int32_t index, int32_t to)
{
    const auto n = static_cast<int32_t>(m_phases.size());
    if (index < 0 || index >= n || to < 0 || to >= n)
        return false;
    if (index == to)
        return true;
    std::vector<HM_Phase> phases = m_phases;
    HM_Phase moved = phases[static_cast<std::size_t>(index)];
    phases.erase(phases.begin() + index);
    // The target index refers to the list after the removal: moving 0 to 2 in A, B, C, D gives B,
    // C, D and then B, C, A, D. The last index, 3, is then the end of the shortened list and still
    // valid.
    phases.insert(phases.begin() + to, moved);
    return ReplacePhases(*this, IDS_MOVE_PHASE, std::move(phases));
}

bool CHarrisMatrixDoc::DeletePhase(int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_phases.size())
        return false;
    std::vector<HM_Phase> phases = m_phases;
    // The strata keep the deleted phase's id. PhaseIndexById no longer finds it, so they count as
    // having no phase, and they belong to it again once undo brings the phase back.
    phases.erase(phases.begin() + index);
    return ReplacePhases(*this, IDS_DELETE_PHASE, std::move(phases));
}

bool CHarrisMatrixDoc::AssignPhase(const std::vector<HMCStratum*>& strata, int32_t index)
{
    // An index of -1 is valid and takes the strata out of their phase.
    if (index < -1 || index >= static_cast<int32_t>(m_phases.size()))
        return false;
    const int32_t id = index < 0 ? 0 : m_phases[static_cast<std::size_t>(index)].m_nId;
    // All strata of one call share this transaction and so are undone together.
    HM_Transaction tx(this, IDS_ASSIGN_PHASE);
    bool changed = false;
    for (HMCStratum* s : strata) {
        // A stale id (its phase deleted) is cleared too, so that no later undo revives it.
        if (!s || s->m_nPhase == id)
            continue;
        ApplyCommand(new Cmd_AssignPhase(s, id));
        changed = true;
    }
    if (!changed) {
        tx.Abort();  // nothing to undo, and the diagram stays unmodified
        return true;
    }
    tx.Commit();
    UpdateStep();
    return true;
}
