// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one list-file import: the strata created so far by label, the relations and
// groups waiting for the second phase, and the problems collected on the way.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/HM_ImportEdits.h"

class CHarrisMatrixDoc;
class HMCStratum;
class HM_LineReader;

class HM_ListImport {
public:
    explicit HM_ListImport(CHarrisMatrixDoc& doc);
    HM_ListImport(const HM_ListImport&) = delete;
    HM_ListImport& operator=(const HM_ListImport&) = delete;

    // First phase: creates the strata and collects relations and groups. `length` is the size of
    // the input in bytes, for the progress display (0: unknown).
    void ReadLines(HM_LineReader& reader, uint64_t length);
    // Second phase: relations, then contemporary groups, then equal sets.
    void CreateRelationsAndGroups();
    // Replaces the document's pending error by the list of problems, or clears it.
    void PublishProblems() { m_edits.PublishProblems(); }

    const std::vector<std::string>& Problems() const { return m_edits.Problems(); }

    static constexpr std::size_t kMaxProblems = HM_ImportEdits::kMaxProblems;

private:
    // Labels of list items, stored once however often a file repeats them.
    class LabelPool {
    public:
        uint32_t Intern(const std::string& label);
        const std::string& Get(uint32_t id) const { return *m_labels[id]; }

    private:
        std::unordered_map<std::string, uint32_t> m_ids;
        std::vector<const std::string*> m_labels;
    };

    // Contemporary or equal groups in creation order; a label belongs to one group at most.
    struct GroupSet {
        std::vector<std::vector<uint32_t>> groups;
        std::unordered_map<uint32_t, std::size_t> groupOf;
    };

    enum class ListKind { below, contemporary, equal };

    // Takes the line's buffer for a long comment.
    void ReadStratumLine(std::string& line);
    void ReadListLine(ListKind kind, const std::string& line, std::size_t itemsFrom);
    void AddToGroup(GroupSet& set, uint32_t item);
    void CreateGroups(const GroupSet& set, int type);
    HMCStratum* Find(uint32_t label) const;
    void SetStratum(uint32_t label, HMCStratum* stratum);

    CHarrisMatrixDoc& m_doc;
    HM_ImportEdits m_edits;
    // The stratum map, by label id; null where a label has no stratum.
    std::vector<HMCStratum*> m_strata;
    HMCStratum* m_pCurrent = nullptr;
    uint32_t m_nCurrentLabel = 0;
    int64_t m_nNextPosition = 2;
    LabelPool m_pool;
    std::vector<std::pair<uint32_t, uint32_t>> m_pending;  // (later, earlier)
    GroupSet m_contemporary;
    GroupSet m_equal;
    uint64_t m_nGroupEntries = 0;
    // Progress of reading, the first phase.
    int m_nLastProgress = -1;
};
