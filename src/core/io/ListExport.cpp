// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <ios>
#include <ostream>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "io/ExportLabelNotes.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
constexpr unsigned IDS_EXPORT_PROGRESS = 156;
constexpr int kNameLength = 12;
constexpr std::size_t kCommentLength = 40;
constexpr const char* kEol = "\r\n";
// The words by which the list import tells a line's kind, wherever they stand in it.
constexpr const char* kKeywords[] = {"Stratigraphic Dataset", "Name", "above:", "contemporary with:", "equal to:",
                                     "below:"};

const char* KeywordIn(const std::string& text)
{
    for (const char* keyword : kKeywords)
        if (text.find(keyword) != std::string::npos)
            return keyword;
    return nullptr;
}

enum class Variant { ListFile, TextReport };

struct Counters {
    unsigned long strata = 0;
    unsigned long composites = 0;
    unsigned long earlier = 0, later = 0, equal = 0, contemporary = 0;
    unsigned long earlierCorr = 0, laterCorr = 0, equalCorr = 0, contemporaryCorr = 0;
    unsigned long countdown = 0;
};

// Gives every stratum and every equal-set member its export number: 0 for the first use of a
// label in document order, then 1, 2, … Returns the strata (equal sets included) in document
// order and adds the number of stratum lines the listing has to `lines`.
// The scratch values of every other node are cut back to two here already: the export does not
// touch them again, and a laid-out diagram may hold millions of dummies that one walk suffices for.
std::vector<HMCStratum*> NumberLabels(const PtrList<HMCObject>& nodes, std::size_t& lines)
{
    std::unordered_map<std::string, int32_t> next;
    auto number = [&next](const std::string& label) {
        auto [it, fresh] = next.try_emplace(label, 1);
        return fresh ? 0 : it->second++;
    };
    std::vector<HMCStratum*> strata;
    for (HMCObject* node : nodes) {
        // Most nodes of a laid-out diagram are dummies: one type test instead of two casts.
        if (typeid(*node) == typeid(HMCDummy)) {
            if (node->m_scratch.size() > 2)
                node->m_scratch.resize(2);
        } else if (auto* set = dynamic_cast<HMCComposite*>(node)) {
            set->m_scratch.clear();
            for (const std::string& label : set->m_memberLabels)
                set->m_scratch.push_back(number(label));
            lines += set->m_memberLabels.size();
            strata.push_back(set);
        } else if (auto* stratum = dynamic_cast<HMCStratum*>(node)) {
            if (stratum->m_scratch.empty())
                stratum->m_scratch.resize(1);
            stratum->m_scratch[0] = number(stratum->m_strLabel);
            ++lines;
            strata.push_back(stratum);
        } else if (node->m_scratch.size() > 2) {
            node->m_scratch.resize(2);
        }
    }
    return strata;
}

// Cuts the scratch values of the numbered strata back to two at the end and hides the progress,
// also when writing fails.
class ExportScope {
public:
    ExportScope() { HM_GetUserServices().BeginProgress(IDS_EXPORT_PROGRESS); }
    ~ExportScope()
    {
        for (HMCStratum* node : strata)
            if (node->m_scratch.size() > 2)
                node->m_scratch.resize(2);
        HM_GetUserServices().EndProgress();
    }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

    std::vector<HMCStratum*> strata;
};

class ListingWriter {
public:
    ListingWriter(CHarrisMatrixDoc& doc, std::ostream& out, Variant variant, HM_ExportLabelNotes* notes)
        : m_doc(doc), m_out(out), m_variant(variant), m_pNotes(notes)
    {
    }

    void Write()
    {
        ExportScope scope;
        Line("               Stratigraphic Dataset " + m_doc.GetTitle());
        Line("");
        Line("  Name");
        scope.strata = NumberLabels(m_doc.m_nodeList, m_totalLines);
        for (HMCStratum* node : scope.strata) {
            if (auto* set = dynamic_cast<HMCComposite*>(node)) {
                ++m_counts.composites;
                for (std::size_t j = 0; j < set->m_memberLabels.size(); ++j)
                    Block(*set, set, static_cast<int>(j));
            } else {
                ++m_counts.strata;
                Block(*node, nullptr, 0);
            }
            Check();
        }
        if (m_variant == Variant::TextReport)
            Statistics();
        Check();
    }

private:
    void Line(const std::string& text)
    {
        m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        m_out.write(kEol, 2);
    }
    void Check()
    {
        if (!m_out)
            throw std::ios_base::failure("the listing could not be written");
    }

    // A heading followed by the names, separated by ", ".
    template <class Names>
    void ListLine(const char* heading, const Names& names)
    {
        std::string text = std::string("            ") + heading + " ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i)
                text += ", ";
            text += names[i];
        }
        Line(text);
    }

    // One stratum line: the name line and the four relation lines. `set` is the equal set whose
    // member j this line is, or null for a single stratum or surface.
    void Block(HMCStratum& node, HMCComposite* set, int j)
    {
        // The corrected counts take an equal set's relations once, on the line of its last member.
        bool counted;
        if (set) {
            if (m_counts.countdown == 0)
                m_counts.countdown = set->m_memberLabels.size();
            --m_counts.countdown;
            counted = m_counts.countdown == 0;
        } else {
            if (m_counts.countdown != 0)
                --m_counts.countdown;
            counted = true;
        }

        std::string name = node.GetExportLabel(kNameLength, j);
        std::string comment = set ? (set->m_memberComments.empty() ? std::string() : set->m_memberComments[0])
                                  : node.m_strComment;
        comment = comment.substr(0, kCommentLength);
        for (char& c : comment)
            if (c == '\n')
                c = ' ';
        if (comment.empty())
            Line(name);
        else
            Line(name + std::string(name.size() < kNameLength ? kNameLength - name.size() : 0, ' ') + comment);
        if (m_pNotes)
            NoteUnreadable(node, set, j, name, comment);

        std::vector<std::string> above, contemporary, equal, below;
        for (HMCRelation* r : node.m_laterRelations)
            above.push_back(r->m_pLater->GetExportLabel(kNameLength, HMCStratum::kJoined));
        if (node.m_pConRelation)
            for (HMCStratum* member : node.m_pConRelation->m_members)
                if (member != &node)
                    contemporary.push_back(member->GetExportLabel(kNameLength, HMCStratum::kJoined));
        if (set)
            for (std::size_t i = 0; i < set->m_memberLabels.size(); ++i)
                if (static_cast<int>(i) != j)
                    equal.push_back(set->m_memberLabels[i]);
        for (HMCRelation* r : node.m_earlierRelations)
            below.push_back(r->m_pEarlier->GetExportLabel(kNameLength, HMCStratum::kJoined));

        if (m_variant == Variant::ListFile) {
            ListLine("above:", above);
            ListLine("contemporary with:", contemporary);
            ListLine("equal to:", equal);
            ListLine("below:", below);
        } else {
            ListLine("equal to:", equal);
            ListLine("above:", above);
            ListLine("contemporary with:", contemporary);
            ListLine("below:", below);
        }

        m_counts.earlier += above.size();
        m_counts.later += below.size();
        m_counts.equal += equal.size();
        m_counts.contemporary += contemporary.size();
        if (counted) {
            m_counts.earlierCorr += above.size();
            m_counts.laterCorr += below.size();
            m_counts.equalCorr += equal.size();
            m_counts.contemporaryCorr += contemporary.size();
        }

        ++m_linesWritten;
        HM_GetUserServices().SetProgressPos(static_cast<int>(IUserServices::kProgressRange * m_linesWritten / m_totalLines));
    }

    // What of this name line the list import will not read back as it stands.
    void NoteUnreadable(const HMCStratum& node, const HMCComposite* set, int j, const std::string& name,
                        const std::string& comment)
    {
        const std::string label = set ? set->m_memberLabels[static_cast<std::size_t>(j)] : node.m_strLabel;
        if (label.empty()) {
            m_pNotes->Unnamed(node);
            return;
        }
        if (const std::string whole = node.GetExportLabel(-1, j); whole != name)
            m_pNotes->Shortened(label, name, kNameLength);
        if (label.find(',') != std::string::npos)
            m_pNotes->Add(HM_FormatMessage(IDS_LIST_LABEL_COMMA, {label}));
        if (label.find_first_of("\r\n") != std::string::npos)
            m_pNotes->Add(HM_FormatMessage(IDS_LIST_LABEL_LINE_BREAK, {label}));
        // Names are written with underscores for blanks, an equal set's members also as they are.
        if (const char* keyword = KeywordIn(name); keyword || (set && (keyword = KeywordIn(label))))
            m_pNotes->Add(HM_FormatMessage(IDS_LIST_LABEL_KEYWORD, {label, keyword}));
        if (const char* keyword = KeywordIn(comment))
            m_pNotes->Add(HM_FormatMessage(IDS_LIST_COMMENT_KEYWORD, {label, keyword}));
    }

    void Statistics()
    {
        const std::string stars(57, '*');
        const std::string rule(57, '-');
        const Counters& c = m_counts;
        for (int i = 0; i < 4; ++i)
            Line("");
        Line(stars);
        Line("Statistics:");
        Line(HM_Format(" Stratum count:                      %5lu", c.strata));
        Line(HM_Format(" Composite count:                    %5lu", c.composites));
        Line(rule);
        Line(HM_Format(" Earlier relation count:             %5lu", c.earlier));
        Line(HM_Format(" Later relation count:               %5lu", c.later));
        Line(HM_Format(" Equal relation count:               %5lu", c.equal));
        Line(HM_Format(" Contemporary relation count:        %5lu", c.contemporary));
        Line(rule);
        Line(HM_Format(" Earlier relation count (corr):      %5lu", c.earlierCorr));
        Line(HM_Format(" Later relation count (corr):        %5lu", c.laterCorr));
        Line(HM_Format(" Equal relation count (corr):        %5lu", c.equalCorr));
        Line(HM_Format(" Contemporary relation count (corr): %5lu", c.contemporaryCorr));
        Line(rule);
        if (c.earlierCorr == c.laterCorr)
            Line(HM_Format(" Number of edges:                    %5lu", c.earlierCorr));
        else
            Line(HM_Format(" Number of edges (file error?):      %5lu (%lu)", c.earlierCorr, c.laterCorr));
        Line(stars);
    }

    CHarrisMatrixDoc& m_doc;
    std::ostream& m_out;
    Variant m_variant;
    HM_ExportLabelNotes* m_pNotes;
    Counters m_counts;
    std::size_t m_totalLines = 0;
    std::size_t m_linesWritten = 0;
};
}  // namespace

void CHarrisMatrixDoc::WriteListFile(std::ostream& out, HM_ExportLabelNotes* notes)
{
    ListingWriter(*this, out, Variant::ListFile, notes).Write();
}

void CHarrisMatrixDoc::WriteTextReport(std::ostream& out)
{
    ListingWriter(*this, out, Variant::TextReport, nullptr).Write();
}
