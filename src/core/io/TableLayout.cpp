// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/TableLayout.h"

#include <algorithm>
#include <unordered_map>

#include "io/RelationVocabulary.h"
#include "platform/Codepage.h"

namespace {
using Role = HM_ColumnRole;

struct Name {
    const char* text;  // UTF-8
    Role role;
};

// Column names, matched after HM_NormaliseTerm. `from`/`source` and `to`/`target` name the
// units of a relation when the table has a relation column, and the direction of a pair otherwise.
constexpr Name kNames[] = {
    {"unit", Role::unit}, {"unit 1", Role::unit}, {"context", Role::unit}, {"context 1", Role::unit},
    {"context id", Role::unit}, {"context no", Role::unit}, {"context number", Role::unit},
    {"id", Role::unit}, {"label", Role::unit}, {"us", Role::unit}, {"usm", Role::unit}, {"su", Role::unit},
    {"stratum", Role::unit}, {"unit id", Role::unit}, {"source", Role::unit}, {"from", Role::unit},
    {"source id", Role::unit}, {"kontext", Role::unit}, {"befund", Role::unit}, {"befund nr", Role::unit},
    {"unità", Role::unit}, {"unité", Role::unit}, {"ue", Role::unit}, {"unidad", Role::unit},
    {"other", Role::other}, {"related", Role::other}, {"related context", Role::other},
    {"related unit", Role::other}, {"related to", Role::other}, {"target", Role::other}, {"to", Role::other},
    {"target id", Role::other}, {"unit 2", Role::other}, {"context 2", Role::other}, {"value", Role::other},
    {"relation", Role::word}, {"relationship", Role::word}, {"relation type", Role::word},
    {"strat relationship", Role::word}, {"stratigraphic relationship", Role::word}, {"rel", Role::word},
    {"tag", Role::word}, {"rapporto", Role::word}, {"relazione", Role::word}, {"beziehung", Role::word},
    {"relación", Role::word}, {"type", Role::word},
    {"later", Role::later}, {"younger", Role::later}, {"above", Role::later}, {"upper", Role::later},
    {"over", Role::later},
    {"earlier", Role::earlier}, {"older", Role::earlier}, {"below", Role::earlier}, {"lower", Role::earlier},
    {"under", Role::earlier},
    {"equal", Role::listEqual}, {"same as", Role::listEqual}, {"same", Role::listEqual},
    {"equal to", Role::listEqual}, {"contemporary", Role::listContemporary},
    {"contemporary with", Role::listContemporary}, {"bonded with", Role::listContemporary},
    {"description", Role::description}, {"comment", Role::description}, {"comments", Role::description},
    {"note", Role::description}, {"notes", Role::description}, {"remarks", Role::description},
    {"descrizione", Role::description}, {"beschreibung", Role::description},
    {"class", Role::type}, {"unit type", Role::type}, {"context type", Role::type}, {"kind", Role::type},
    {"phase", Role::phase}, {"period", Role::period},
    {"site", Role::site}, {"site code", Role::site}, {"sitecode", Role::site}, {"dataset", Role::site},
};

// Only the cell is normalised before the comparison, so an entry here must already be in
// normalised form: lower case, without blanks, hyphens or accents.
constexpr const char* kMetadataTags[] = {"site",        "dataset", "status", "class",    "type",  "label",
                                         "description", "comment", "note",   "subgroup", "group",
                                         "phase",       "period"};

// Built on first use and kept for the life of the program. The names are UTF-8 in the source and
// go through Windows-1252 because HM_NormaliseTerm takes that. If two entries normalise to the
// same key, the first one stands.
const std::unordered_map<std::string, Role>& Names()
{
    static const std::unordered_map<std::string, Role> names = [] {
        std::unordered_map<std::string, Role> m;
        for (const Name& n : kNames)
            m.emplace(HM_NormaliseTerm(Cp1252FromUtf8(n.text)), n.role);
        return m;
    }();
    return names;
}

// Tells whether a column name marks one end of a directed pair: the later unit ("from", "source")
// or the earlier one ("to", "target"). The lists hold normalised forms, so "Source ID" matches as
// "sourceid".
bool IsPairName(const std::string& cell, bool later)
{
    static const char* const kLater[] = {"from", "source", "sourceid"};
    static const char* const kEarlier[] = {"to", "target", "targetid"};
    std::string n = HM_NormaliseTerm(cell);
    for (const char* name : later ? kLater : kEarlier)
        if (n == name)
            return true;
    return false;
}

// The leftmost column with the role, or npos; a repeated column name therefore never replaces the
// first.
std::size_t FirstOf(const std::vector<Role>& roles, Role role)
{
    auto it = std::find(roles.begin(), roles.end(), role);
    return it == roles.end() ? HM_TableLayout::npos : static_cast<std::size_t>(it - roles.begin());
}

// listAbove and listBelow do not occur in kNames; HM_LayoutFromHeader derives them from the later
// and earlier columns and from relation words.
bool IsList(Role r)
{
    return r == Role::listAbove || r == Role::listBelow || r == Role::listEqual || r == Role::listContemporary;
}
}  // namespace

HM_ColumnRole HM_ColumnRoleOf(const std::string& name)
{
    auto it = Names().find(HM_NormaliseTerm(name));
    return it == Names().end() ? Role::unknown : it->second;
}

bool HM_IsMetadataTag(const std::string& cell)
{
    std::string n = HM_NormaliseTerm(cell);
    return std::any_of(std::begin(kMetadataTags), std::end(kMetadataTags), [&](const char* t) { return n == t; });
}

// Decides by counting the cells that are known column names; empty cells do not count. Two are
// enough: "Unit, Above" is a header.
bool HM_IsHeaderRow(const std::vector<std::string>& cells)
{
    std::size_t named = std::count_if(cells.begin(), cells.end(), [](const std::string& c) {
        return !c.empty() && HM_ColumnRoleOf(c) != Role::unknown;
    });
    if (named >= 2)
        return true;
    // One column name: a header unless the row reads as a relation ("A, B, above" is data).
    if (named == 0)
        return false;
    // The size test also guards cells[2]. "Label, 12, status" has one known name, but its third
    // cell is a metadata tag, so it is a row of data.
    return cells.size() < 3 || (HM_RelationOf(cells[2]) == HM_Relation::none && !HM_IsMetadataTag(cells[2]));
}

// Tries the kinds in a fixed order: relations, then one row per unit, then pairs. The order
// matters because one header can satisfy more than one of them. Each kind fills first and second
// or roles in its own way, and the columns it does not read end up in unused.
HM_TableLayout HM_LayoutFromHeader(const std::vector<std::string>& cells)
{
    HM_TableLayout layout;
    layout.fromHeader = true;
    std::vector<Role> roles;
    for (const std::string& cell : cells)
        roles.push_back(cell.empty() ? Role::unknown : HM_ColumnRoleOf(cell));
    layout.site = FirstOf(roles, Role::site);
    std::size_t unit = FirstOf(roles, Role::unit);
    std::size_t word = FirstOf(roles, Role::word);
    std::size_t other = FirstOf(roles, Role::other);

    // A relation column and one named unit column: the other unit is the first column without a
    // name we know ("Depth 5", "Related", "Relationship").
    // Not where the header lists related units: that is a table of one row per unit.
    const bool listed = std::any_of(roles.begin(), roles.end(), [](Role r) {
        return r == Role::later || r == Role::earlier || r == Role::listEqual || r == Role::listContemporary;
    });
    // The comparison holds when exactly one of the two columns is missing, and the reference makes
    // the found index land in that one. "Context, Relationship, Depth 5" has unit 0 and word 1, so
    // other becomes 2. "Context, Type, Above, Colour" is left alone because it lists units;
    // otherwise Colour would be taken for the related unit.
    if (!listed && word != HM_TableLayout::npos && (unit == HM_TableLayout::npos) != (other == HM_TableLayout::npos)) {
        std::size_t& missing = unit == HM_TableLayout::npos ? unit : other;
        for (std::size_t i = 0; i < cells.size() && missing == HM_TableLayout::npos; ++i)
            if (roles[i] == Role::unknown)
                missing = i;
    }
    std::vector<std::size_t> used;
    // All three columns are needed. When they are there, this kind wins even if the header has
    // list columns too, and those become unused.
    if (word != HM_TableLayout::npos && unit != HM_TableLayout::npos && other != HM_TableLayout::npos) {
        layout.kind = HM_TableLayout::Kind::relations;
        layout.first = unit;
        layout.second = other;
        layout.word = word;
        used = {unit, other, word};
    } else {
        // Per unit: a unit column (not one that names the start of a pair) and list columns.
        // "above" and "below" list the units above and below; a relation word as a column name
        // ("covers", "cut by") lists the units the row's unit stands in that relation to.
        std::vector<Role> unitRoles = roles;
        bool lists = false;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            Role r = roles[i];
            // The column roles are tested before the relation words, because the two read in
            // opposite directions: a column "above" holds the units above the row's unit, while "A
            // above B" puts A on top.
            if (r == Role::later)
                r = Role::listAbove;
            else if (r == Role::earlier)
                r = Role::listBelow;
            else if (r == Role::unknown && !cells[i].empty()) {
                switch (HM_RelationOf(cells[i])) {
                // The word tells how the row's unit stands to the listed ones. If the row's unit
                // is the later, the listed units lie below it, and the other way round.
                case HM_Relation::later: r = Role::listBelow; break;
                case HM_Relation::earlier: r = Role::listAbove; break;
                case HM_Relation::equal: r = Role::listEqual; break;
                case HM_Relation::contemporary: r = Role::listContemporary; break;
                default: break;
                }
            }
            unitRoles[i] = r;
            lists = lists || IsList(r);
        }
        // A "from" or "source" column does not count here, though it has the unit role. "From, To,
        // Same as" therefore falls through to pairs with first 0 and second 1, and column 2 is
        // unused.
        std::size_t perUnit = HM_TableLayout::npos;
        for (std::size_t i = 0; i < cells.size() && perUnit == HM_TableLayout::npos; ++i)
            if (roles[i] == Role::unit && !IsPairName(cells[i], true))
                perUnit = i;
        // Columns named later or earlier come first; "from" and "to" only fill an end that is
        // still missing.
        std::size_t later = FirstOf(roles, Role::later), earlier = FirstOf(roles, Role::earlier);
        if (later == HM_TableLayout::npos && unit != HM_TableLayout::npos && IsPairName(cells[unit], true))
            later = unit;
        if (earlier == HM_TableLayout::npos && other != HM_TableLayout::npos && IsPairName(cells[other], false))
            earlier = other;
        // Both conditions are needed: "Unit, Later, Earlier" is one row per unit, but "Later,
        // Earlier" has no unit column and becomes a pair table with first 0 and second 1.
        if (perUnit != HM_TableLayout::npos && lists) {
            layout.kind = HM_TableLayout::Kind::perUnit;
            layout.first = perUnit;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                Role r = unitRoles[i];
                // Only the first unit column names the unit; a second one is just another column.
                // "type" is the unit's type here, not the relation's.
                if (r == Role::word && HM_NormaliseTerm(cells[i]) == "type")
                    r = Role::type;
                // A role dropped to unknown here also keeps the column out of used, so it is
                // reported as unused.
                if (i != perUnit && (r == Role::unit || r == Role::other || r == Role::word))
                    r = Role::unknown;
                if (i == perUnit || (r != Role::unknown && r != Role::site))
                    used.push_back(i);
                // One role is added for each cell, unknown ones included, so that an index into
                // roles is a column number. "Context, Type, Above" gives unit, type, listAbove.
                layout.roles.push_back(r);
            }
            layout.roles[perUnit] = Role::unit;
        } else if (later != HM_TableLayout::npos && earlier != HM_TableLayout::npos) {
            layout.kind = HM_TableLayout::Kind::pairs;
            layout.first = later;
            layout.second = earlier;
            used = {later, earlier};
        }
    }
    if (layout.kind == HM_TableLayout::Kind::none)
        return layout;
    // Added for every kind, so a site column is not listed as unused.
    if (layout.site != HM_TableLayout::npos)
        used.push_back(layout.site);
    // Collects the named columns that nothing reads, from left to right; a column with an empty
    // heading is not listed.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (std::find(used.begin(), used.end(), i) == used.end() && !cells[i].empty())
            layout.unused.push_back(i);
    return layout;
}

// The position alone gives the meaning: two columns are a pair with the later unit first, and from
// three on the third holds the relation word. A width of 5 gives relations with word 2 and unused
// 3 and 4.
HM_TableLayout HM_LayoutWithoutHeader(std::size_t width)
{
    HM_TableLayout layout;
    layout.first = 0;
    layout.second = 1;
    if (width <= 2) {
        layout.kind = HM_TableLayout::Kind::pairs;
    } else {
        layout.kind = HM_TableLayout::Kind::relations;
        layout.word = 2;
    }
    for (std::size_t i = 3; i < width; ++i)
        layout.unused.push_back(i);
    return layout;
}

// Describes the three kinds in the order relations, pairs, one row per unit. The text is written
// by hand, so a change to kNames or to the rules of HM_LayoutFromHeader has to be repeated here.
std::string HM_LayoutColumnNames()
{
    return "unit, related, relation (a relations table); later, earlier or above, below or from, to (a pair per "
           "row); context, above, below, same as, contemporary, description, type (one row per unit)";
}
