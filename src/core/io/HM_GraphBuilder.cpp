// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_GraphBuilder.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "io/IoStrings.h"
#include "io/RelationVocabulary.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"

namespace {
// A problem line quotes at most this much of a text.
constexpr std::size_t kQuoted = 40;

std::string Quoted(const std::string& text)
{
    // Callers pass text already in Windows-1252, one byte per character, so the cut cannot split a
    // character.
    return text.size() <= kQuoted ? text : text.substr(0, kQuoted) + "...";
}

// A label is one line: line breaks and tabs become blanks, blanks around it go.
std::string OneLineLabel(const std::string& text)
{
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // A blank is dropped at the start or after another blank, so " Pit\r\n 7 " becomes "Pit 7"
        // once the last blank is removed below.
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string Trimmed(const std::string& text)
{
    std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    std::size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
}
}  // namespace

std::string HM_GraphWordKey(const std::string& word) { return HM_NormaliseTerm(Cp1252FromUtf8(word)); }

bool HM_GraphRelationWord(const std::string& word, HM_Relation& relation)
{
    HM_Relation named = HM_RelationOf(Cp1252FromUtf8(word));
    // Graph tools' own marks for units of the same time.
    std::string key = HM_GraphWordKey(word);
    // The vocabulary decides first; these marks count only for a word it does not know.
    if (named == HM_Relation::none && (key == "~" || key == "hassametime"))
        named = HM_Relation::contemporary;
    if (named == HM_Relation::none)
        return false;
    relation = named;
    return true;
}

bool HM_IsSurfaceWord(const std::string& word) { return HM_IsInterfaceType(Cp1252FromUtf8(word)); }

// Readers register nodes first, then edges, and call CreateDiagram last. Node ids map to units
// held by m_facts, while problems gather in m_edits. That is a reference into m_facts, so m_facts
// has to stay declared before it. The default prefix ignores the origin.
HM_GraphBuilder::HM_GraphBuilder(CHarrisMatrixDoc& doc) : m_doc(doc), m_facts(doc), m_edits(m_facts.Edits())
{
    m_facts.SetFactPrefix([](const std::string& a, const std::string& b, uint64_t) {
        return HM_FormatMessage(IDS_GRAPH_EDGE, {a, b, ""});
    });
}

std::string HM_GraphBuilder::Text(const std::string& utf8)
{
    std::string text = Cp1252FromUtf8(utf8);
    // Converting back and comparing reveals lost characters. The set of texts already told keeps a
    // repeated one to a single problem line.
    if (Utf8FromCp1252(text) != utf8 && m_lossy.insert(text).second)
        m_edits.AddProblem(HM_FormatMessage(IDS_GRAPH_NOT_CP1252, {Quoted(text)}));
    return text;
}

uint32_t HM_GraphBuilder::Unit(const std::string& label, const std::string& node)
{
    std::string text = OneLineLabel(Text(label));
    // The length is tested after conversion and blank removal, so it counts the characters the
    // diagram would hold.
    if (text.empty() || text.size() > kMaxLabel) {
        m_edits.AddProblem(HM_FormatMessage(text.empty() ? 1967 : 1968,
                                            {Quoted(Cp1252FromUtf8(node)), std::to_string(kMaxLabel)}));
        return kNoUnit;
    }
    return m_facts.Unit(text);
}

uint32_t HM_GraphBuilder::Node(const std::string& id, const std::string& label)
{
    uint32_t unit = Unit(label, id);
    // Remembering the refused id keeps AddEdge from also reporting its edges; the label's problem
    // line has covered it.
    if (unit == kNoUnit)
        m_skipped.insert(id);
    else
        m_nodes[id] = unit;
    return unit;
}

uint32_t HM_GraphBuilder::UnitOfNode(const std::string& id) const
{
    auto it = m_nodes.find(id);
    return it == m_nodes.end() ? kNoUnit : it->second;
}

void HM_GraphBuilder::SetSurface(uint32_t unit) { m_facts.SetSurface(unit); }

void HM_GraphBuilder::AddComment(uint32_t unit, const std::string& text)
{
    std::string part = Trimmed(Text(text));
    const std::string& comment = m_facts.Comment(unit);
    if (part.empty() || comment == part || comment.find("; " + part) != std::string::npos ||
        comment.rfind(part + "; ", 0) == 0)
        return;
    m_facts.AddComment(unit, part);
}

void HM_GraphBuilder::AddPhase(uint32_t unit, const std::string& phase)
{
    m_facts.Phases().SetPhase(unit, Trimmed(Text(phase)));
}

void HM_GraphBuilder::AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t origin)
{
    m_facts.AddFact(relation, a, b, origin);
}

void HM_GraphBuilder::AddEdge(const std::string& from, const std::string& to, HM_Relation relation)
{
    uint32_t a = UnitOfNode(from), b = UnitOfNode(to);
    if (a != kNoUnit && b != kNoUnit) {
        AddFact(relation, a, b);
        return;
    }
    // Counts an unusable edge at most once, under its first end that is neither a node nor
    // skipped. If `from` was skipped and `to` is unknown, it counts under `to`; if one end was
    // skipped and the other is a node, the edge is dropped silently.
    for (const std::string* id : {&from, &to})
        if (UnitOfNode(*id) == kNoUnit && !m_skipped.count(*id)) {
            ++m_missing[*id];
            break;
        }
}

void HM_GraphBuilder::NotUsed(unsigned messageId, const std::string& name)
{
    auto key = std::make_pair(messageId, name);
    // The count starts at zero for a new key, so only the first occurrence enters the order list.
    if (m_notUsed[key]++ == 0)
        m_notUsedOrder.push_back(key);
}

bool HM_GraphBuilder::CreateDiagram()
{
    // What was left out is told before what went wrong in the making.
    for (const auto& key : m_notUsedOrder)
        m_edits.AddProblem(HM_FormatMessage(key.first, {Quoted(Cp1252FromUtf8(key.second)), std::to_string(m_notUsed[key])}));
    for (const auto& [id, count] : m_missing)
        m_edits.AddProblem(HM_FormatMessage(IDS_GRAPH_EDGES_TO_MISSING_NODE, {Quoted(Cp1252FromUtf8(id)), std::to_string(count)}));

    const bool made = m_facts.CreateDiagram();
    // The highest order makes the sort put the line about no units after the others.
    m_edits.SetOrder(std::numeric_limits<uint64_t>::max());
    if (!made)
        m_edits.AddProblem(HM_LoadString(IDS_IMPORT_NO_UNIT));
    m_edits.SortProblems();
    // Hands the collected lines to the document as its error and empties the list, so it comes
    // after the sort and the last AddProblem. With no problems it clears the document's error.
    m_edits.PublishProblems();
    return made;
}
