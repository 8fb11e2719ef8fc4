#include "io/HM_GraphBuilder.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "io/RelationVocabulary.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"

namespace {
// A problem line quotes at most this much of a text.
constexpr std::size_t kQuoted = 40;

std::string Quoted(const std::string& text)
{
    return text.size() <= kQuoted ? text : text.substr(0, kQuoted) + "...";
}

// A label is one line: line breaks and tabs become blanks, blanks around it go.
std::string OneLineLabel(const std::string& text)
{
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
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
    if (named == HM_Relation::none && (key == "~" || key == "hassametime"))
        named = HM_Relation::contemporary;
    if (named == HM_Relation::none)
        return false;
    relation = named;
    return true;
}

bool HM_IsSurfaceWord(const std::string& word) { return HM_IsInterfaceType(Cp1252FromUtf8(word)); }

HM_GraphBuilder::HM_GraphBuilder(CHarrisMatrixDoc& doc)
    : m_doc(doc), m_edits(doc), m_prefix([](const std::string& a, const std::string& b, uint64_t) {
          return HM_FormatMessage(1964, {a, b, ""});
      })
{
}

std::string HM_GraphBuilder::Text(const std::string& utf8)
{
    std::string text = Cp1252FromUtf8(utf8);
    if (Utf8FromCp1252(text) != utf8 && m_lossy.insert(text).second)
        m_edits.AddProblem(HM_FormatMessage(1966, {Quoted(text)}));
    return text;
}

uint32_t HM_GraphBuilder::Unit(const std::string& label, const std::string& node)
{
    std::string text = OneLineLabel(Text(label));
    if (text.empty() || text.size() > kMaxLabel) {
        m_edits.AddProblem(HM_FormatMessage(text.empty() ? 1967 : 1968,
                                            {Quoted(Cp1252FromUtf8(node)), std::to_string(kMaxLabel)}));
        return kNoUnit;
    }
    auto [it, fresh] = m_ids.try_emplace(text, static_cast<uint32_t>(m_labels.size()));
    if (fresh) {
        m_labels.push_back(text);
        m_comments.emplace_back();
        m_surface.push_back(false);
    }
    return it->second;
}

uint32_t HM_GraphBuilder::Node(const std::string& id, const std::string& label)
{
    uint32_t unit = Unit(label, id);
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

void HM_GraphBuilder::SetSurface(uint32_t unit) { m_surface[unit] = true; }

void HM_GraphBuilder::AddComment(uint32_t unit, const std::string& text)
{
    std::string part = Trimmed(Text(text));
    std::string& comment = m_comments[unit];
    if (part.empty() || comment == part || comment.find("; " + part) != std::string::npos ||
        comment.rfind(part + "; ", 0) == 0)
        return;
    if (!comment.empty())
        comment += "; ";
    comment += part;
}

void HM_GraphBuilder::AddPhase(uint32_t unit, const std::string& phase)
{
    std::string text = Trimmed(phase);
    if (text.empty())
        return;
    // A bare number or name says little in a comment.
    AddComment(unit, HM_GraphWordKey(text).rfind("phase", 0) == 0 ? text : HM_FormatMessage(1972, {text}));
}

void HM_GraphBuilder::AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t origin)
{
    switch (relation) {
    case HM_Relation::earlier:
        std::swap(a, b);
        [[fallthrough]];
    case HM_Relation::later:
        // The same relation given twice, or from both ends, is one relation.
        if (m_laterSeen.insert(static_cast<uint64_t>(a) << 32 | b).second)
            m_later.push_back({a, b, origin});
        break;
    case HM_Relation::equal:
        m_equal.push_back({a, b, origin});
        break;
    case HM_Relation::contemporary:
        m_contemporary.push_back({a, b, origin});
        break;
    case HM_Relation::none:
        break;
    }
}

void HM_GraphBuilder::AddEdge(const std::string& from, const std::string& to, HM_Relation relation)
{
    uint32_t a = UnitOfNode(from), b = UnitOfNode(to);
    if (a != kNoUnit && b != kNoUnit) {
        AddFact(relation, a, b);
        return;
    }
    for (const std::string* id : {&from, &to})
        if (UnitOfNode(*id) == kNoUnit && !m_skipped.count(*id)) {
            ++m_missing[*id];
            break;
        }
}

void HM_GraphBuilder::NotUsed(unsigned messageId, const std::string& name)
{
    auto key = std::make_pair(messageId, name);
    if (m_notUsed[key]++ == 0)
        m_notUsedOrder.push_back(key);
}

uint32_t HM_GraphBuilder::Root(uint32_t unit)
{
    while (m_parent[unit] != unit) {
        m_parent[unit] = m_parent[m_parent[unit]];
        unit = m_parent[unit];
    }
    return unit;
}

void HM_GraphBuilder::CreateStrata()
{
    int64_t next = 2;
    m_made.assign(m_labels.size(), nullptr);
    m_parent.resize(m_labels.size());
    for (uint32_t u = 0; u < m_labels.size(); ++u) {
        m_parent[u] = u;
        auto* stratum = new HMCStratum(1, 0);
        stratum->SetLabel(m_labels[u], 0);
        stratum->m_strComment = std::move(m_comments[u]);
        stratum->m_nKind = m_surface[u] ? 1 : 0;
        if (m_edits.AppendStratum(stratum, next))
            m_made[u] = stratum;
        else
            m_edits.AddProblem(HM_FormatMessage(45005, {m_labels[u]}));
        m_edits.Step();
    }
    std::vector<std::string>().swap(m_comments);
}

bool HM_GraphBuilder::CreateDiagram()
{
    // What was left out is told before what went wrong in the making.
    for (const auto& key : m_notUsedOrder)
        m_edits.AddProblem(HM_FormatMessage(key.first, {Quoted(Cp1252FromUtf8(key.second)), std::to_string(m_notUsed[key])}));
    for (const auto& [id, count] : m_missing)
        m_edits.AddProblem(HM_FormatMessage(1965, {Quoted(Cp1252FromUtf8(id)), std::to_string(count)}));

    m_edits.BeginSteps(m_labels.size() + m_later.size() + m_contemporary.size() + m_equal.size());
    // Strata refused, and an empty result, are told after the facts' problems.
    constexpr uint64_t kLast = std::numeric_limits<uint64_t>::max();
    m_edits.SetOrder(kLast);
    CreateStrata();
    {
        HM_ImportEdits::CycleGuardScope guard(m_doc);
        for (const Fact& fact : m_later) {
            HMCStratum* later = NodeOf(fact.a);
            HMCStratum* earlier = NodeOf(fact.b);
            m_edits.SetOrder(fact.origin);
            if (later && earlier)
                m_edits.CreateRelation(REL_LATER, later, earlier, Prefix(fact));
            else
                m_edits.AddProblem(Prefix(fact) + HM_FormatMessage(40012, {m_labels[fact.a], m_labels[fact.b]}));
            m_edits.Step();
        }
        std::vector<Fact>().swap(m_later);
        CreatePairs(m_contemporary, REL_CONTEMPORARY);
        CreatePairs(m_equal, REL_EQUAL);
    }
    bool made = std::any_of(m_made.begin(), m_made.end(), [](const HMCStratum* s) { return s != nullptr; });
    m_edits.SetOrder(kLast);
    if (!made)
        m_edits.AddProblem(HM_LoadString(1955));
    m_edits.SortProblems();
    m_edits.PublishProblems();
    return made;
}

void HM_GraphBuilder::CreatePairs(const std::vector<Fact>& facts, int type)
{
    for (const Fact& fact : facts) {
        HMCStratum* a = NodeOf(fact.a);
        HMCStratum* b = NodeOf(fact.b);
        m_edits.SetOrder(fact.origin);
        if (fact.a == fact.b) {
            m_edits.AddProblem(Prefix(fact) + HM_ImportEdits::ReflexiveProblem(m_labels[fact.a]));
        } else if (!a || !b) {
            m_edits.AddProblem(Prefix(fact) + HM_FormatMessage(40015, {m_labels[a ? fact.b : fact.a]}));
        } else if (a == b || (type == REL_CONTEMPORARY && a->m_pConRelation && a->m_pConRelation == b->m_pConRelation)) {
            // Already together: a fact given twice, or one that follows from others.
        } else if (CObject* made = m_edits.CreateRelation(type, a, b, Prefix(fact)); made && type == REL_EQUAL) {
            // Both nodes may be gone into the set: every unit they held now leads to it.
            auto* set = dynamic_cast<HMCStratum*>(made);
            uint32_t ra = Root(fact.a), rb = Root(fact.b);
            m_parent[rb] = ra;
            m_made[rb] = nullptr;
            m_made[ra] = set;
        }
        m_edits.Step();
    }
}
