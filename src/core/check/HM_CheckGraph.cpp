// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/HM_CheckGraph.h"

#include <algorithm>
#include <unordered_map>

#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "view/NodeKind.h"

namespace {
constexpr unsigned IDS_CHECK_UNLABELLED = 47020;
constexpr unsigned IDS_CHECK_CYCLE = 47021;
// A chain longer than this shows its first and last steps only.
constexpr std::size_t kShownSteps = 6;

// Rows of a compressed adjacency: `items` holds each source's targets in one run.
void FillRows(std::size_t n, const std::vector<int32_t>& from, const std::vector<int32_t>& to,
              std::vector<uint32_t>& begin, std::vector<int32_t>& items)
{
    begin.assign(n + 1, 0);
    for (int32_t a : from)
        ++begin[static_cast<std::size_t>(a) + 1];
    for (std::size_t i = 0; i < n; ++i)
        begin[i + 1] += begin[i];
    items.assign(from.size(), 0);
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (std::size_t j = 0; j < from.size(); ++j)
        items[fill[static_cast<std::size_t>(from[j])]++] = to[j];
}
}  // namespace

HM_CheckGraph::HM_CheckGraph(const CHarrisMatrixDoc& doc)
{
    auto& id = m_id;
    for (HMCObject* node : doc.m_nodeList)
        // Most nodes of a laid-out diagram are dummies: one type test spares them the cast.
        if (auto* s = HM_AsDummy(node) ? nullptr : dynamic_cast<HMCStratum*>(node)) {
            id.emplace(s, static_cast<int32_t>(m_strata.size()));
            m_strata.push_back(s);
            m_layout.obj.push_back(s);
        }
    const std::size_t n = m_strata.size();
    m_layout.strataCount = n;
    for (HMCRelation* r : doc.m_relationList) {
        auto later = id.find(r->m_pLater), earlier = id.find(r->m_pEarlier);
        if (later == id.end() || earlier == id.end())
            continue;
        m_layout.rel.push_back(r);
        m_layout.relLater.push_back(later->second);
        m_layout.relEarlier.push_back(earlier->second);
    }
    FillRows(n, m_layout.relLater, m_layout.relEarlier, m_downBegin, m_down);
    FillRows(n, m_layout.relEarlier, m_layout.relLater, m_upBegin, m_up);

    // Ranks from the top: a stratum gets its rank once every stratum later than it has one.
    std::vector<int32_t> pending(n, 0);
    for (int32_t b : m_layout.relEarlier)
        ++pending[static_cast<std::size_t>(b)];
    m_rank.assign(n, -1);
    m_byRank.clear();
    m_byRank.reserve(n);
    for (std::size_t v = 0; v < n; ++v)
        if (!pending[v])
            m_byRank.push_back(static_cast<int32_t>(v));
    for (std::size_t head = 0; head < m_byRank.size(); ++head) {
        const int32_t v = m_byRank[head];
        m_rank[static_cast<std::size_t>(v)] = static_cast<int32_t>(head);
        for (int32_t e : Earlier(v))
            if (--pending[static_cast<std::size_t>(e)] == 0)
                m_byRank.push_back(e);
    }
    if (m_byRank.size() != n)
        FindCycle(pending);
    m_stamp.assign(n, 0);
    m_parent.assign(n, -1);
}

void HM_CheckGraph::FindCycle(const std::vector<int32_t>& pending)
{
    // Every stratum left without a rank has a later one left without a rank: walking upwards
    // from any of them must come back to a stratum already passed.
    const std::size_t n = m_strata.size();
    int32_t v = -1;
    for (std::size_t i = 0; i < n && v < 0; ++i)
        if (pending[i] > 0)
            v = static_cast<int32_t>(i);
    std::vector<int32_t> seenAt(n, -1), walk;
    while (seenAt[static_cast<std::size_t>(v)] < 0) {
        seenAt[static_cast<std::size_t>(v)] = static_cast<int32_t>(walk.size());
        walk.push_back(v);
        for (int32_t u : Later(v))
            if (pending[static_cast<std::size_t>(u)] > 0) {
                v = u;
                break;
            }
    }
    // The walk went upwards: reversed, each stratum is later than the next.
    m_cycle.assign(walk.begin() + seenAt[static_cast<std::size_t>(v)], walk.end());
    m_cycle.push_back(v);
    std::reverse(m_cycle.begin(), m_cycle.end());
}

int32_t HM_CheckGraph::IdOf(const HMCStratum* s) const
{
    auto it = m_id.find(s);
    return it == m_id.end() ? -1 : it->second;
}

std::vector<int32_t> HM_CheckGraph::ChainDown(int32_t from, int32_t to, bool avoidDirect) const
{
    if (!IsAcyclic() || from == to)
        return {};
    // Only strata ranked above `to` can lie on a chain down to it: the search goes no further.
    const int32_t bound = m_rank[static_cast<std::size_t>(to)];
    ++m_nStamp;
    std::vector<int32_t> queue{from};
    m_stamp[static_cast<std::size_t>(from)] = m_nStamp;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int32_t v = queue[head];
        for (int32_t e : Earlier(v)) {
            const auto ei = static_cast<std::size_t>(e);
            if (m_stamp[ei] == m_nStamp || (avoidDirect && v == from && e == to) || m_rank[ei] > bound)
                continue;
            m_stamp[ei] = m_nStamp;
            m_parent[ei] = v;
            if (e == to) {
                std::vector<int32_t> chain{to};
                for (int32_t x = to; x != from;)
                    chain.push_back(x = m_parent[static_cast<std::size_t>(x)]);
                std::reverse(chain.begin(), chain.end());
                return chain;
            }
            queue.push_back(e);
        }
    }
    return {};
}

std::vector<HM_CheckGraph::Joined> HM_CheckGraph::JoinedMembers(const std::vector<std::vector<int32_t>>& sets) const
{
    std::vector<Joined> found;
    if (!IsAcyclic())
        return found;
    const std::size_t n = m_strata.size();
    std::vector<uint64_t> own(n), below(n);
    // 64 sets at a time: `below` of a stratum gets the bit of every set with a member later
    // than it, from the top down in rank order.
    for (std::size_t first = 0; first < sets.size(); first += 64) {
        const std::size_t count = std::min<std::size_t>(64, sets.size() - first);
        std::fill(own.begin(), own.end(), 0);
        std::fill(below.begin(), below.end(), 0);
        for (std::size_t k = 0; k < count; ++k)
            for (int32_t m : sets[first + k])
                own[static_cast<std::size_t>(m)] |= uint64_t{1} << k;
        for (int32_t v : m_byRank) {
            const uint64_t passed = below[static_cast<std::size_t>(v)] | own[static_cast<std::size_t>(v)];
            if (passed)
                for (int32_t e : Earlier(v))
                    below[static_cast<std::size_t>(e)] |= passed;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const uint64_t bit = uint64_t{1} << k;
            const std::vector<int32_t>& set = sets[first + k];
            for (int32_t m : set) {
                if (!(below[static_cast<std::size_t>(m)] & bit))
                    continue;
                // Every member above it: upwards through the strata that carry the bit.
                ++m_nStamp;
                std::vector<int32_t> queue{m};
                m_stamp[static_cast<std::size_t>(m)] = m_nStamp;
                for (std::size_t head = 0; head < queue.size(); ++head)
                    for (int32_t u : Later(queue[head])) {
                        const auto ui = static_cast<std::size_t>(u);
                        if (m_stamp[ui] == m_nStamp || !((below[ui] | own[ui]) & bit))
                            continue;
                        m_stamp[ui] = m_nStamp;
                        queue.push_back(u);
                    }
                for (int32_t later : set)
                    if (later != m && m_stamp[static_cast<std::size_t>(later)] == m_nStamp)
                        found.push_back({first + k, later, m});
            }
        }
    }
    return found;
}

std::string HM_CheckGraph::Name(int32_t v) const
{
    const HMCStratum* s = Stratum(v);
    const std::string label = s->GetJoinedLabel();
    if (!label.empty())
        return "'" + label + "'";
    return HM_FormatMessage(IDS_CHECK_UNLABELLED, {std::to_string(s->m_nLevel), std::to_string(s->m_nPosition)});
}

std::string HM_CheckGraph::ChainText(const std::vector<int32_t>& chain) const
{
    std::string text;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain.size() > kShownSteps + 2 && i == kShownSteps - 1) {
            text += " > ... (" + std::to_string(chain.size() - kShownSteps) + " more)";
            i = chain.size() - 2;
            continue;
        }
        text += (i ? " > " : "") + Name(chain[i]);
    }
    return text;
}

bool HM_ReportCycle(const HM_CheckGraph& g, std::vector<HM_CheckFinding>& findings)
{
    if (g.IsAcyclic())
        return false;
    HM_CheckFinding f;
    f.text = HM_FormatMessage(IDS_CHECK_CYCLE, {g.ChainText(g.Cycle())});
    for (std::size_t i = 0; i + 1 < g.Cycle().size(); ++i)
        f.strata.push_back(g.Stratum(g.Cycle()[i]));
    findings.push_back(std::move(f));
    return true;
}
