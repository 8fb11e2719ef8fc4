// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the columns of a table mean: taken from its header row by the column names (in any order,
// English and the languages of the vocabulary), or from the width of a headerless table.
//
// Three layouts are read:
// - relations: two unit columns and a relation-word column (`context, related, relation`);
// - pairs: two unit columns whose names carry the direction (`later, earlier`, `above, below`,
//   `from, to`, ...); headerless, two columns mean "first above second";
// - per unit: one unit column and columns that list the units above, below, equal to and
//   contemporary with it, with its description, type, phase and period.
#include <cstddef>
#include <string>
#include <vector>

enum class HM_ColumnRole {
    unknown,    // a name that means nothing here: the column is reported as not used
    site,       // the site or dataset code: the diagram's title
    unit,       // the unit a row is about (first unit of a relation)
    other,      // the second unit of a relation
    word,       // the relation word, or a metadata tag
    later,      // pair: the later (upper) unit
    earlier,    // pair: the earlier (lower) unit
    listAbove,  // per unit: the units above it
    listBelow,  // per unit: the units below it
    listEqual,
    listContemporary,
    description,
    type,
    phase,
    period,
};

struct HM_TableLayout {
    enum class Kind { none, relations, pairs, perUnit };
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Kind kind = Kind::none;
    // Relations: first, second and word; pairs: first is the later, second the earlier unit;
    // per unit: first is the unit.
    std::size_t first = npos;
    std::size_t second = npos;
    std::size_t word = npos;
    std::size_t site = npos;
    // Per unit: the role of every column (unknown for those not used).
    std::vector<HM_ColumnRole> roles;
    // The columns no role uses, by index, in order.
    std::vector<std::size_t> unused;
    bool fromHeader = false;
};

// The role a header cell (Windows-1252) names; unknown when it names none.
HM_ColumnRole HM_ColumnRoleOf(const std::string& name);
// Whether a row reads as column names rather than as data.
bool HM_IsHeaderRow(const std::vector<std::string>& cells);
// The layout a header names; kind none when it names no layout that can be read.
HM_TableLayout HM_LayoutFromHeader(const std::vector<std::string>& cells);
// The layout of a headerless table whose first data row has `width` cells.
HM_TableLayout HM_LayoutWithoutHeader(std::size_t width);
// The column names that make each layout, for the message about a header that names none.
std::string HM_LayoutColumnNames();
// Whether the relation-word cell of a row holds a metadata tag rather than a relation.
bool HM_IsMetadataTag(const std::string& cell);
