// SPDX-License-Identifier: GPL-3.0-or-later
// The labels rule of the record check: labels that differ only in case, blanks or leading
// zeros ("1001" and "01001", one context typed twice), the same label on more than one unit,
// labels that a list file would turn into one name (it keeps twelve characters, blanks as
// underscores, so reading it back would merge the units), and units without a label. The
// members of an equal set count as units of their own here.
#include <string>
#include <unordered_map>
#include <vector>

#include "check/HM_CheckGraph.h"
#include "check/HM_CheckRule.h"
#include "model/HMCComposite.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned IDS_CHECK_LABELS_TITLE = 47017;
constexpr unsigned IDS_CHECK_LABELS_ALIKE = 47018;
constexpr unsigned IDS_CHECK_LABELS_SAME = 47019;
constexpr unsigned IDS_CHECK_LABELS_CUT = 47022;
constexpr unsigned IDS_CHECK_NO_LABEL = 47023;
constexpr unsigned IDS_CHECK_MEMBER_NO_LABEL = 47031;
constexpr int kListNameLength = 12;

// Lower case in the Windows-1252 code page the labels are stored in.
unsigned char Lower(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

// The label without case, blanks and the leading zeros of each number in it.
std::string Normalized(const std::string& label)
{
    std::string key;
    bool inNumber = false;
    for (std::size_t i = 0; i < label.size(); ++i) {
        const auto c = static_cast<unsigned char>(label[i]);
        if (c == ' ' || c == '\t' || c == 0xA0)
            continue;
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inNumber && c == '0') {
            // A zero that more digits follow leads the number; the last digit of a run stays.
            std::size_t j = i + 1;
            while (j < label.size() && (label[j] == ' ' || label[j] == '\t'))
                ++j;
            if (j < label.size() && label[j] >= '0' && label[j] <= '9')
                continue;
        }
        inNumber = digit;
        key += static_cast<char>(Lower(c));
    }
    return key;
}

struct Entry {
    std::string label;
    int32_t unit;
};

// Entries grouped by a key, the groups in the order their first entry was met.
class Groups {
public:
    void Add(const std::string& key, Entry entry)
    {
        auto [it, added] = m_index.emplace(key, m_groups.size());
        if (added)
            m_groups.emplace_back(key, std::vector<Entry>());
        m_groups[it->second].second.push_back(std::move(entry));
    }
    const std::vector<std::pair<std::string, std::vector<Entry>>>& All() const { return m_groups; }

private:
    std::unordered_map<std::string, std::size_t> m_index;
    std::vector<std::pair<std::string, std::vector<Entry>>> m_groups;
};

// "'a', 'b'": each label once, in the order met; and the units they name, each once.
std::string DistinctLabels(const std::vector<Entry>& entries, std::size_t& count)
{
    std::vector<std::string> seen;
    std::string text;
    for (const Entry& e : entries) {
        bool known = false;
        for (const std::string& s : seen)
            known = known || s == e.label;
        if (known)
            continue;
        seen.push_back(e.label);
        text += (text.empty() ? "'" : ", '") + e.label + "'";
    }
    count = seen.size();
    return text;
}

std::vector<const HMCStratum*> Units(const HM_CheckGraph& g, const std::vector<Entry>& entries)
{
    std::vector<const HMCStratum*> units;
    for (const Entry& e : entries)
        if (units.empty() || units.back() != g.Stratum(e.unit))
            units.push_back(g.Stratum(e.unit));
    return units;
}

class CheckLabelRule : public HM_CheckRule {
public:
    const char* GetName() const override { return "labels"; }
    unsigned GetTitleId() const override { return IDS_CHECK_LABELS_TITLE; }
    void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const override
    {
        const HM_CheckGraph& g = context.graph;
        Groups alike, listNames;
        std::vector<HM_CheckFinding> unlabelled;
        for (std::size_t v = 0; v < g.Size(); ++v) {
            const auto id = static_cast<int32_t>(v);
            const HMCStratum* s = g.Stratum(id);
            const auto* set = dynamic_cast<const HMCComposite*>(s);
            const std::vector<std::string> labels = set ? set->m_memberLabels : std::vector<std::string>{s->m_strLabel};
            bool memberWithout = false;
            for (const std::string& label : labels) {
                if (label.empty()) {
                    memberWithout = memberWithout || set;
                    if (!set)
                        unlabelled.push_back({{}, HM_FormatMessage(IDS_CHECK_NO_LABEL, {g.Name(id)}), {s}});
                    continue;
                }
                alike.Add(Normalized(label), {label, id});
                listNames.Add(HMC_MakeExportName(label, 0, kListNameLength), {label, id});
            }
            if (memberWithout)
                unlabelled.push_back({{}, HM_FormatMessage(IDS_CHECK_MEMBER_NO_LABEL, {g.Name(id)}), {s}});
        }
        for (const auto& [key, entries] : alike.All()) {
            if (entries.size() < 2)
                continue;
            std::size_t distinct = 0;
            const std::string text = DistinctLabels(entries, distinct);
            findings.push_back({{},
                                distinct == 1 ? HM_FormatMessage(IDS_CHECK_LABELS_SAME, {text, std::to_string(entries.size())})
                                              : HM_FormatMessage(IDS_CHECK_LABELS_ALIKE, {text}),
                                Units(g, entries)});
        }
        for (const auto& [name, entries] : listNames.All()) {
            std::size_t distinct = 0;
            const std::string text = DistinctLabels(entries, distinct);
            if (distinct >= 2)
                findings.push_back({{}, HM_FormatMessage(IDS_CHECK_LABELS_CUT, {text, name}), Units(g, entries)});
        }
        for (HM_CheckFinding& f : unlabelled)
            findings.push_back(std::move(f));
    }
};
}  // namespace

std::unique_ptr<HM_CheckRule> HM_MakeLabelRule() { return std::make_unique<CheckLabelRule>(); }
