// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one table import. The layout (relations, pairs or per unit, see TableLayout.h)
// comes from the header row when the first row reads as column names, otherwise from the width
// of the first row. Units are collected in the order they first appear, facts as pairs of units;
// the diagram is then made as every import makes it (HM_ImportFacts). Rows whose relation cell is a metadata tag (site, class, description, group, ...)
// describe a unit or the diagram instead.
#include <cstdint>
#include <string>
#include <vector>

#include "io/HM_ImportFacts.h"
#include "io/HM_TableReader.h"
#include "io/RelationVocabulary.h"
#include "io/TableLayout.h"
#include "model/HMCStratum.h"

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
    // Second phase: strata, relations, contemporary groups, equal sets. False when the table
    // gave no unit: nothing was imported.
    bool CreateDiagram();
    // The problems, sorted by row, as the document's pending error.
    void PublishProblems();

    // Longer labels are refused: a label is drawn on one line, and the grid has to hold it.
    static constexpr std::size_t kMaxLabel = HMC_MAX_LABEL;

private:
    static constexpr uint32_t kNoUnit = UINT32_MAX;

    // The header, or the layout of a headerless table from its first data row; false when the
    // row was a header.
    bool TakeFirstRow(const HM_TableReader::Row& row);
    void ReadRelationRow(const HM_TableReader::Row& row);
    void ReadPairRow(const HM_TableReader::Row& row);
    void ReadUnitRow(const HM_TableReader::Row& row);
    // A row "unit, value, tag" whose tag describes the unit or the diagram.
    void ReadMetadata(const HM_TableReader::Row& row, const std::string& unit, const std::string& value,
                      const std::string& tag);
    // A row with an empty first cell continues the chain of the row before it.
    const std::string& ChainedFirst(const HM_TableReader::Row& row, std::size_t column) const;
    // The unit of a label, made on its first appearance; false (with a problem) for a label too long.
    bool Unit(const std::string& label, uint64_t row, uint32_t& id);
    void AddComment(uint32_t unit, const std::string& text);
    // The unit's type goes into its comment; an interface type makes it a surface.
    void AddType(uint32_t unit, const std::string& type);
    void AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t row);
    void AddRowProblem(uint64_t row, unsigned id, const std::string& detail = std::string());
    void ReportUnusedColumns(const std::vector<std::string>& header);
    std::string RowPrefix(uint64_t row) const;

    CHarrisMatrixDoc& m_doc;
    HM_ImportFacts m_facts;
    HM_ImportEdits& m_edits;
    bool m_bFirstRow = true;
    HM_TableLayout m_layout;
    std::string m_title;
    // The second unit of the row before, for chained rows.
    std::string m_chain;
    int m_nLastProgress = -1;
};
