// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document side of a bulk import: strata inserted and relations created one by one so that a
// refused edit rolls back completely and becomes a problem line instead of stopping the import,
// the problems collected in order and finally left as the document's pending error.
#include <cstdint>
#include <string>
#include <vector>

#include "document/HM_CycleGuard.h"
#include "document/HM_Restore.h"

class CHarrisMatrixDoc;
class CObject;
class HMCStratum;

class HM_ImportEdits {
public:
    // How a refused relation that would close a cycle shows the chain: in its own problem line
    // ("…: A > B = C > A"), or as indented lines below it, as the cycle dialog lists them.
    enum class CycleChain { inLine, linesBelow };

    explicit HM_ImportEdits(CHarrisMatrixDoc& doc, CycleChain chain = CycleChain::inLine);
    HM_ImportEdits(const HM_ImportEdits&) = delete;
    HM_ImportEdits& operator=(const HM_ImportEdits&) = delete;

    // Inserts a new stratum; false (and the stratum deleted) when the document refuses it.
    bool InsertStratum(HMCStratum* stratum);
    // Puts a new stratum at `next` in the import's row and inserts it there; `next` moves on past
    // it either way. False (and the stratum deleted) when the row would leave the grid's
    // arithmetic or the document refuses the stratum.
    bool AppendStratum(HMCStratum* stratum, int64_t& next);
    // Creates one relation with its commands kept until it has succeeded or rolled back. On
    // failure the document's error text, after `prefix`, becomes a problem. Returns what the
    // document made (for an equal relation the equal set that now holds both).
    CObject* CreateRelation(int type, HMCStratum* a, HMCStratum* b, const std::string& prefix = std::string());

    void AddProblem(std::string text);
    // The problem line of a relation of `label` with itself.
    static std::string ReflexiveProblem(const std::string& label);
    // The problems that follow belong to this place of the input (a row number); SortProblems
    // puts them in that order, keeping the order of equal places.
    void SetOrder(uint64_t order) { m_nOrder = order; }
    void SortProblems();
    const std::vector<std::string>& Problems() const { return m_problems; }
    // Replaces the document's pending error by the list of problems, or clears it.
    void PublishProblems();

    // Progress of the second phase, 0 … IUserServices::kProgressRange over `total` steps.
    void BeginSteps(uint64_t total);
    void Step();

    // A list with more problems than this is cut, with one closing line that counts the rest:
    // nobody reads further, and memory must not grow many times beyond the size of the file.
    static constexpr std::size_t kMaxProblems = 10000;

    // A whole import: the progress display, ended however the import ends, and no commands
    // deferred outside the single edits.
    class Session {
    public:
        explicit Session(CHarrisMatrixDoc& doc);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        HM_Restore<int32_t> m_deferCommands;
    };

    // Thousands of creations in a row: while one of these lives, most can be shown free of
    // cycles without searching the diagram each time.
    class CycleGuardScope {
    public:
        explicit CycleGuardScope(CHarrisMatrixDoc& doc);
        ~CycleGuardScope();
        CycleGuardScope(const CycleGuardScope&) = delete;
        CycleGuardScope& operator=(const CycleGuardScope&) = delete;

    private:
        CHarrisMatrixDoc& m_doc;
        HM_CycleGuard m_guard;
        HM_CycleGuard* m_pPrevious;
    };

private:
    CHarrisMatrixDoc& m_doc;
    CycleChain m_chain;
    std::vector<std::string> m_problems;
    std::vector<uint64_t> m_orders;
    uint64_t m_nOrder = 0;
    std::size_t m_nDroppedProblems = 0;
    uint64_t m_nSteps = 0;
    uint64_t m_nTotalSteps = 0;
    int m_nLastProgress = -1;
};
