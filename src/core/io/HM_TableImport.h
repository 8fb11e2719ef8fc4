#pragma once
// The state of one table import. Two layouts are read: a relations table (one row per fact:
// first unit, second unit, relation word; an optional header row) and a per-unit table (one row
// per unit, a header naming the unit's column and the columns that list the units above, below,
// equal to and contemporary with it). Units are collected in the order they first appear, facts
// as pairs of units; the diagram is then made as the list import makes it: strata, relations,
// contemporary groups, equal sets.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/HM_ImportEdits.h"
#include "io/HM_TableReader.h"

class CHarrisMatrixDoc;
class HMCStratum;

class HM_TableImport {
public:
    explicit HM_TableImport(CHarrisMatrixDoc& doc);
    HM_TableImport(const HM_TableImport&) = delete;
    HM_TableImport& operator=(const HM_TableImport&) = delete;

    // First phase: units and facts from every row. `length` is the size of the text in bytes,
    // for the progress display.
    void ReadRows(HM_TableReader& reader, uint64_t length);
    // Second phase: strata, relations, contemporary groups, equal sets.
    void CreateDiagram();
    void PublishProblems() { m_edits.PublishProblems(); }

    // Longer labels are refused: a label is drawn on one line, and the grid has to hold it.
    static constexpr std::size_t kMaxLabel = 255;

private:
    enum Word : int { WORD_NONE = -1, WORD_LATER, WORD_EARLIER, WORD_EQUAL, WORD_CONTEMPORARY, WORD_COMMENT };
    // Columns of a per-unit table, by what their header names.
    enum Column : int { COL_OTHER, COL_UNIT, COL_ABOVE, COL_BELOW, COL_EQUAL, COL_CONTEMPORARY, COL_DESCRIPTION,
                        COL_TYPE, COL_PHASE };
    struct Fact {
        uint32_t a;
        uint32_t b;
        uint64_t row;
    };

    static Word WordOf(const std::string& text);
    static Column ColumnOf(const std::string& text);
    // True when the row is the header of a per-unit table (the columns are then taken from it).
    bool TakeUnitHeader(const HM_TableReader::Row& row);
    void ReadRelationRow(const HM_TableReader::Row& row);
    void ReadUnitRow(const HM_TableReader::Row& row);
    // The unit of a label, made on its first appearance; false (with a problem) for a label too long.
    bool Unit(const std::string& label, uint64_t row, uint32_t& id);
    void AddComment(uint32_t unit, const std::string& text);
    void AddFact(Word word, uint32_t a, uint32_t b, uint64_t row);
    void AddRowProblem(uint64_t row, unsigned id, const std::string& detail = std::string());
    std::string RowPrefix(uint64_t row) const;
    void CreateStrata();
    void CreatePairs(const std::vector<Fact>& facts, int type);
    // The stratum or equal set that holds a unit now (null when its stratum was refused).
    HMCStratum* NodeOf(uint32_t unit);
    uint32_t Root(uint32_t unit);

    CHarrisMatrixDoc& m_doc;
    HM_ImportEdits m_edits;
    bool m_bFirstRow = true;
    bool m_bUnitTable = false;
    std::vector<Column> m_columns;
    std::unordered_map<std::string, uint32_t> m_ids;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_comments;
    std::vector<Fact> m_later;  // a later than b
    std::unordered_set<uint64_t> m_laterSeen;
    std::vector<Fact> m_contemporary;
    std::vector<Fact> m_equal;
    // Units merged into one equal set share a root whose node is the set.
    std::vector<uint32_t> m_parent;
    std::vector<HMCStratum*> m_nodes;
    int m_nLastProgress = -1;
};
