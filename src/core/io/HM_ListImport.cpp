// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_ListImport.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "document/CHarrisMatrixDoc.h"
#include "io/HM_LineReader.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// Reads a list file line by line and turns it into strata and relations in two phases. ReadLines
// creates a stratum for each line without a keyword and makes it the current one; the list lines
// after it are stored as label ids in m_pending or in the group sets. Relations wait for
// CreateRelationsAndGroups because a list may name a stratum that comes further down the file. Ids
// from the label pool index m_strata, which gives the stratum or equal set a label now stands for,
// or null.
constexpr const char kWhite[] = " \t\n\v\f\r";
constexpr std::size_t kLabelColumns = 12;
constexpr std::size_t kMoveCommentFrom = 1 << 16;

// The result is a view into the caller's text and lasts only as long as that text stays unchanged.
// Text of nothing but white space gives an empty view.
std::string_view Trim(std::string_view s)
{
    std::size_t b = s.find_first_not_of(kWhite);
    if (b == std::string_view::npos)
        return {};
    std::size_t e = s.find_last_not_of(kWhite);
    return s.substr(b, e - b + 1);
}

// Index of a keyword in a line, or npos. The two-way search of memmem keeps a long line that
// repeats the keyword's first letter linear and fast.
std::size_t FindKeyword(const std::string& line, const char* keyword)
{
    std::size_t n = std::strlen(keyword);
    const void* at = ::memmem(line.data(), line.size(), keyword, n);
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - line.data()) : std::string::npos;
}

// Where the items of a list line start: just after the keyword, or npos when the line has none.
std::size_t After(const std::string& line, const char* keyword)
{
    std::size_t at = FindKeyword(line, keyword);
    return at == std::string::npos ? at : at + std::strlen(keyword);
}
}  // namespace

uint32_t HM_ListImport::LabelPool::Intern(const std::string& label)
{
    auto [it, inserted] = m_ids.try_emplace(label, static_cast<uint32_t>(m_labels.size()));
    // The list keeps pointers to the map's own keys, so each label is stored once. That works
    // because an unordered_map does not move its elements when it grows.
    if (inserted)
        m_labels.push_back(&it->first);
    return it->second;
}

HM_ListImport::HM_ListImport(CHarrisMatrixDoc& doc) : m_doc(doc), m_edits(doc, HM_ImportEdits::CycleChain::linesBelow) {}

void HM_ListImport::ReadLines(HM_LineReader& reader, uint64_t length)
{
    std::string line;
    uint64_t bytesRead = 0;
    while (reader.ReadLine(line)) {
        bytesRead += line.size();
        const int range = IUserServices::kProgressRange;
        // A length of 0 is caught before the division and shows the full range. With 250 of 1000
        // bytes read, the position is a quarter of the range. Line ends are not counted in
        // bytesRead.
        int pos = length == 0 || bytesRead >= length ? range : static_cast<int>(bytesRead * range / length);
        // The display is called only when the position changes, not for every line of a large
        // file.
        if (pos != m_nLastProgress) {
            HM_GetUserServices().SetProgressPos(pos);
            m_nLastProgress = pos;
        }
        if (line.empty())
            continue;
        std::size_t items;
        // The tests run in a fixed order and the first keyword found decides, wherever it stands
        // in the line. What matches none of them is taken as a stratum line, so that branch must
        // stay last.
        if ((items = After(line, "Stratigraphic Dataset")) != std::string::npos) {
            std::string_view title = Trim(std::string_view(line).substr(items));
            if (!title.empty())
                m_doc.SetTitle(std::string(title));
        } else if (FindKeyword(line, "Name") != std::string::npos || FindKeyword(line, "above:") != std::string::npos) {
            // Headings and the reverse lists carry nothing that the "below:" lists do not.
        } else if ((items = After(line, "contemporary with:")) != std::string::npos) {
            ReadListLine(ListKind::contemporary, line, items);
        } else if ((items = After(line, "equal to:")) != std::string::npos) {
            ReadListLine(ListKind::equal, line, items);
        } else if ((items = After(line, "below:")) != std::string::npos) {
            ReadListLine(ListKind::below, line, items);
        } else {
            ReadStratumLine(line);
        }
    }
}

void HM_ListImport::ReadStratumLine(std::string& line)
{
    std::string_view all(line);
    // The first 12 bytes hold the label, padded with blanks, and the rest is the comment: "101"
    // followed by nine blanks and "Pit fill" gives label "101" and comment "Pit fill". A shorter
    // line has no comment.
    std::string label(Trim(all.substr(0, kLabelColumns)));
    std::string_view comment = all.size() > kLabelColumns ? Trim(all.substr(kLabelColumns)) : std::string_view();

    auto* stratum = new HMCStratum(1, 0);
    stratum->SetLabel(label, 0);
    if (comment.size() < kMoveCommentFrom) {
        stratum->m_strComment.assign(comment.data(), comment.size());
    } else {
        // A long comment takes over the line's buffer instead of being copied into new memory.
        std::size_t from = static_cast<std::size_t>(comment.data() - line.data());
        std::size_t count = comment.size();
        // The tail is cut first, while `from` still counts from the old start of the line. The
        // comment view is invalid after these erasures, which is why its offset and length were
        // taken beforehand.
        line.erase(from + count);
        line.erase(0, from);
        stratum->m_strComment = std::move(line);
        // A moved-from string has no specified content, so the caller's line is given a fresh one.
        line = std::string();
    }
    // On refusal the stratum is already deleted, so only the label may be used from here on.
    // Clearing m_pCurrent makes the list lines that follow be ignored until the next stratum is
    // made, rather than attached to the previous one.
    if (!m_edits.AppendStratum(stratum, m_nNextPosition)) {
        m_edits.AddProblem(HM_FormatMessage(IDS_IMPORT_STRATUM_NOT_CREATED, {label}));
        m_pCurrent = nullptr;
        return;
    }
    m_pCurrent = stratum;
    m_nCurrentLabel = m_pool.Intern(label);
    SetStratum(m_nCurrentLabel, stratum);
}

void HM_ListImport::ReadListLine(ListKind kind, const std::string& line, std::size_t itemsFrom)
{
    // Every item is ignored while there is no current stratum.
    if (!m_pCurrent)
        return;
    std::string item;
    std::size_t from = itemsFrom;
    // In "below: 5, 7," the pieces are "5", "7" and an empty one, which is skipped. The last piece
    // ends at line.size(), so `from` becomes one more than that and the loop ends.
    while (from <= line.size()) {
        std::size_t comma = line.find(',', from);
        std::size_t to = comma == std::string::npos ? line.size() : comma;
        std::string_view text = Trim(std::string_view(line).substr(from, to - from));
        from = to + 1;
        if (text.empty())
            continue;
        item.assign(text.data(), text.size());
        uint32_t id = m_pool.Intern(item);
        switch (kind) {
        case ListKind::below:
            // The current stratum goes first because what lies below it is earlier.
            m_pending.emplace_back(m_nCurrentLabel, id);
            break;
        case ListKind::contemporary:
            AddToGroup(m_contemporary, id);
            break;
        case ListKind::equal:
            AddToGroup(m_equal, id);
            break;
        }
    }
}

// Adds an item to the current label's group, opening one with the current label as first member if
// it has none. If 1 lists 2 and 3, the group is {1, 2, 3}; when 2 later lists 1 and 3, both are
// already placed and nothing is added.
void HM_ListImport::AddToGroup(GroupSet& set, uint32_t item)
{
    // An item keeps the first group it was put in, and groups are never merged.
    if (set.groupOf.count(item))
        return;
    std::size_t group;
    if (auto it = set.groupOf.find(m_nCurrentLabel); it != set.groupOf.end()) {
        group = it->second;
    } else {
        group = set.groups.size();
        set.groups.push_back({m_nCurrentLabel});
        set.groupOf.emplace(m_nCurrentLabel, group);
        ++m_nGroupEntries;
    }
    set.groups[group].push_back(item);
    set.groupOf.emplace(item, group);
    ++m_nGroupEntries;
}

HMCStratum* HM_ListImport::Find(uint32_t label) const
{
    // Labels seen only in lists have ids too, possibly beyond the end of m_strata, so the bound is
    // checked before the lookup.
    return label < m_strata.size() ? m_strata[label] : nullptr;
}

void HM_ListImport::SetStratum(uint32_t label, HMCStratum* stratum)
{
    if (label >= m_strata.size())
        m_strata.resize(label + 1, nullptr);
    m_strata[label] = stratum;
}

// Equal groups come last because merging deletes the strata involved, while the relations and
// contemporary groups before them still look those strata up by label. The cycle guard stays alive
// through all three steps.
void HM_ListImport::CreateRelationsAndGroups()
{
    m_edits.BeginSteps(m_pending.size() + m_nGroupEntries);
    HM_ImportEdits::CycleGuardScope guard(m_doc);
    for (const auto& [later, earlier] : m_pending) {
        HMCStratum* pLater = Find(later);
        HMCStratum* pEarlier = pLater ? Find(earlier) : nullptr;
        if (pLater && pEarlier)
            m_edits.CreateRelation(REL_LATER, pLater, pEarlier);
        else
            m_edits.AddProblem(HM_FormatMessage(IDS_IMPORT_RELATION_NOT_INSERTED, {m_pool.Get(later), m_pool.Get(earlier)}));
        m_edits.Step();
    }
    // The pending list can be as large as the file; nothing needs it any more.
    std::vector<std::pair<uint32_t, uint32_t>>().swap(m_pending);
    CreateGroups(m_contemporary, REL_CONTEMPORARY);
    CreateGroups(m_equal, REL_EQUAL);
}

void HM_ListImport::CreateGroups(const GroupSet& set, int type)
{
    for (const std::vector<uint32_t>& group : set.groups) {
        std::size_t i = 0;
        HMCStratum* anchor = nullptr;
        // Looks for the first member that has a stratum, reporting those without one. For {A, B,
        // C} with A missing, A is reported, B becomes the anchor and i is left at 2, so the second
        // loop starts at C. Without an anchor, i reaches the group's end and the second loop does
        // nothing.
        for (; i < group.size() && !anchor; ++i) {
            anchor = Find(group[i]);
            if (!anchor)
                m_edits.AddProblem(HM_FormatMessage(IDS_IMPORT_STRATUM_NOT_FOUND, {m_pool.Get(group[i])}));
        }
        uint32_t anchorLabel = i > 0 ? group[i - 1] : 0;
        for (; i < group.size(); ++i) {
            HMCStratum* other = Find(group[i]);
            if (!other) {
                m_edits.AddProblem(HM_FormatMessage(IDS_IMPORT_STRATUM_NOT_FOUND, {m_pool.Get(group[i])}));
            } else if (CObject* made = m_edits.CreateRelation(type, anchor, other); made && type == REL_EQUAL) {
                // Both strata were merged into the equal set and deleted: their labels now lead
                // to the set, so that no entry of the map is left pointing at a deleted stratum.
                if (auto* set = dynamic_cast<HMCComposite*>(made)) {
                    SetStratum(anchorLabel, set);
                    SetStratum(group[i], set);
                    // The next member must be joined to the set, as the old anchor no longer
                    // exists.
                    anchor = set;
                }
            }
            m_edits.Step();
        }
    }
}

