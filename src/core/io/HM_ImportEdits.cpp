// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_ImportEdits.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_ErrorDetails.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Object.h"

namespace {
// Positions past this would overflow the grid arithmetic of the layout (widths and margins are
// added to positions); a stratum that would land there is refused like any other.
constexpr int64_t kMaxPosition = std::numeric_limits<int32_t>::max() / 2;

// A problem line cannot show the cycle dialog: the steps of the chain go into the line, in the
// sentences the dialog shows.
std::string CycleText(const HM_Error& error)
{
    const std::size_t strata = error.m_strataLabels.size();
    if (strata < 2 || !error.m_pLetters)
        return std::string();
    // A cycle of thousands of strata would make a line of megabytes: its start is enough.
    constexpr std::size_t kShown = 6;
    std::string text;
    for (std::size_t i = 0; i + 1 < strata; ++i) {
        if (i == kShown) {
            text += "; ... (" + std::to_string(strata - 1) + " in all)";
            break;
        }
        std::optional<std::string> step = HM_DescribeCycleStep(error, i);
        if (step && !step->empty())
            text += (text.empty() ? ": " : "; ") + *step;
    }
    return text;
}
}  // namespace

HM_ImportEdits::HM_ImportEdits(CHarrisMatrixDoc& doc, CycleChain chain) : m_doc(doc), m_chain(chain) {}

HM_ImportEdits::Session::Session(CHarrisMatrixDoc& doc) : m_deferCommands(doc.m_bDeferCommands, 0)
{
    HM_GetUserServices().BeginProgress(IDS_PROGRESS_IMPORT_STRATA);
}

HM_ImportEdits::Session::~Session() { HM_GetUserServices().EndProgress(); }

HM_ImportEdits::CycleGuardScope::CycleGuardScope(CHarrisMatrixDoc& doc)
    : m_doc(doc), m_guard(doc), m_pPrevious(doc.m_pCycleGuard)
{
    m_doc.m_pCycleGuard = &m_guard;
}

HM_ImportEdits::CycleGuardScope::~CycleGuardScope() { m_doc.m_pCycleGuard = m_pPrevious; }

void HM_ImportEdits::AddProblem(std::string text)
{
    if (m_problems.size() < kMaxProblems) {
        m_problems.push_back(std::move(text));
        m_orders.push_back(m_nOrder);
    } else {
        ++m_nDroppedProblems;
    }
}

std::string HM_ImportEdits::ReflexiveProblem(const std::string& label) { return HM_FormatMessage(IDS_IMPORT_REFLEXIVE, {label}); }

void HM_ImportEdits::SortProblems()
{
    std::vector<std::size_t> index(m_problems.size());
    for (std::size_t i = 0; i < index.size(); ++i)
        index[i] = i;
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return m_orders[a] < m_orders[b]; });
    std::vector<std::string> sorted;
    sorted.reserve(index.size());
    for (std::size_t i : index)
        sorted.push_back(std::move(m_problems[i]));
    m_problems = std::move(sorted);
    std::sort(m_orders.begin(), m_orders.end());
}

bool HM_ImportEdits::InsertStratum(HMCStratum* stratum)
{
    // Kept commands let a refused insertion roll back completely; the creation command then
    // deletes the stratum.
    m_doc.m_bDeferCommands = 1;
    m_doc.BeginTransaction(2201);
    m_doc.ApplyCommand(new Cmd_Object(stratum, Cmd_Object::CREATED));
    bool inserted = m_doc.InsertIntoLevel(stratum);
    if (inserted) {
        m_doc.SetModifiedFlag(true);
        m_doc.CommitTransaction();
    } else {
        m_doc.AbortTransaction();
    }
    m_doc.ExecuteDeferredCommands();
    m_doc.m_bDeferCommands = 0;
    return inserted;
}

bool HM_ImportEdits::AppendStratum(HMCStratum* stratum, int64_t& next)
{
    const int64_t position = next;
    next += stratum->GetWidth() + 1;
    if (position + stratum->GetWidth() > kMaxPosition) {
        delete stratum;
        return false;
    }
    stratum->m_nPosition = static_cast<int32_t>(position);
    return InsertStratum(stratum);
}

CObject* HM_ImportEdits::CreateRelation(int type, HMCStratum* a, HMCStratum* b, const std::string& prefix)
{
    // The document leaves this check to its callers: a stratum related, contemporary or equal to
    // itself would break the model (an equal set would delete the same stratum twice).
    if (a == b) {
        AddProblem(prefix + ReflexiveProblem(a->GetJoinedLabel()));
        return nullptr;
    }
    // Strata made equal lose a relation between them inside the set: say so once it is made.
    std::vector<std::string> dropped;
    std::vector<std::pair<std::string, std::string>> droppedPairs;
    if (type == REL_EQUAL)
        for (auto [later, earlier] : {std::pair{a, b}, std::pair{b, a}})
            for (HMCRelation* r : later->m_earlierRelations)
                if (r->m_pEarlier == earlier) {
                    dropped.push_back(prefix + HM_FormatMessage(IDS_IMPORT_EQUAL_RELATION_DROPPED, {later->GetJoinedLabel(), earlier->GetJoinedLabel()}));
                    droppedPairs.push_back({later->GetJoinedLabel(), earlier->GetJoinedLabel()});
                }
    // A failure must not leave a stale error behind for the next one to report again.
    m_doc.SetError(nullptr);
    m_doc.m_bDeferCommands = 1;
    CObject* made = m_doc.CreateRelation(type, a, b);
    if (made) {
        for (std::string& line : dropped)
            AddProblem(std::move(line));
        for (auto& pair : droppedPairs)
            m_doc.m_droppedByEquality.push_back(std::move(pair));
    }
    m_doc.ExecuteDeferredCommands();
    m_doc.m_bDeferCommands = 0;
    if (!made) {
        if (const HM_Error* error = m_doc.m_pError; error && m_chain == CycleChain::inLine) {
            AddProblem(prefix + error->m_strText + CycleText(*error));
        } else if (error) {
            AddProblem(prefix + error->m_strText);
            if (error->m_nCode == HM_ERR_CYCLE)
                for (const std::string& line : HM_DescribeErrorDetails(*error).lines)
                    if (!line.empty())
                        AddProblem("  " + line);
        }
        m_doc.SetError(nullptr);
    }
    return made;
}

void HM_ImportEdits::BeginSteps(uint64_t total)
{
    m_nLastProgress = -1;
    m_nSteps = 0;
    m_nTotalSteps = total;
}

void HM_ImportEdits::Step()
{
    ++m_nSteps;
    const int range = IUserServices::kProgressRange;
    int pos = m_nTotalSteps == 0 ? range : static_cast<int>(range * m_nSteps / m_nTotalSteps);
    if (pos != m_nLastProgress) {
        HM_GetUserServices().SetProgressPos(pos);
        m_nLastProgress = pos;
    }
}

void HM_ImportEdits::PublishProblems()
{
    if (m_problems.empty() && m_nDroppedProblems == 0) {
        m_doc.SetError(nullptr);
        return;
    }
    auto* error = new HM_Error(HM_ERR_PROBLEMS, 40013);
    error->m_pLines = new std::vector<std::string>(std::move(m_problems));
    if (m_nDroppedProblems)
        error->m_pLines->push_back(HM_FormatMessage(IDS_IMPORT_MORE_PROBLEMS, {std::to_string(m_nDroppedProblems)}));
    m_problems.clear();
    m_orders.clear();
    m_doc.SetError(error);
}
