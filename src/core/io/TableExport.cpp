// SPDX-License-Identifier: GPL-3.0-or-later
// The relations table: the facts of a diagram as rows a spreadsheet and the table import read.
#include <algorithm>
#include <ostream>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "document/CHarrisMatrixDoc.h"
#include "io/ExportLabelNotes.h"
#include "io/GraphExport.h"
#include "io/HM_TableReader.h"
#include "platform/Codepage.h"

namespace {
constexpr const char* kEol = "\r\n";

// Quotes a field when a reader would otherwise split it, lose a quote or trim its blanks. A
// text that a spreadsheet would take for a formula gets an apostrophe before it, as text, and a
// NUL, which no table holds, a visible sign; the reader undoes both in a table of this header.
void WriteField(std::ostream& out, const std::string& cp1252)
{
    std::string text = Utf8FromCp1252(cp1252);
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at))
        text.replace(at, 1, HM_TableReader::kNulSign);
    std::size_t k = text.find_first_not_of('\'');
    bool formula = k != std::string::npos && HM_TableReader::kFormulaStarts.find(text[k]) != std::string_view::npos;
    if (formula)
        text.insert(0, 1, '\'');
    bool quote = formula || (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' ||
                                               text.back() == '\t' || text.find_first_of(",;\"\r\n") != std::string::npos));
    if (!quote) {
        out << text;
        return;
    }
    out << '"';
    for (char c : text) {
        if (c == '"')
            out << '"';
        out << c;
    }
    out << '"';
}

void WriteRow(std::ostream& out, const std::string& a, const std::string& b, const char* word)
{
    WriteField(out, a);
    out << ',';
    WriteField(out, b);
    out << ',' << word << kEol;
}

// Names that tell the strata apart: two strata with one label would be merged on reading, so
// every further use of a label gets a number, as the list export numbers them.
class UnitNames {
public:
    UnitNames(const std::vector<const HMCStratum*>& strata, HM_ExportLabelNotes* notes) : m_pNotes(notes)
    {
        // A number never makes a name that a stratum has of its own.
        for (const HMCStratum* node : strata) {
            if (auto* set = dynamic_cast<const HMCComposite*>(node))
                m_labels.insert(set->m_memberLabels.begin(), set->m_memberLabels.end());
            else if (auto* stratum = dynamic_cast<const HMCStratum*>(node))
                m_labels.insert(stratum->m_strLabel);
        }
        for (const HMCStratum* node : strata) {
            if (auto* set = dynamic_cast<const HMCComposite*>(node)) {
                auto& names = m_members[set];
                for (const std::string& label : set->m_memberLabels)
                    names.push_back(Unique(label, *set));
                if (names.empty())
                    names.push_back(Unique(set->GetJoinedLabel(), *set));
            } else if (auto* stratum = dynamic_cast<const HMCStratum*>(node)) {
                m_single[stratum] = Unique(stratum->m_strLabel, *stratum);
            }
        }
    }
    // A relation to an equal set names its first member.
    const std::string& Of(const HMCStratum* node) const
    {
        if (auto it = m_single.find(node); it != m_single.end())
            return it->second;
        return m_members.at(node).front();
    }
    const std::vector<std::string>& Members(const HMCStratum* set) const { return m_members.at(set); }

private:
    // The label, or when another stratum has it already the label with a number; never longer
    // than the import reads, so a long label loses its end (and says so).
    std::string Unique(const std::string& label, const HMCStratum& node)
    {
        if (label.empty() && m_pNotes)
            m_pNotes->Unnamed(node);
        std::string name = Name(label);
        if (!m_used.insert(name).second) {
            int& n = m_next[label];
            do
                name = Name(label, "_" + std::to_string(++n));
            while (m_labels.count(name) || !m_used.insert(name).second);
        }
        if (m_pNotes && name.compare(0, label.size(), label) != 0)
            m_pNotes->Shortened(label, name, HMC_MAX_LABEL);
        return name;
    }
    static std::string Name(const std::string& label, const std::string& suffix = std::string())
    {
        return label.substr(0, HMC_MAX_LABEL - suffix.size()) + suffix;
    }
    std::unordered_map<const HMCStratum*, std::string> m_single;
    std::unordered_map<const HMCStratum*, std::vector<std::string>> m_members;
    std::unordered_set<std::string> m_labels;
    std::unordered_set<std::string> m_used;
    std::unordered_map<std::string, int> m_next;
    HM_ExportLabelNotes* m_pNotes;
};
}  // namespace

void HM_WriteRelationsTable(CHarrisMatrixDoc& doc, std::ostream& out, HM_ExportLabelNotes* notes)
{
    // Most nodes of a laid-out diagram are dummies: they are passed over once, by type.
    std::vector<const HMCStratum*> strata;
    for (const HMCObject* node : doc.m_nodeList)
        if (typeid(*node) != typeid(HMCDummy))
            if (auto* s = dynamic_cast<const HMCStratum*>(node))
                strata.push_back(s);
    UnitNames names(strata, notes);
    out << HM_TableReader::kExportHeader << kEol;
    for (const HMCStratum* node : strata) {
        if (auto* set = dynamic_cast<const HMCComposite*>(node)) {
            const std::vector<std::string>& members = names.Members(set);
            for (std::size_t i = 0; i < members.size(); ++i)
                if (i < set->m_memberComments.size() && !set->m_memberComments[i].empty())
                    WriteRow(out, members[i], set->m_memberComments[i], "description");
        } else if (auto* s = dynamic_cast<const HMCStratum*>(node)) {
            bool named = !s->m_laterRelations.empty() || !s->m_earlierRelations.empty() || s->m_pConRelation;
            if (!s->m_strComment.empty() || !named)
                WriteRow(out, names.Of(s), s->m_strComment, "description");
        }
    }
    // A unit's phase, for the units that have one.
    for (const HMCStratum* node : strata)
        if (const HM_Phase* phase = doc.PhaseOf(node))
            WriteRow(out, names.Of(node), phase->m_strName, "phase");
    for (const HMCRelation* r : doc.m_relationList)
        WriteRow(out, names.Of(r->m_pLater), names.Of(r->m_pEarlier), "above");
    for (const HMCStratum* node : strata)
        if (auto* set = dynamic_cast<const HMCComposite*>(node)) {
            const std::vector<std::string>& members = names.Members(set);
            for (std::size_t i = 1; i < members.size(); ++i)
                WriteRow(out, members[i - 1], members[i], "equal");
        }
    for (const HMCConRelation* group : doc.m_groupList) {
        const HMCStratum* previous = nullptr;
        for (const HMCStratum* m : group->m_members) {
            if (previous)
                WriteRow(out, names.Of(previous), names.Of(m), "contemporary");
            previous = m;
        }
    }
    if (!out)
        throw std::ios_base::failure("relations table not written");
}
