#include "io/HM_TableImport.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// A problem line quotes at most this much of a cell.
constexpr std::size_t kQuoted = 40;

// Lower case without blanks, hyphens and underscores: "Covered-by" and "covered by" are one word.
std::string Normalise(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '-' && c != '_' && c != '\t')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Quoted(const std::string& text)
{
    return text.size() <= kQuoted ? text : text.substr(0, kQuoted) + "...";
}

// The units named in one cell of a per-unit table.
template <typename F>
void ForEachItem(const std::string& cell, F&& f)
{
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

void AppendPart(std::string& comment, const std::string& part)
{
    if (part.empty())
        return;
    if (!comment.empty())
        comment += "; ";
    comment += part;
}
}  // namespace

HM_TableImport::HM_TableImport(CHarrisMatrixDoc& doc) : m_doc(doc), m_edits(doc) {}

HM_TableImport::Word HM_TableImport::WordOf(const std::string& text)
{
    static const std::unordered_map<std::string, Word> words = {
        {"above", WORD_LATER},          {"later", WORD_LATER},           {"over", WORD_LATER},
        {"covers", WORD_LATER},         {"overlies", WORD_LATER},        {"seals", WORD_LATER},
        {"cuts", WORD_LATER},           {"fills", WORD_LATER},           {"abuts", WORD_LATER},
        {"isabove", WORD_LATER},        {"below", WORD_EARLIER},         {"earlier", WORD_EARLIER},
        {"under", WORD_EARLIER},        {"coveredby", WORD_EARLIER},     {"underlies", WORD_EARLIER},
        {"sealedby", WORD_EARLIER},     {"cutby", WORD_EARLIER},         {"filledby", WORD_EARLIER},
        {"abuttedby", WORD_EARLIER},    {"isbelow", WORD_EARLIER},       {"sameas", WORD_EQUAL},
        {"equal", WORD_EQUAL},          {"equalto", WORD_EQUAL},         {"=", WORD_EQUAL},
        {"contemporary", WORD_CONTEMPORARY}, {"contemporarywith", WORD_CONTEMPORARY},
        {"bondedwith", WORD_CONTEMPORARY},   {"bondswith", WORD_CONTEMPORARY},
        {"description", WORD_COMMENT},  {"comment", WORD_COMMENT},       {"note", WORD_COMMENT},
    };
    auto it = words.find(Normalise(text));
    return it == words.end() ? WORD_NONE : it->second;
}

HM_TableImport::Column HM_TableImport::ColumnOf(const std::string& text)
{
    static const std::unordered_map<std::string, Column> columns = {
        {"context", COL_UNIT},      {"unit", COL_UNIT},          {"id", COL_UNIT},
        {"label", COL_UNIT},        {"above", COL_ABOVE},        {"below", COL_BELOW},
        {"equal", COL_EQUAL},       {"sameas", COL_EQUAL},       {"contemporary", COL_CONTEMPORARY},
        {"description", COL_DESCRIPTION}, {"comment", COL_DESCRIPTION}, {"type", COL_TYPE},
        {"class", COL_TYPE},        {"phase", COL_PHASE},
    };
    auto it = columns.find(Normalise(text));
    return it == columns.end() ? COL_OTHER : it->second;
}

std::string HM_TableImport::RowPrefix(uint64_t row) const { return HM_FormatMessage(1922, {std::to_string(row), ""}); }

void HM_TableImport::AddRowProblem(uint64_t row, unsigned id, const std::string& detail)
{
    m_edits.AddProblem(HM_FormatMessage(id, {std::to_string(row), detail}));
}

bool HM_TableImport::Unit(const std::string& label, uint64_t row, uint32_t& id)
{
    if (label.size() > kMaxLabel) {
        AddRowProblem(row, 1925, std::to_string(kMaxLabel));
        return false;
    }
    auto [it, fresh] = m_ids.try_emplace(label, static_cast<uint32_t>(m_labels.size()));
    if (fresh) {
        m_labels.push_back(label);
        m_comments.emplace_back();
    }
    id = it->second;
    return true;
}

void HM_TableImport::AddComment(uint32_t unit, const std::string& text) { AppendPart(m_comments[unit], text); }

void HM_TableImport::AddFact(Word word, uint32_t a, uint32_t b, uint64_t row)
{
    switch (word) {
    case WORD_EARLIER:
        std::swap(a, b);
        [[fallthrough]];
    case WORD_LATER:
        // The same relation stated twice, or from both ends, is one relation.
        if (m_laterSeen.insert(static_cast<uint64_t>(a) << 32 | b).second)
            m_later.push_back({a, b, row});
        break;
    case WORD_EQUAL:
        m_equal.push_back({a, b, row});
        break;
    case WORD_CONTEMPORARY:
        m_contemporary.push_back({a, b, row});
        break;
    default:
        break;
    }
}

bool HM_TableImport::TakeUnitHeader(const HM_TableReader::Row& row)
{
    std::vector<Column> columns;
    bool unit = false, related = false;
    for (const std::string& field : row.fields) {
        Column c = ColumnOf(field);
        // Only the first unit column names the unit; a second one is just another column.
        if (c == COL_UNIT && unit)
            c = COL_OTHER;
        unit = unit || c == COL_UNIT;
        related = related || c == COL_ABOVE || c == COL_BELOW || c == COL_EQUAL || c == COL_CONTEMPORARY;
        columns.push_back(c);
    }
    if (!unit || !related)
        return false;
    m_columns = std::move(columns);
    return true;
}

void HM_TableImport::ReadRows(HM_TableReader& reader, uint64_t length)
{
    HM_TableReader::Row row;
    while (reader.ReadRow(row)) {
        uint64_t done = reader.Offset();
        int pos = length == 0 || done >= length ? 50 : static_cast<int>(done * 50 / length);
        if (pos != m_nLastProgress) {
            HM_GetUserServices().SetProgressPos(pos);
            m_nLastProgress = pos;
        }
        if (row.unclosedQuote)
            AddRowProblem(row.number, 1923);
        for (const std::string& field : row.lossy)
            AddRowProblem(row.number, 1924, Quoted(field));
        for (const std::string& field : row.invalid)
            AddRowProblem(row.number, 1910, Quoted(field));
        if (row.commas > 0 && row.semicolons > 0)
            m_edits.AddProblem(HM_FormatMessage(reader.Delimiter() == ';' ? 1912 : 1911,
                                                {std::to_string(row.number), std::to_string(row.commas),
                                                 std::to_string(row.semicolons)}));
        if (std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return f.empty(); }))
            continue;
        if (m_bFirstRow) {
            m_bFirstRow = false;
            if (TakeUnitHeader(row)) {
                m_bUnitTable = true;
                continue;
            }
            // A first row whose relation column holds no relation word is the column names.
            if (row.fields.size() >= 3 && WordOf(row.fields[2]) == WORD_NONE)
                continue;
        }
        if (m_bUnitTable)
            ReadUnitRow(row);
        else
            ReadRelationRow(row);
    }
}

void HM_TableImport::ReadRelationRow(const HM_TableReader::Row& row)
{
    const std::vector<std::string>& f = row.fields;
    if (f.size() < 3 || f[0].empty() || f[2].empty()) {
        AddRowProblem(row.number, 1921);
        return;
    }
    Word word = WordOf(f[2]);
    if (word == WORD_NONE) {
        AddRowProblem(row.number, 1920, Quoted(f[2]));
        return;
    }
    uint32_t a, b;
    if (word == WORD_COMMENT) {
        // A unit named only here is still made, with its description.
        if (Unit(f[0], row.number, a))
            AddComment(a, f[1]);
        return;
    }
    if (f[1].empty()) {
        AddRowProblem(row.number, 1921);
        return;
    }
    if (Unit(f[0], row.number, a) && Unit(f[1], row.number, b))
        AddFact(word, a, b, row.number);
}

void HM_TableImport::ReadUnitRow(const HM_TableReader::Row& row)
{
    const std::vector<std::string>& f = row.fields;
    std::size_t unitColumn = std::find(m_columns.begin(), m_columns.end(), COL_UNIT) - m_columns.begin();
    uint32_t unit;
    if (unitColumn >= f.size() || f[unitColumn].empty()) {
        AddRowProblem(row.number, 1926);
        return;
    }
    if (!Unit(f[unitColumn], row.number, unit))
        return;
    std::string description, type, phase;
    for (std::size_t i = 0; i < f.size() && i < m_columns.size(); ++i) {
        const std::string& cell = f[i];
        if (cell.empty())
            continue;
        switch (m_columns[i]) {
        case COL_ABOVE:
        case COL_BELOW:
        case COL_EQUAL:
        case COL_CONTEMPORARY: {
            Column column = m_columns[i];
            ForEachItem(cell, [&](const std::string& label) {
                uint32_t other;
                if (!Unit(label, row.number, other))
                    return;
                if (column == COL_ABOVE)
                    AddFact(WORD_LATER, other, unit, row.number);
                else if (column == COL_BELOW)
                    AddFact(WORD_LATER, unit, other, row.number);
                else
                    AddFact(column == COL_EQUAL ? WORD_EQUAL : WORD_CONTEMPORARY, unit, other, row.number);
            });
            break;
        }
        case COL_DESCRIPTION:
            AppendPart(description, cell);
            break;
        case COL_TYPE:
            AppendPart(type, cell);
            break;
        case COL_PHASE:
            // A bare number says little in a comment.
            AppendPart(phase, Normalise(cell).rfind("phase", 0) == 0 ? cell : "Phase " + cell);
            break;
        default:
            break;
        }
    }
    AppendPart(description, type);
    AppendPart(description, phase);
    AddComment(unit, description);
}

uint32_t HM_TableImport::Root(uint32_t unit)
{
    while (m_parent[unit] != unit) {
        m_parent[unit] = m_parent[m_parent[unit]];
        unit = m_parent[unit];
    }
    return unit;
}

HMCStratum* HM_TableImport::NodeOf(uint32_t unit) { return m_nodes[Root(unit)]; }

void HM_TableImport::CreateStrata()
{
    int64_t next = 2;
    m_nodes.assign(m_labels.size(), nullptr);
    m_parent.resize(m_labels.size());
    for (uint32_t u = 0; u < m_labels.size(); ++u) {
        m_parent[u] = u;
        auto* stratum = new HMCStratum(1, 0);
        stratum->SetLabel(m_labels[u], 0);
        stratum->m_strComment = std::move(m_comments[u]);
        if (m_edits.AppendStratum(stratum, next))
            m_nodes[u] = stratum;
        else
            m_edits.AddProblem(HM_FormatMessage(45005, {m_labels[u]}));
        m_edits.Step();
    }
    std::vector<std::string>().swap(m_comments);
}

void HM_TableImport::CreateDiagram()
{
    // A table of a header row alone (or one endless row taken for it) would give an empty diagram
    // without a word: say that nothing was found.
    if (m_labels.empty())
        m_edits.AddProblem(HM_LoadString(1927));
    m_edits.BeginSteps(m_labels.size() + m_later.size() + m_contemporary.size() + m_equal.size());
    CreateStrata();
    HM_ImportEdits::CycleGuardScope guard(m_doc);
    for (const Fact& fact : m_later) {
        HMCStratum* later = NodeOf(fact.a);
        HMCStratum* earlier = NodeOf(fact.b);
        if (later && earlier)
            m_edits.CreateRelation(REL_LATER, later, earlier, RowPrefix(fact.row));
        else
            m_edits.AddProblem(RowPrefix(fact.row) + HM_FormatMessage(40012, {m_labels[fact.a], m_labels[fact.b]}));
        m_edits.Step();
    }
    std::vector<Fact>().swap(m_later);
    CreatePairs(m_contemporary, REL_CONTEMPORARY);
    CreatePairs(m_equal, REL_EQUAL);
}

void HM_TableImport::CreatePairs(const std::vector<Fact>& facts, int type)
{
    for (const Fact& fact : facts) {
        HMCStratum* a = NodeOf(fact.a);
        HMCStratum* b = NodeOf(fact.b);
        if (fact.a == fact.b) {
            m_edits.AddProblem(RowPrefix(fact.row) + HM_LoadString(40001));
        } else if (!a || !b) {
            m_edits.AddProblem(RowPrefix(fact.row) + HM_FormatMessage(40015, {m_labels[a ? fact.b : fact.a]}));
        } else if (a == b || (type == REL_CONTEMPORARY && a->m_pConRelation && a->m_pConRelation == b->m_pConRelation)) {
            // Already together: a fact given twice, or one that follows from others.
        } else if (CObject* made = m_edits.CreateRelation(type, a, b, RowPrefix(fact.row)); made && type == REL_EQUAL) {
            // Both nodes may be gone into the set: every unit they held now leads to it.
            auto* set = dynamic_cast<HMCStratum*>(made);
            uint32_t ra = Root(fact.a), rb = Root(fact.b);
            m_parent[rb] = ra;
            m_nodes[rb] = nullptr;
            m_nodes[ra] = set;
        }
        m_edits.Step();
    }
}
