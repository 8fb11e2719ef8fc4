// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_TableImport.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// A problem line quotes at most this much of a cell.
constexpr std::size_t kQuoted = 40;

// Text of up to 40 bytes comes back unchanged; longer text is cut to 40 and gets three dots, 43
// bytes in all.
std::string Quoted(const std::string& text)
{
    return text.size() <= kQuoted ? text : text.substr(0, kQuoted) + "...";
}

// The units named in one cell of a per-unit table.
template <typename F>
void ForEachItem(const std::string& cell, F&& f)
{
    // For "12, 14;;15" the callback gets "12", "14" and "15". When the first non-blank character
    // lies at or past the separator, the item is empty and skipped; otherwise `to` is greater than
    // `b`, so `to - 1` cannot wrap below zero. After the last item `from` is one past the cell's
    // size, which ends the loop.
    std::size_t from = 0;
    while (from <= cell.size()) {
        std::size_t to = cell.find_first_of(",;", from);
        if (to == std::string::npos)
            to = cell.size();
        std::size_t b = cell.find_first_not_of(" \t\r\n", from);
        if (b != std::string::npos && b < to) {
            std::size_t e = cell.find_last_not_of(" \t\r\n", to - 1);
            f(cell.substr(b, e - b + 1));
        }
        from = to + 1;
    }
}

// Joins parts in the same way as the facts' own comments, so a text put together here reads no
// differently when it is added there.
void AppendPart(std::string& comment, const std::string& part)
{
    if (part.empty())
        return;
    if (!comment.empty())
        comment += "; ";
    comment += part;
}

// "2" says little in a comment: "Phase 2". A cell that already names its kind stays as it is.
std::string Named(const std::string& kind, const std::string& cell)
{
    // Both sides are compared in normalised form, and only the start of the cell counts: with the
    // kind "Label", the cell "7" becomes "Label 7".
    std::string word = HM_NormaliseTerm(kind);
    return HM_NormaliseTerm(cell).rfind(word, 0) == 0 ? cell : kind + " " + cell;
}

// A row without any fields counts as empty too.
bool AllEmpty(const std::vector<std::string>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// Lookups that return a reference need a lasting object to refer to when a row is too short to
// have the column; a temporary string would be gone by the time it is read.
const std::string kEmpty;
}  // namespace

// Takes the rows of a table, lets the first non-empty one fix the column layout, and passes units
// and facts on to m_facts, which builds the diagram later. m_edits is the same object m_facts
// reports to, so problems from reading and from building end up in one list; m_facts must
// therefore be constructed before m_edits. The row number serves as each fact's origin, which is
// how a relation refused in the second phase can still name its row.
HM_TableImport::HM_TableImport(CHarrisMatrixDoc& doc) : m_doc(doc), m_facts(doc), m_edits(m_facts.Edits())
{
    m_facts.SetFactPrefix([this](const std::string&, const std::string&, uint64_t row) { return RowPrefix(row); });
}

// The detail is left empty, so that the text of the problem can follow the row's number.
std::string HM_TableImport::RowPrefix(uint64_t row) const { return HM_FormatMessage(IDS_TABLE_ROW, {std::to_string(row), ""}); }

void HM_TableImport::AddRowProblem(uint64_t row, unsigned id, const std::string& detail)
{
    // The order must be set before the problem is added, and it stays in force for later problems
    // until it is set again.
    m_edits.SetOrder(row);
    m_edits.AddProblem(HM_FormatMessage(id, {std::to_string(row), detail}));
}

// Makes or finds the unit of a label. A label longer than kMaxLabel becomes a problem of the row
// and leaves `id` unset, so callers may use `id` only after true.
bool HM_TableImport::Unit(const std::string& label, uint64_t row, uint32_t& id)
{
    if (label.size() > kMaxLabel) {
        AddRowProblem(row, 1925, std::to_string(kMaxLabel));
        return false;
    }
    id = m_facts.Unit(label);
    return true;
}

void HM_TableImport::AddComment(uint32_t unit, const std::string& text) { m_facts.AddComment(unit, text); }

// The type's text is kept in the comment in any case; an interface type marks the unit as a
// surface as well.
void HM_TableImport::AddType(uint32_t unit, const std::string& type)
{
    AddComment(unit, type);
    if (HM_IsInterfaceType(type))
        m_facts.SetSurface(unit);
}

void HM_TableImport::AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t row)
{
    m_facts.AddFact(relation, a, b, row);
}

void HM_TableImport::ReportUnusedColumns(const std::vector<std::string>& header)
{
    // Puts these problems with those of row 1. Columns are stored from 0 but shown from 1, so
    // unused columns 3 to 5 of a table without a header are reported as 4 to 6.
    m_edits.SetOrder(1);
    if (!m_layout.fromHeader && m_layout.unused.size() > 1) {
        // Without names the columns past the third are one run: one line for all of them.
        m_edits.AddProblem(HM_FormatMessage(IDS_TABLE_COLUMNS_UNUSED, {std::to_string(m_layout.unused.front() + 1),
                                                   std::to_string(m_layout.unused.back() + 1)}));
        return;
    }
    for (std::size_t column : m_layout.unused)
        m_edits.AddProblem(m_layout.fromHeader ? HM_FormatMessage(IDS_TABLE_NAMED_COLUMN_UNUSED, {Quoted(header[column])})
                                               : HM_FormatMessage(IDS_TABLE_COLUMN_UNUSED, {std::to_string(column + 1)}));
}

// Sets the layout from the first non-empty row and tells whether that row is data to be read as
// well. A header gives false, even one without a usable column; its cells are then listed in the
// problem, and the layout's kind stays none, which stops ReadRows at the next non-empty row.
bool HM_TableImport::TakeFirstRow(const HM_TableReader::Row& row)
{
    if (HM_IsHeaderRow(row.fields)) {
        m_layout = HM_LayoutFromHeader(row.fields);
        if (m_layout.kind == HM_TableLayout::Kind::none) {
            std::string cells;
            for (const std::string& f : row.fields)
                if (!f.empty())
                    cells += (cells.empty() ? "'" : ", '") + Quoted(f) + "'";
            m_edits.SetOrder(row.number);
            m_edits.AddProblem(HM_FormatMessage(IDS_TABLE_NO_READABLE_COLUMNS, {cells, HM_LayoutColumnNames()}));
        } else {
            ReportUnusedColumns(row.fields);
        }
        return false;
    }
    // Without a header the number of fields alone decides the layout, and the row itself must
    // still be read.
    m_layout = HM_LayoutWithoutHeader(row.fields.size());
    ReportUnusedColumns(row.fields);
    return true;
}

void HM_TableImport::ReadRows(HM_TableReader& reader, uint64_t length)
{
    HM_TableReader::Row row;
    while (reader.ReadRow(row)) {
        uint64_t done = reader.Offset();
        const int range = IUserServices::kProgressRange;
        // An unknown length of 0 or an offset at the end gives the full range, which also keeps
        // the division from seeing a zero.
        int pos = length == 0 || done >= length ? range : static_cast<int>(done * range / length);
        if (pos != m_nLastProgress) {
            HM_GetUserServices().SetProgressPos(pos);
            m_nLastProgress = pos;
        }
        // Problems of the raw row are reported before empty rows are skipped, so a row whose
        // fields are all empty can still have them.
        if (row.unclosedQuote)
            AddRowProblem(row.number, 1923);
        for (const std::string& field : row.lossy)
            AddRowProblem(row.number, 1924, Quoted(field));
        for (const std::string& field : row.invalid)
            AddRowProblem(row.number, 1910, Quoted(field));
        // A row with both separators may have been split at the wrong one, so its counts are
        // reported, with a message chosen by the delimiter the reader uses.
        if (row.commas > 0 && row.semicolons > 0) {
            m_edits.SetOrder(row.number);
            m_edits.AddProblem(HM_FormatMessage(reader.Delimiter() == ';' ? 1912 : 1911,
                                                {std::to_string(row.number), std::to_string(row.commas),
                                                 std::to_string(row.semicolons)}));
        }
        // Comes before the first-row test, so that blank rows at the top are not taken for the
        // header.
        if (AllEmpty(row.fields))
            continue;
        if (m_bFirstRow) {
            m_bFirstRow = false;
            if (!TakeFirstRow(row))
                continue;
        }
        // The site column names the record: the diagram's title.
        if (m_layout.site < row.fields.size() && m_title.empty())
            m_title = row.fields[m_layout.site];
        switch (m_layout.kind) {
        case HM_TableLayout::Kind::relations: ReadRelationRow(row); break;
        case HM_TableLayout::Kind::pairs: ReadPairRow(row); break;
        case HM_TableLayout::Kind::perUnit: ReadUnitRow(row); break;
        case HM_TableLayout::Kind::none: return;  // the header named nothing to read
        }
    }
}

// An empty first cell continues from the second unit of the last row that set m_chain. After "1,
// later, 2", a row with an empty first cell, "later" and "3" means 2 later than 3. The result may
// refer to m_chain itself, so callers must be done with it before they change m_chain. It is empty
// when there is nothing to continue from.
const std::string& HM_TableImport::ChainedFirst(const HM_TableReader::Row& row, std::size_t column) const
{
    const std::string& first = column < row.fields.size() ? row.fields[column] : kEmpty;
    return first.empty() ? m_chain : first;
}

void HM_TableImport::ReadRelationRow(const HM_TableReader::Row& row)
{
    const std::vector<std::string>& f = row.fields;
    auto cell = [&](std::size_t i) -> const std::string& { return i < f.size() ? f[i] : kEmpty; };
    const std::string& first = ChainedFirst(row, m_layout.first);
    const std::string& second = cell(m_layout.second);
    const std::string& word = cell(m_layout.word);
    // The second cell is not checked yet, because a metadata row may leave its value empty.
    if (first.empty() || word.empty()) {
        AddRowProblem(row.number, 1921);
        return;
    }
    // Metadata rows return before m_chain is set, so they can stand between the rows of a chain
    // without breaking it.
    if (HM_IsMetadataTag(word)) {
        ReadMetadata(row, first, second, word);
        return;
    }
    HM_Relation relation = HM_RelationOf(word);
    if (relation == HM_Relation::none) {
        AddRowProblem(row.number, 1920, Quoted(word));
        return;
    }
    if (second.empty()) {
        AddRowProblem(row.number, 1921);
        return;
    }
    uint32_t a, b;
    // The second label is looked at only if the first was accepted. A first label that was
    // accepted remains a unit even when the second is too long.
    if (Unit(first, row.number, a) && Unit(second, row.number, b))
        AddFact(relation, a, b, row.number);
    // Set last, since `first` may refer to m_chain. It is set even if a label was refused, so the
    // next row continues from this one and not from an older row.
    m_chain = second;
}

void HM_TableImport::ReadPairRow(const HM_TableReader::Row& row)
{
    const std::vector<std::string>& f = row.fields;
    // The column order gives the direction: the first unit is later than the second, and no
    // relation word is read.
    const std::string& later = ChainedFirst(row, m_layout.first);
    const std::string& earlier = m_layout.second < f.size() ? f[m_layout.second] : kEmpty;
    if (later.empty() || earlier.empty()) {
        AddRowProblem(row.number, 1953);
        return;
    }
    uint32_t a, b;
    if (Unit(later, row.number, a) && Unit(earlier, row.number, b))
        AddFact(HM_Relation::later, a, b, row.number);
    m_chain = earlier;
}

void HM_TableImport::ReadMetadata(const HM_TableReader::Row& row, const std::string& label,
                                  const std::string& value, const std::string& tag)
{
    std::string t = HM_NormaliseTerm(tag);
    // Tested before Unit is called, or the name of the site would become a stratum.
    if (t == "site" || t == "dataset") {
        // The record's name, not a unit: the diagram's title when it has none.
        if (m_title.empty())
            m_title = !value.empty() ? value : label;
        return;
    }
    uint32_t unit;
    // Unit runs first on purpose: a row with a label but no value still adds its unit to the
    // diagram.
    if (!Unit(label, row.number, unit) || value.empty())
        return;
    if (t == "class" || t == "type")
        AddType(unit, value);
    else if (t == "subgroup" || t == "phase")
        m_facts.Phases().SetPhase(unit, value);
    else if (t == "group" || t == "period")
        m_facts.Phases().SetPeriod(unit, value);
    else if (t == "label" && value != label)
        AddComment(unit, Named("Label", value));
    else if (t != "label")
        AddComment(unit, value);  // description, comment, note, status
}

void HM_TableImport::ReadUnitRow(const HM_TableReader::Row& row)
{
    const std::vector<std::string>& f = row.fields;
    const std::size_t unitColumn = m_layout.first;
    uint32_t unit;
    if (unitColumn >= f.size() || f[unitColumn].empty()) {
        AddRowProblem(row.number, 1926);
        return;
    }
    // Without a valid unit there is nothing to tie the other cells to, so the whole row is left
    // out.
    if (!Unit(f[unitColumn], row.number, unit))
        return;
    // Both are collected across the columns and joined after the loop, so the type follows the
    // description whatever the column order: type "cut" before description "Pit" still gives "Pit;
    // cut".
    std::string description, type;
    // Stops at the shorter of the two, as a row may have more or fewer cells than the layout has
    // roles.
    for (std::size_t i = 0; i < f.size() && i < m_layout.roles.size(); ++i) {
        const std::string& cell = f[i];
        if (cell.empty())
            continue;
        HM_ColumnRole role = m_layout.roles[i];
        switch (role) {
        case HM_ColumnRole::listAbove:
        case HM_ColumnRole::listBelow:
        case HM_ColumnRole::listEqual:
        case HM_ColumnRole::listContemporary:
            ForEachItem(cell, [&](const std::string& label) {
                uint32_t other;
                if (!Unit(label, row.number, other))
                    return;
                // What is listed above the unit is later than it, what is listed below is earlier.
                // If unit 5 lists 3 above and unit 3 lists 5 below, both give "3 later than 5",
                // and m_facts keeps only one.
                if (role == HM_ColumnRole::listAbove)
                    AddFact(HM_Relation::later, other, unit, row.number);
                else if (role == HM_ColumnRole::listBelow)
                    AddFact(HM_Relation::later, unit, other, row.number);
                else
                    AddFact(role == HM_ColumnRole::listEqual ? HM_Relation::equal : HM_Relation::contemporary, unit,
                            other, row.number);
            });
            break;
        case HM_ColumnRole::description: AppendPart(description, cell); break;
        case HM_ColumnRole::type:
            AppendPart(type, cell);
            if (HM_IsInterfaceType(cell))
                m_facts.SetSurface(unit);
            break;
        case HM_ColumnRole::phase:
            // A bare number names little on its own: "Phase 2"; a name stays as it is.
            m_facts.Phases().SetPhase(unit, std::isdigit(static_cast<unsigned char>(cell[0])) ? "Phase " + cell : cell);
            break;
        case HM_ColumnRole::period: m_facts.Phases().SetPeriod(unit, cell); break;
        default: break;
        }
    }
    AppendPart(description, type);
    AddComment(unit, description);
}

bool HM_TableImport::CreateDiagram()
{
    if (m_facts.UnitCount() == 0) {
        // A header alone (or one endless row taken for it) would give an empty diagram without a
        // word: say that nothing was found, unless the header itself was the problem.
        if (m_layout.kind != HM_TableLayout::Kind::none || m_bFirstRow) {
            // The largest order puts this line after the problems of all rows.
            m_edits.SetOrder(std::numeric_limits<uint64_t>::max());
            m_edits.AddProblem(HM_LoadString(IDS_TABLE_NO_UNIT));
        }
        return false;
    }
    // A title the document already has is kept. When no unit was found, the title is not set at
    // all.
    if (!m_title.empty() && m_doc.GetTitle().empty())
        m_doc.SetTitle(m_title);
    return m_facts.CreateDiagram();
}

void HM_TableImport::PublishProblems()
{
    // Sorting must come before publishing: refused relations are added by kind after all rows were
    // read, and only their order values bring them back among the problems of their rows.
    m_edits.SortProblems();
    m_edits.PublishProblems();
}
