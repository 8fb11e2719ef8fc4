// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_ImportFacts.h"

#include <algorithm>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"

// Gathers units and facts while a reader works, then builds the diagram from them in one pass.
// Unit turns each label into an index shared by the label, comment and surface lists, and AddFact
// sorts the facts into later, contemporary and equal lists. CreateDiagram makes the strata first,
// since relations need them, then the later relations, the contemporary pairs, the equal pairs and
// finally the phases. Equal pairs can replace strata by a set, so units are looked up through Root
// and m_made, never through a remembered pointer.
HM_ImportFacts::HM_ImportFacts(CHarrisMatrixDoc& doc)
    : m_doc(doc), m_edits(doc), m_prefix([](const std::string&, const std::string&, uint64_t) { return std::string(); })
{
}

uint32_t HM_ImportFacts::Unit(const std::string& label)
{
    // The id offered is the current count, so it equals the index the new entries get below. The
    // three lists must grow together, or an id would point at another unit's data.
    auto [it, fresh] = m_ids.try_emplace(label, static_cast<uint32_t>(m_labels.size()));
    if (fresh) {
        m_labels.push_back(label);
        m_comments.emplace_back();
        m_surface.push_back(0);
    }
    return it->second;
}

void HM_ImportFacts::AddComment(uint32_t unit, const std::string& part)
{
    if (part.empty())
        return;
    std::string& comment = m_comments[unit];
    if (!comment.empty())
        comment += "; ";
    comment += part;
}

void HM_ImportFacts::AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t origin)
{
    switch (relation) {
    // "3 earlier than 5" is stored as "5 later than 3", so both wordings give the key 5 << 32 | 3
    // and the second one is dropped. Equal and contemporary facts are kept as given; CreatePairs
    // skips their repeats.
    case HM_Relation::earlier:
        std::swap(a, b);
        [[fallthrough]];
    case HM_Relation::later:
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

// Follows parents up to the unit that is its own parent, pointing each visited unit at its
// grandparent on the way so that later lookups are short. Needs the m_parent entries CreateStrata
// sets up.
uint32_t HM_ImportFacts::Root(uint32_t unit)
{
    while (m_parent[unit] != unit) {
        m_parent[unit] = m_parent[m_parent[unit]];
        unit = m_parent[unit];
    }
    return unit;
}

void HM_ImportFacts::CreateStrata()
{
    int64_t next = 2;
    m_made.assign(m_labels.size(), nullptr);
    m_parent.resize(m_labels.size());
    for (uint32_t u = 0; u < m_labels.size(); ++u) {
        m_parent[u] = u;
        auto* stratum = new HMCStratum(1, 0);
        stratum->SetLabel(m_labels[u], 0);
        stratum->m_strComment = std::move(m_comments[u]);
        stratum->m_nKind = m_surface[u];
        if (m_edits.AppendStratum(stratum, next))
            m_made[u] = stratum;
        else
            m_edits.AddProblem(HM_FormatMessage(IDS_IMPORT_STRATUM_NOT_CREATED, {m_labels[u]}));
        m_edits.Step();
    }
    std::vector<std::string>().swap(m_comments);
}

bool HM_ImportFacts::CreateDiagram()
{
    // The total is taken before the lists are emptied, because m_later is released halfway
    // through.
    m_edits.BeginSteps(m_labels.size() + m_later.size() + m_contemporary.size() + m_equal.size());
    // Strata refused are told after the facts' problems.
    m_edits.SetOrder(std::numeric_limits<uint64_t>::max());
    CreateStrata();
    HM_ImportEdits::CycleGuardScope guard(m_doc);
    for (const Fact& fact : m_later) {
        HMCStratum* later = NodeOf(fact.a);
        HMCStratum* earlier = NodeOf(fact.b);
        m_edits.SetOrder(fact.origin);
        if (later && earlier)
            m_edits.CreateRelation(REL_LATER, later, earlier, Prefix(fact));
        else
            m_edits.AddProblem(Prefix(fact) + HM_FormatMessage(IDS_IMPORT_RELATION_NOT_INSERTED, {m_labels[fact.a], m_labels[fact.b]}));
        m_edits.Step();
    }
    std::vector<Fact>().swap(m_later);
    CreatePairs(m_contemporary, REL_CONTEMPORARY);
    CreatePairs(m_equal, REL_EQUAL);
    m_phases.Create(m_doc, [this](uint32_t unit) { return NodeOf(unit); });
    return std::any_of(m_made.begin(), m_made.end(), [](const HMCStratum* s) { return s != nullptr; });
}

void HM_ImportFacts::CreatePairs(const std::vector<Fact>& facts, int type)
{
    for (const Fact& fact : facts) {
        HMCStratum* a = NodeOf(fact.a);
        HMCStratum* b = NodeOf(fact.b);
        m_edits.SetOrder(fact.origin);
        if (fact.a == fact.b) {
            m_edits.AddProblem(Prefix(fact) + HM_ImportEdits::ReflexiveProblem(m_labels[fact.a]));
        } else if (!a || !b) {
            m_edits.AddProblem(Prefix(fact) + HM_FormatMessage(IDS_IMPORT_STRATUM_NOT_FOUND, {m_labels[a ? fact.b : fact.a]}));
        } else if (a == b || (type == REL_CONTEMPORARY && a->m_pConRelation && a->m_pConRelation == b->m_pConRelation)) {
            // Already together: a fact given twice, or one that follows from others.
        } else if (CObject* made = m_edits.CreateRelation(type, a, b, Prefix(fact)); made && type == REL_EQUAL) {
            // Both nodes may be gone into the set: every unit they held now leads to it.
            auto* set = dynamic_cast<HMCStratum*>(made);
            // The roots differ here, since two units with one root share a node and were skipped
            // above. If 1 and 2 become a set, both lead to root 1; a later "2 equal to 3" then
            // joins 3 to that same root.
            uint32_t ra = Root(fact.a), rb = Root(fact.b);
            m_parent[rb] = ra;
            m_made[rb] = nullptr;
            m_made[ra] = set;
        }
        m_edits.Step();
    }
}
