// SPDX-License-Identifier: GPL-3.0-or-later
#include "MatrixGenerator.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"

// Makes random but repeatable excavation matrices and turns them into documents, list files and
// dot graphs; two further builders make laid out diagrams directly, without a matrix.
// GenerateMatrix fills a SyntheticMatrix whose relations and groups refer to strata by index, and
// BuildDocument and the matrix writers rely on those indexes. AssignDocumentPhases needs a
// document from BuildDocument with its strata still in matrix order. BuildLaidOutDiagram and
// BuildLaidOutChain create their relations, segments included, through Link, then rebuild the
// level index and compute the routing.
SyntheticMatrix GenerateMatrix(const MatrixGeneratorOptions& o)
{
    SyntheticMatrix m;
    m.title = "Synthetic excavation " + std::to_string(o.strata) + "/" + std::to_string(o.seed);
    std::mt19937 rng(o.seed);
    // Every draw advances the one generator, so adding, dropping or reordering a draw changes
    // everything drawn after it and thus the matrix of each seed. The standard leaves the
    // distributions' method open, so another standard library may give another matrix.
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };

    // Phases from the top (latest) down; their widths vary around the average.
    std::vector<std::vector<int32_t>> phases;
    int32_t made = 0;
    while (made < o.strata) {
        // An average of 30 gives widths from 9 to 50. At least 1 keeps the loop moving, and the
        // next line trims the last phase so that exactly `strata` deposits are made.
        int32_t width = std::max(1, static_cast<int32_t>(o.phaseWidth * uniform(0.3, 1.7)));
        width = std::min(width, o.strata - made);
        phases.emplace_back();
        for (int32_t i = 0; i < width; ++i) {
            SyntheticMatrix::Stratum s;
            s.phase = static_cast<int32_t>(phases.size()) - 1;
            s.comment = "deposit";
            // `made` equals the index of the stratum pushed next, so the phases hold indexes into
            // m.strata.
            phases.back().push_back(made++);
            m.strata.push_back(s);
        }
    }
    const int32_t phaseCount = static_cast<int32_t>(phases.size());
    int32_t natural = -1;
    // The natural layer comes on top of the `strata` deposits and belongs to none of `phases`, so
    // it is never picked as a deposit or a group member. These relations bypass `relate`, which
    // cannot repeat them: the loop below leaves out the lowest phase.
    if (o.naturalShare > 0) {
        SyntheticMatrix::Stratum s;
        s.phase = phaseCount;
        s.comment = "natural";
        natural = static_cast<int32_t>(m.strata.size());
        m.strata.push_back(s);
        for (int32_t d : phases.back())
            m.relations.push_back({d, natural});
    }
    std::set<std::pair<int32_t, int32_t>> seen;
    // A pair that is drawn twice is recorded once.
    auto relate = [&](int32_t later, int32_t earlier) {
        if (seen.insert({later, earlier}).second)
            m.relations.push_back({later, earlier});
    };
    // Holds the ordinary picks only, not the natural layer or a cut's extra relation; the
    // redundant relations are built from it.
    std::vector<std::vector<int32_t>> below(m.strata.size());
    for (int32_t p = 0; p + 1 < phaseCount; ++p) {
        for (int32_t s : phases[p]) {
            // Without a natural layer the condition stops before the draw, so no random number is
            // used up.
            if (natural >= 0 && uniform(0, 1) < o.naturalShare) {
                relate(s, natural);
                continue;
            }
            // One to three deposits directly below, now and then from the phase after next.
            double r = uniform(0, 1);
            // 55 % get one pick, 35 % two and 10 % three. Picks may coincide, so a stratum can end
            // up with fewer relations than `count`.
            int32_t count = r < 0.55 ? 1 : r < 0.9 ? 2 : 3;
            for (int32_t k = 0; k < count; ++k) {
                int32_t target = (p + 2 < phaseCount && uniform(0, 1) < 0.15) ? p + 2 : p + 1;
                const std::vector<int32_t>& ph = phases[target];
                int32_t e = ph[pick(0, static_cast<int32_t>(ph.size()) - 1)];
                relate(s, e);
                below[s].push_back(e);
            }
            if (uniform(0, 1) < o.cutShare && p + 3 < phaseCount) {
                m.strata[s].comment = "cut";
                // Three to six phases down, held at the lowest: with 10 phases, a cut in phase 5
                // aims at 8 to 11 and so lands in 8 or 9. Targets always lie in a deeper phase, so
                // relations cannot form a cycle.
                int32_t target = std::min(phaseCount - 1, p + pick(3, 6));
                const std::vector<int32_t>& ph = phases[target];
                relate(s, ph[pick(0, static_cast<int32_t>(ph.size()) - 1)]);
            }
        }
    }
    // Recorded relations that a chain implies: to a deposit below a deposit below.
    for (std::size_t s = 0; s < m.strata.size(); ++s) {
        // Strata without ordinary picks are skipped before the draw, among them the whole lowest
        // phase.
        if (below[s].empty() || uniform(0, 1) >= o.redundantShare)
            continue;
        int32_t mid = below[s][pick(0, static_cast<int32_t>(below[s].size()) - 1)];
        // If 0 lies on 3 and 3 on 7, this records (0, 7). Nothing is added when the middle deposit
        // has no picks of its own or the pair is already known.
        if (!below[mid].empty())
            relate(static_cast<int32_t>(s), below[mid][pick(0, static_cast<int32_t>(below[mid].size()) - 1)]);
    }
    // Contemporary groups: pairs and triples inside one phase (deposits of one phase are never
    // related to each other).
    std::vector<char> grouped(m.strata.size(), 0);
    int32_t wanted = static_cast<int32_t>(o.groupShare * o.strata);
    // The limit on tries ends the search when the phases are too narrow or already used up.
    // `wanted` counts strata, not groups, and may end slightly below 0, since a triple can be
    // taken when only one is left to place.
    for (int32_t tries = 0; wanted > 0 && tries < o.strata; ++tries) {
        const std::vector<int32_t>& ph = phases[pick(0, phaseCount - 1)];
        int32_t size = std::min<int32_t>(pick(2, 3), static_cast<int32_t>(ph.size()));
        if (size < 2)
            continue;
        std::vector<int32_t> members;
        // Takes the first free deposits of the phase; `grouped` keeps a stratum from joining two
        // groups.
        for (int32_t s : ph)
            if (!grouped[s] && static_cast<int32_t>(members.size()) < size)
                members.push_back(s);
        if (members.size() < 2)
            continue;
        for (int32_t s : members)
            grouped[s] = 1;
        wanted -= static_cast<int32_t>(members.size());
        m.groups.push_back(members);
    }
    // Labels: running numbers; equal sets get two or three of them.
    int32_t number = 1;
    // The numbers run on across strata: if the third stratum is a set of two, it gets 3 and 4 and
    // the next one starts at 5. The natural layer is labelled the same way.
    for (SyntheticMatrix::Stratum& s : m.strata) {
        int32_t members = uniform(0, 1) < o.equalShare ? pick(2, 3) : 1;
        for (int32_t k = 0; k < members; ++k)
            s.labels.push_back(std::to_string(number++));
    }
    return m;
}

void BuildDocument(const SyntheticMatrix& m, CHarrisMatrixDoc& doc)
{
    doc.OnNewDocument();
    // Runs parallel to m.strata, so the indexes in relations and groups lead straight to the
    // nodes.
    std::vector<HMCStratum*> nodes;
    nodes.reserve(m.strata.size());
    int32_t position = 2;
    for (const SyntheticMatrix::Stratum& s : m.strata) {
        HMCStratum* node;
        if (s.labels.size() > 1) {
            // The first label and the comment go straight into the member lists, the remaining
            // labels through SetLabel.
            auto* set = new HMCComposite(1, position);
            set->m_nWidth = static_cast<int32_t>(s.labels[0].size()) + 4;
            set->m_memberLabels.push_back(s.labels[0]);
            set->m_memberComments.push_back(s.comment);
            for (std::size_t k = 1; k < s.labels.size(); ++k)
                set->SetLabel(s.labels[k], -1);
            node = set;
        } else {
            node = new HMCStratum(1, position);
            node->SetLabel(s.labels[0], 0);
            node->SetComment(s.comment, 0);
        }
        node->m_listPos = doc.m_nodeList.AddTail(node);
        nodes.push_back(node);
        // One position stays free between neighbours: a node of width 8 at position 2 puts the
        // next at 11.
        position += node->GetWidth() + 1;
    }
    for (auto [later, earlier] : m.relations) {
        // A relation is entered in three places that have to agree: the later stratum's list, the
        // earlier stratum's list and the document's. It gets no segments here, hence no route.
        auto* r = new HMCRelation(nodes[later], nodes[earlier]);
        nodes[later]->m_earlierRelations.push_back(r);
        nodes[earlier]->m_laterRelations.push_back(r);
        r->m_listPos = doc.m_relationList.AddTail(r);
    }
    for (const std::vector<int32_t>& members : m.groups) {
        auto* g = new HMCConRelation;
        g->m_strName = doc.NextGroupName();
        for (int32_t s : members) {
            // Membership is kept in both directions, in the group's list and as a pointer in each
            // stratum.
            g->m_members.AddTail(nodes[s]);
            nodes[s]->m_pConRelation = g;
        }
        g->m_listPos = doc.m_groupList.AddTail(g);
    }
    doc.RebuildLevelIndex();
    // The grid is fitted to the content, so this has to follow the placing of all nodes.
    auto [positions, levels] = doc.GetContentExtent();
    doc.SetGridSize(positions, levels);
}

namespace {
// Names every label of a set: strata labelled {3, 4} and {7} give "3, 4, 7". No ids give an empty
// string.
std::string Names(const SyntheticMatrix& m, const std::vector<int32_t>& ids)
{
    std::string out;
    for (int32_t id : ids)
        for (const std::string& label : m.strata[id].labels) {
            if (!out.empty())
                out += ", ";
            out += label;
        }
    return out;
}
}  // namespace

// Each label of an equal set gets an entry of its own, which repeats the stratum's relations and
// names the other labels as equal. Headings are written even when their list is empty.
void WriteListFile(const SyntheticMatrix& m, std::ostream& out)
{
    const char* crlf = "\r\n";
    out << "               Stratigraphic Dataset " << m.title << crlf << crlf << "  Name" << crlf;
    std::vector<std::vector<int32_t>> above(m.strata.size()), below(m.strata.size());
    for (auto [later, earlier] : m.relations) {
        below[later].push_back(earlier);
        above[earlier].push_back(later);
    }
    // -1 marks a stratum without a group.
    std::vector<int32_t> groupOf(m.strata.size(), -1);
    for (std::size_t g = 0; g < m.groups.size(); ++g)
        for (int32_t s : m.groups[g])
            groupOf[s] = static_cast<int32_t>(g);
    for (std::size_t i = 0; i < m.strata.size(); ++i) {
        const SyntheticMatrix::Stratum& s = m.strata[i];
        std::vector<int32_t> contemporaries;
        if (groupOf[i] >= 0)
            for (int32_t other : m.groups[groupOf[i]])
                if (other != static_cast<int32_t>(i))
                    contemporaries.push_back(other);
        for (std::size_t k = 0; k < s.labels.size(); ++k) {
            std::string name = s.labels[k];
            out << name;
            // Pads the name to 12 characters, so "17" is followed by 10 blanks. The inner minimum
            // keeps the unsigned subtraction from wrapping for longer names, which get no blank at
            // all.
            if (!s.comment.empty())
                out << std::string(12 - std::min<std::size_t>(12, name.size()), ' ') << s.comment;
            out << crlf;
            out << "            above: " << Names(m, above[i]) << crlf;
            out << "            contemporary with: " << Names(m, contemporaries) << crlf;
            std::string equal;
            for (std::size_t e = 0; e < s.labels.size(); ++e)
                if (e != k)
                    equal += (equal.empty() ? "" : ", ") + s.labels[e];
            out << "            equal to: " << equal << crlf;
            out << "            below: " << Names(m, below[i]) << crlf;
        }
    }
}

// Nodes are named by index and carry their labels separately, joined by "=", so a set of 3 and 4
// is one box "3=4". Labels are written unescaped, which suits the plain numbers of GenerateMatrix.
void WriteDotFile(const SyntheticMatrix& m, std::ostream& out)
{
    out << "digraph matrix {\n  node [shape=box];\n";
    for (std::size_t i = 0; i < m.strata.size(); ++i) {
        std::string label;
        for (const std::string& l : m.strata[i].labels)
            label += (label.empty() ? "" : "=") + l;
        out << "  n" << i << " [label=\"" << label << "\"];\n";
    }
    for (auto [later, earlier] : m.relations)
        out << "  n" << later << " -> n" << earlier << ";\n";
    for (const std::vector<int32_t>& g : m.groups) {
        out << "  { rank=same;";
        for (int32_t s : g)
            out << " n" << s << ";";
        out << " }\n";
    }
    out << "}\n";
}

void WriteDocumentDot(CHarrisMatrixDoc& doc, std::ostream& out)
{
    std::unordered_map<const HMCObject*, std::size_t> id;
    out << "digraph matrix {\n  node [shape=box];\n";
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node)) {
            // The size is read before the insertion, so numbers run from 0 in list order. Nodes
            // that are not strata get none.
            const std::size_t n = id.size();
            id[s] = n;
            std::string label;
            for (char ch : s->GetJoinedLabel()) {
                // Quotes and backslashes would otherwise end the quoted label or start an escape
                // in dot.
                if (ch == '"' || ch == '\\')
                    label += '\\';
                label += ch;
            }
            out << "  n" << n << " [label=\"" << label << "\"];\n";
        }
    // Both ends have to be strata of the node list, since the lookup takes their number from the
    // loop above. Edges run from later to earlier, which dot draws downwards by default.
    for (HMCRelation* r : doc.m_relationList)
        out << "  n" << id[r->m_pLater] << " -> n" << id[r->m_pEarlier] << ";\n";
    for (HMCConRelation* g : doc.m_groupList) {
        out << "  { rank=same;";
        for (HMCStratum* m : g->m_members)
            out << " n" << id[m] << ";";
        out << " }\n";
    }
    out << "}\n";
}

namespace {
// Creates a relation with its route: n dummies, given from top to bottom, make n + 1 segments.
// Each dummy ends up with two segments, the one from above first and the one to below second; with
// none, a single segment joins the strata. The nodes themselves are not added to the document
// here.
void Link(CHarrisMatrixDoc& doc, HMCStratum* later, HMCStratum* earlier, const std::vector<HMCDummy*>& dummies)
{
    auto* rel = new HMCRelation(later, earlier);
    later->m_earlierRelations.push_back(rel);
    earlier->m_laterRelations.push_back(rel);
    HMCObject* prev = later;
    for (std::size_t i = 0; i <= dummies.size(); ++i) {
        HMCObject* next = i < dummies.size() ? static_cast<HMCObject*>(dummies[i]) : earlier;
        auto* seg = new HMCSubRelation(prev, next);
        seg->m_relations.push_back(rel);
        seg->m_listPos = doc.m_segmentList.AddTail(seg);
        rel->m_segments.push_back(seg);
        if (auto* d = dynamic_cast<HMCDummy*>(prev))
            d->m_segments.push_back(seg);
        if (i < dummies.size()) {
            rel->m_dummies.push_back(dummies[i]);
            dummies[i]->m_segments.push_back(seg);
        }
        prev = next;
    }
    rel->m_listPos = doc.m_relationList.AddTail(rel);
}

}  // namespace

void BuildLaidOutDiagram(CHarrisMatrixDoc& doc)
{
    // Strata take 8 of the 16 positions in a slot, which leaves the rest free for dummies. The
    // grid becomes 1650 positions by 205 levels.
    const int levels = 200, perLevel = 100, slot = 16;
    doc.OnNewDocument();
    doc.SetGridSize(perLevel * slot + 50, levels + 5);
    std::vector<std::vector<HMCStratum*>> strata(levels);
    std::vector<std::vector<HMCObject*>> nodes(levels);
    char label[16];
    for (int l = 0; l < levels; ++l)
        for (int i = 0; i < perLevel; ++i) {
            auto* s = new HMCStratum(l, 1 + i * slot);
            // Labels keep to four digits, 1000 to 9999, and repeat after 9000 strata.
            std::snprintf(label, sizeof label, "%d", 1000 + (l * perLevel + i) % 9000);
            s->SetLabel(label, 0);
            s->m_nWidth = 8;
            strata[l].push_back(s);
            nodes[l].push_back(s);
        }
    // The seed is fixed and the raw output is used without a distribution, so the diagram is the
    // same with every standard library.
    std::mt19937 rng(11);
    for (int l = 0; l + 1 < levels; ++l)
        for (int i = 0; i < perLevel; ++i) {
            Link(doc, strata[l][i], strata[l + 1][i], {});
            if (i + 1 < perLevel && rng() % 2)
                Link(doc, strata[l][i], strata[l + 1][i + 1], {});
            if (i % 10 == 0 && l + 3 < levels) {
                std::vector<HMCDummy*> dummies;
                for (int k = 1; k <= 2; ++k) {
                    // The dummies stand 10, 12 or 14 positions after their stratum's start, in the
                    // free part of the slot. A level receives dummies from the two levels above
                    // it, whose l % 3 differ, so they never share a position.
                    auto* d = new HMCDummy(l + k, 1 + i * slot + 10 + 2 * (l % 3));
                    dummies.push_back(d);
                    nodes[l + k].push_back(d);
                }
                Link(doc, strata[l][i], strata[l + 3][std::min(i + 1, perLevel - 1)], dummies);
            }
        }
    // Dummies were appended after the strata of their level; sorting first makes the document's
    // node list run level by level and from left to right.
    for (auto& level : nodes) {
        std::sort(level.begin(), level.end(),
                  [](const HMCObject* a, const HMCObject* b) { return a->m_nPosition < b->m_nPosition; });
        for (HMCObject* n : level)
            n->m_listPos = doc.m_nodeList.AddTail(n);
    }
    doc.RebuildLevelIndex();
    doc.UpdateRouting(-1);
}


void AssignDocumentPhases(const SyntheticMatrix& m, CHarrisMatrixDoc& doc, int32_t phases)
{
    int32_t generated = 0;
    // The number of phases the matrix uses, the natural layer's included.
    for (const SyntheticMatrix::Stratum& s : m.strata)
        generated = std::max(generated, s.phase + 1);
    // The undo flag is put back at the end to what it was before.
    const int32_t saved = doc.m_bRecordUndo;
    doc.m_bRecordUndo = 0;
    for (int32_t p = 0; p < phases; ++p)
        doc.AddPhase("Phase " + std::to_string(p + 1));
    std::vector<std::vector<HMCStratum*>> members(static_cast<std::size_t>(phases));
    std::size_t i = 0;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node); s && i < m.strata.size()) {
            // Scales the generated phases onto the wanted ones without changing their order: with
            // 40 generated and 4 wanted, phase 25 goes to 25 * 4 / 40 = 2. The result stays below
            // `phases`, as each phase is below `generated`. Nodes and strata are matched by order
            // alone. With more phases wanted than generated, some stay empty.
            const int64_t p = int64_t{m.strata[i++].phase} * phases / std::max(generated, 1);
            members[static_cast<std::size_t>(p)].push_back(s);
        }
    for (int32_t p = 0; p < phases; ++p)
        doc.AssignPhase(members[static_cast<std::size_t>(p)], p);
    doc.m_bRecordUndo = saved;
}

void BuildLaidOutChain(CHarrisMatrixDoc& doc, int32_t strata)
{
    doc.OnNewDocument();
    // Keeps the new document's width and leaves five levels beyond the chain.
    doc.SetGridSize(doc.m_nPositions, strata + 5);
    char label[16];
    HMCStratum* above = nullptr;
    for (int32_t l = 0; l < strata; ++l) {
        auto* s = new HMCStratum(l, 1);
        std::snprintf(label, sizeof label, "%d", 1000 + l % 9000);
        s->SetLabel(label, 0);
        s->m_nWidth = 8;
        // With one node per level and no dummies, nodes can enter the list at once, already in
        // level order.
        s->m_listPos = doc.m_nodeList.AddTail(s);
        // The first stratum has nothing above it; each later one is linked by a single segment.
        if (above)
            Link(doc, above, s, {});
        above = s;
    }
    doc.RebuildLevelIndex();
    doc.UpdateRouting(-1);
}
