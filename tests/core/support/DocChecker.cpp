// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DocChecker.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "document/CHarrisMatrixDoc.h"
#include "platform/Archive.h"
#include "undo/Cmd_Composite.h"
#include "undo/Cmd_ConRelation.h"
#include "undo/Cmd_AssignPhase.h"
#include "undo/Cmd_Label.h"
#include "undo/Cmd_ModifyPhases.h"
#include "undo/Cmd_ModifyComposite.h"
#include "undo/Cmd_ModifyConRelation.h"
#include "undo/Cmd_ModifyDummy.h"
#include "undo/Cmd_ModifyLevelOrder.h"
#include "undo/Cmd_ModifyRelation.h"
#include "undo/Cmd_ModifyStratum.h"
#include "undo/Cmd_ModifySubRelation.h"
#include "undo/Cmd_Object.h"
#include "undo/Cmd_Relation.h"
#include "undo/Cmd_SubRelation.h"

namespace {
// Callers compare the result with 1, so a missing link and a link listed twice both fail.
template <class Array, class T>
std::size_t CountOf(const Array& v, const T* x)
{
    return static_cast<std::size_t>(std::count(v.begin(), v.end(), x));
}

// Serves one check of one document. The passes share two things: `problem`, which holds the first
// failure, and `inDoc`, which grows as each pass registers the list it walks. A pass can only look
// up objects registered by itself or by an earlier pass, so the order in Run is part of the check.
class Checker {
public:
    explicit Checker(const CHarrisMatrixDoc& d) : doc(d) {}

    // Nodes come first because relations, segments and groups all point at them, and segments also
    // look up relations. Commands come last: whether a command may own an object depends on the
    // document's four lists not holding it, so these must be registered in full. A failure does
    // not stop the later passes.
    std::string Run()
    {
        CheckNodes();
        CheckRelations();
        CheckSegments();
        CheckGroups();
        CheckCommands();
        return problem.str();
    }

private:
    const CHarrisMatrixDoc& doc;
    std::ostringstream problem;
    // Holds nodes, relations, segments and groups as CObject pointers in one set, so a failed
    // insert means the object was already met, in the same list or in another one.
    std::unordered_set<const CObject*> inDoc;
    // An output position of 0 means nothing has been written yet, so later messages are dropped
    // and the text names the first problem. The callers ignore the result and carry on; where the
    // next lines could not cope with the bad object they leave with `continue` or `break`.
    bool Fail(const std::string& what)
    {
        if (problem.tellp() == 0)
            problem << what;
        return false;
    }
    bool Has(const CObject* o) const { return inDoc.count(o) != 0; }

    // Walks the node list once, checking each node against the one before it, and rebuilds the
    // level index on the way to compare it with the stored one.
    void CheckNodes()
    {
        if (doc.m_levelIndex.size() != static_cast<std::size_t>(doc.m_nLevels) ||
            doc.m_levelHeights.size() != static_cast<std::size_t>(doc.m_nLevels) ||
            doc.m_levelTracks.size() != static_cast<std::size_t>(doc.m_nLevels))
            Fail("per-level arrays do not match the level count");
        // Built from the list alone: the first node met on a level sets `first`, and each one sets
        // `last`. A level without nodes keeps the default range, and the document has to hold the
        // same there.
        std::vector<LevelRange> expected(doc.m_levelIndex.size());
        const HMCObject* prev = nullptr;
        std::size_t n = 0;
        // The count is raised in the loop header so that a node skipped by `continue` is still
        // counted for the comparison with GetCount.
        for (auto pos = doc.m_nodeList.GetHeadPosition(); pos; pos = pos->next, ++n) {
            const HMCObject* node = pos->value;
            if (!inDoc.insert(node).second)
                Fail("node listed twice");
            // The handle has to be this very element, not just one with the same value, since it
            // stands for the node's place in the list.
            if (node->m_listPos != pos)
                Fail("node list handle is not its element");
            // The level is used as an index into `expected` below, so such a node is skipped.
            // `prev` stays at the last node with a valid level.
            if (node->m_nLevel < 0 || node->m_nLevel >= doc.m_nLevels) {
                Fail("node level outside the grid");
                continue;
            }
            if (prev && prev->m_nLevel > node->m_nLevel)
                Fail("node list not ordered by level");
            // One position must stay free between neighbours. A node at position 3 with width 2
            // covers 3 and 4, so the next may start at 3 + 2 + 1 = 6 at the earliest; 5 would
            // touch. Nodes of one level in the wrong order fail here too.
            if (prev && prev->m_nLevel == node->m_nLevel &&
                node->m_nPosition < prev->m_nPosition + prev->GetWidth() + 1)
                Fail("nodes of level " + std::to_string(node->m_nLevel) + " overlap or touch at position " +
                     std::to_string(node->m_nPosition));
            LevelRange& r = expected[static_cast<std::size_t>(node->m_nLevel)];
            if (!r.first)
                r.first = pos;
            r.last = pos;
            prev = node;
        }
        // Compares the elements reached through the links with the count the list keeps itself.
        if (n != doc.m_nodeList.GetCount())
            Fail("node count differs from the list");
        for (std::size_t l = 0; l < expected.size() && l < doc.m_levelIndex.size(); ++l)
            if (expected[l].first != doc.m_levelIndex[l].first || expected[l].last != doc.m_levelIndex[l].last)
                Fail("level index wrong at level " + std::to_string(l));
    }

    // Checks the links between relations and strata from both sides: first from each relation to
    // its two strata, then from each stratum's arrays back to the relations.
    void CheckRelations()
    {
        // Registers every relation before the links are followed, because the stratum arrays
        // checked further down may name any of them. The handle is compared only when the insert
        // succeeded.
        for (auto pos = doc.m_relationList.GetHeadPosition(); pos; pos = pos->next)
            if (!inDoc.insert(pos->value).second || pos->value->m_listPos != pos)
                Fail("relation listed twice or handle wrong");
        std::set<std::pair<const HMCStratum*, const HMCStratum*>> pairs;
        for (const HMCRelation* r : doc.m_relationList) {
            // The lines below read both strata, so a relation with an unknown end is not examined
            // further.
            if (!Has(r->m_pLater) || !Has(r->m_pEarlier)) {
                Fail("relation end not in the document");
                continue;
            }
            // The arrays are named after the other end: the later stratum keeps the relation among
            // its earlier relations, and the earlier stratum among its later ones.
            if (CountOf(r->m_pLater->m_earlierRelations, r) != 1 || CountOf(r->m_pEarlier->m_laterRelations, r) != 1)
                Fail("relation not once in both strata's arrays");
            // Sorting the two pointers gives A to B and B to A the same key, so a second relation
            // in the opposite direction counts as a duplicate as well.
            auto key = std::minmax(r->m_pLater, r->m_pEarlier);
            if (!pairs.insert({key.first, key.second}).second)
                Fail("two relations join the same strata");
            // Dummies sit between segments, so two dummies need three segments and a direct route
            // has one segment and no dummy. A relation without any route is accepted, provided it
            // has no dummies either.
            if (!r->m_segments.empty() && r->m_segments.size() != r->m_dummies.size() + 1)
                Fail("route has a wrong number of segments");
            if (r->m_segments.empty() && !r->m_dummies.empty())
                Fail("dummies without segments");
            for (const HMCDummy* d : r->m_dummies)
                if (!Has(d))
                    Fail("route dummy not in the node list");
        }
        // The loop above shows that each relation is in the right arrays; this one shows that the
        // arrays hold nothing else. Has comes first so that a relation outside the document is not
        // read.
        for (const HMCObject* node : doc.m_nodeList) {
            auto* s = dynamic_cast<const HMCStratum*>(node);
            if (!s)
                continue;
            for (const HMCRelation* r : s->m_laterRelations)
                if (!Has(r) || r->m_pEarlier != s)
                    Fail("stratum lists a foreign later relation");
            for (const HMCRelation* r : s->m_earlierRelations)
                if (!Has(r) || r->m_pLater != s)
                    Fail("stratum lists a foreign earlier relation");
        }
    }

    // Checks segments against relations and dummies from both sides, then walks each route from
    // end to end. Needs the nodes and relations already registered.
    void CheckSegments()
    {
        for (auto pos = doc.m_segmentList.GetHeadPosition(); pos; pos = pos->next)
            if (!inDoc.insert(pos->value).second || pos->value->m_listPos != pos)
                Fail("segment listed twice or handle wrong");
        for (const HMCSubRelation* g : doc.m_segmentList) {
            if (g->m_relations.empty())
                Fail("segment carries no relation");
            // Several relations may share one segment; each of them has to list it exactly once.
            for (const HMCRelation* r : g->m_relations)
                if (!Has(r) || CountOf(r->m_segments, g) != 1)
                    Fail("segment's relation does not route over it");
            // Only dummies are asked for the segment, as strata keep relations and not segments.
            for (const HMCObject* end : {g->m_pFrom, g->m_pTo}) {
                if (!Has(end))
                    Fail("segment end not in the node list");
                else if (auto* d = dynamic_cast<const HMCDummy*>(end); d && CountOf(d->m_segments, g) != 1)
                    Fail("dummy does not list its segment once");
            }
        }
        for (const HMCRelation* r : doc.m_relationList) {
            for (const HMCSubRelation* g : r->m_segments)
                if (!Has(g) || CountOf(g->m_relations, r) != 1)
                    Fail("relation's segment missing or does not carry it");
            // The route is a chain from one stratum through the dummies to the other.
            if (!r->m_segments.empty()) {
                // A segment may be stored either way round, so the walk starts at whichever end of
                // the first segment is a stratum of the relation. If neither is, it starts at
                // `m_pTo` and the tests below report the route.
                const HMCSubRelation* first = r->m_segments.front();
                const HMCObject* at = first->m_pFrom == r->m_pLater || first->m_pFrom == r->m_pEarlier ? first->m_pFrom
                                                                                                       : first->m_pTo;
                for (std::size_t k = 0; k < r->m_segments.size(); ++k) {
                    const HMCSubRelation* g = r->m_segments[k];
                    // Crosses the segment from the current node to its opposite end, in either
                    // direction. The result is null when the segment does not touch the current
                    // node.
                    const HMCObject* other = g->m_pFrom == at ? g->m_pTo : g->m_pTo == at ? g->m_pFrom : nullptr;
                    if (!other) {
                        Fail("route segments do not form a chain");
                        break;
                    }
                    // For a route A, d1, d2, B the walk reaches d1 at k = 0, d2 at k = 1 and B at
                    // k = 2. The last step has no dummy to compare, hence the bound on k.
                    if (k < r->m_dummies.size() && other != r->m_dummies[k])
                        Fail("route dummies out of order");
                    at = other;
                }
                if (at != r->m_pLater && at != r->m_pEarlier)
                    Fail("route does not end at a stratum of its relation");
            }
        }
        // The other direction: whatever a dummy lists must be a segment of the document that
        // starts or ends at that dummy.
        for (const HMCObject* node : doc.m_nodeList)
            if (auto* d = dynamic_cast<const HMCDummy*>(node))
                for (const HMCSubRelation* g : d->m_segments)
                    if (!Has(g) || (g->m_pFrom != d && g->m_pTo != d))
                        Fail("dummy lists a foreign segment");
    }

    // Counts how often each stratum occurs as a member and compares this with the stratum's own
    // group pointer.
    void CheckGroups()
    {
        for (auto pos = doc.m_groupList.GetHeadPosition(); pos; pos = pos->next)
            if (!inDoc.insert(pos->value).second || pos->value->m_listPos != pos)
                Fail("group listed twice or handle wrong");
        std::unordered_map<const HMCStratum*, int> memberships;
        for (const HMCConRelation* g : doc.m_groupList) {
            if (g->m_members.GetCount() < 2)
                Fail("group with fewer than two members");
            for (const HMCStratum* m : g->m_members) {
                ++memberships[m];
                // Has is asked before the member is read; the count above uses the pointer only as
                // a key.
                if (!Has(m) || m->m_pConRelation != g)
                    Fail("group member not in the document or not pointing back");
            }
        }
        for (const HMCObject* node : doc.m_nodeList)
            if (auto* s = dynamic_cast<const HMCStratum*>(node)) {
                // A stratum has room for one group pointer, so it must be a member exactly once if
                // the pointer is set and not at all if it is null. Looking up a stratum that no
                // group named yields 0.
                int expected = s->m_pConRelation ? 1 : 0;
                if (memberships[s] != expected)
                    Fail("stratum in a wrong number of groups");
                if (s->m_pConRelation && !Has(s->m_pConRelation))
                    Fail("stratum's group is not in the document");
            }
    }

    // Ownership by commands: in the undo list changes are done, in the redo list undone.
    void CheckCommands()
    {
        // Both collections are filled from the undo and the redo list before any reference is
        // judged, because a command may refer to an object that another command owns, even one
        // scanned later.
        std::unordered_set<const CObject*> owned;
        std::vector<const CObject*> referenced;
        // Each object has one owner: either the document or a single command. Two owners would
        // mean that two places are responsible for the same object.
        auto own = [&](const CObject* o) {
            if (Has(o))
                Fail("an object in the document is also owned by a command");
            else if (!owned.insert(o).second)
                Fail("an object is owned by two commands");
        };
        // `done` tells whether the transactions of the list are currently applied to the document.
        auto scan = [&](const PtrList<Cmd_Composite>& list, bool done) {
            for (const Cmd_Composite* t : list)
                for (const Cmd_BaseCommand* c : t->m_commands) {
                    if (auto* o = dynamic_cast<const Cmd_Object*>(c)) {
                        // A command owns its object while the object is out of the document: a
                        // deletion that is done, or a creation that is undone. An undone creation
                        // lacks DELETED and is scanned with `done` false, so false == false makes
                        // it the owner; a done creation gives false == true and owns nothing.
                        if (((o->m_nParts & Cmd_Object::DELETED) != 0) == done)
                            own(o->m_pObject);
                        // Recorded for owners and non-owners alike. After a stratum is created and
                        // then deleted, the creation still refers to it, and the deletion in the
                        // same list is the owner that satisfies the reference.
                        referenced.push_back(o->m_pObject);
                    } else if (auto* r = dynamic_cast<const Cmd_Relation*>(c)) {
                        if (((r->m_nParts & Cmd_Relation::DELETED) != 0) == done)
                            own(r->m_pRelation);
                        referenced.push_back(r->m_pRelation);
                    } else if (auto* s = dynamic_cast<const Cmd_SubRelation*>(c)) {
                        if (((s->m_nParts & Cmd_SubRelation::DELETED) != 0) == done)
                            own(s->m_pSegment);
                        referenced.push_back(s->m_pSegment);
                    } else if (auto* g = dynamic_cast<const Cmd_ConRelation*>(c)) {
                        if (((g->m_nParts & Cmd_ConRelation::DELETED) != 0) == done)
                            own(g->m_pGroup);
                        referenced.push_back(g->m_pGroup);
                    } else if (auto* lo = dynamic_cast<const Cmd_ModifyLevelOrder*>(c)) {
                        // The modifying commands from here on own nothing. Their pointers are
                        // added without a test for null, as the final loop skips null ones.
                        referenced.push_back(lo->m_pNode);
                        referenced.push_back(lo->m_pPrevious);
                    } else if (auto* ms = dynamic_cast<const Cmd_ModifyStratum*>(c)) {
                        referenced.push_back(ms->m_pStratum);
                        referenced.push_back(ms->m_pConRelation);
                        referenced.push_back(ms->m_pLaterArrayRelation);
                        referenced.push_back(ms->m_pEarlierArrayRelation);
                    } else if (auto* mc = dynamic_cast<const Cmd_ModifyComposite*>(c)) {
                        referenced.push_back(mc->m_pSet);
                    } else if (auto* md = dynamic_cast<const Cmd_ModifyDummy*>(c)) {
                        referenced.push_back(md->m_pDummy);
                        referenced.push_back(md->m_pSegment);
                    } else if (auto* mr = dynamic_cast<const Cmd_ModifyRelation*>(c)) {
                        referenced.push_back(mr->m_pRelation);
                        referenced.push_back(mr->m_pObject);
                        referenced.push_back(mr->m_pSecond);
                    } else if (auto* mg = dynamic_cast<const Cmd_ModifyConRelation*>(c)) {
                        referenced.push_back(mg->m_pGroup);
                        referenced.push_back(mg->m_pStratum);
                    } else if (auto* msr = dynamic_cast<const Cmd_ModifySubRelation*>(c)) {
                        referenced.push_back(msr->m_pSegment);
                        referenced.push_back(msr->m_pObject);
                    } else if (auto* ap = dynamic_cast<const Cmd_AssignPhase*>(c)) {
                        referenced.push_back(ap->m_pStratum);
                    } else if (!dynamic_cast<const Cmd_Label*>(c) && !dynamic_cast<const Cmd_ModifyPhases*>(c)) {
                        // Label and phase-list commands pass without adding a reference. A new
                        // command class needs its own branch above, with its pointers, or every
                        // document that has used it fails here.
                        Fail("unknown command in a transaction");
                    }
                }
        };
        scan(doc.m_undoList, true);
        scan(doc.m_redoList, false);
        // An object that is neither in the document nor owned by a command may already be gone, so
        // it is only looked up by address.
        for (const CObject* o : referenced)
            if (o && !Has(o) && !owned.count(o))
                Fail("a command refers to an object that nobody owns");
    }
};

// Gives each object its place in the list, starting at 0. Unlike addresses, these numbers are the
// same for two documents with equal lists, which makes their dumps comparable.
template <class T>
std::unordered_map<const T*, int> Numbering(const PtrList<T>& list)
{
    std::unordered_map<const T*, int> m;
    int i = 0;
    for (const T* x : list)
        m[x] = i++;
    return m;
}
}  // namespace

std::string CheckDocument(const CHarrisMatrixDoc& doc) { return Checker(doc).Run(); }

// All four lists are numbered before anything is written, since a node line already names
// relations, segments and groups that are printed further down. Tests compare dumps taken before
// and after an undo or redo, so a stored field left out here would go unnoticed by them. The undo
// and redo lists are not part of the text.
std::string DumpDocument(const CHarrisMatrixDoc& doc)
{
    auto nodes = Numbering(doc.m_nodeList);
    auto rels = Numbering(doc.m_relationList);
    auto segs = Numbering(doc.m_segmentList);
    auto groups = Numbering(doc.m_groupList);
    // Writes "-" for a null pointer and "?" for one that is not in the list, so a dangling link
    // shows up in the dump without the object being read.
    auto id = [](const auto& map, const auto* p) {
        if (!p)
            return std::string("-");
        auto it = map.find(p);
        return it == map.end() ? std::string("?") : std::to_string(it->second);
    };
    std::ostringstream out;
    out << "grid " << doc.m_nPositions << "x" << doc.m_nLevels << " next group " << doc.m_nNextGroupNumber << "\n";
    out << "heights";
    for (int32_t h : doc.m_levelHeights)
        out << ' ' << h;
    out << "\ntracks";
    for (uint32_t t : doc.m_levelTracks)
        out << ' ' << t;
    out << '\n';
    for (const HM_Phase& p : doc.m_phases)
        out << "phase " << p.m_nId << " '" << p.m_strName << "' '" << p.m_strPeriod << "' '" << p.m_strDating << "' "
            << p.m_crColor << '\n';
    for (const HMCObject* n : doc.m_nodeList) {
        out << "node " << n->GetRuntimeClass()->m_lpszClassName << ' ' << n->m_nLevel << ':' << n->m_nPosition << " f"
            << n->m_nFlags;
        if (auto* s = dynamic_cast<const HMCStratum*>(n)) {
            out << " '" << s->GetJoinedLabel() << "' '" << s->GetJoinedComment() << "' w" << s->m_nWidth << " k" << s->m_nKind
                << " r" << s->m_nRoundX << ',' << s->m_nRoundY << " g" << id(groups, s->m_pConRelation) << " later[";
            for (const HMCRelation* r : s->m_laterRelations)
                out << id(rels, r) << ' ';
            out << "] earlier[";
            for (const HMCRelation* r : s->m_earlierRelations)
                out << id(rels, r) << ' ';
            out << ']';
            // Written only for a stratum that has a phase, and as the result of PhaseIndexOf, not
            // as the stored number.
            if (s->m_nPhase)
                out << " phase " << doc.PhaseIndexOf(s);
        }
        if (auto* d = dynamic_cast<const HMCDummy*>(n)) {
            out << " segs[";
            for (const HMCSubRelation* g : d->m_segments)
                out << id(segs, g) << ' ';
            out << ']';
        }
        out << '\n';
    }
    for (const HMCRelation* r : doc.m_relationList) {
        // The later stratum comes first: "rel 0>3" joins node 0 as the later with node 3 as the
        // earlier. Dummies and segments follow in route order.
        out << "rel " << id(nodes, static_cast<const HMCObject*>(r->m_pLater)) << '>'
            << id(nodes, static_cast<const HMCObject*>(r->m_pEarlier)) << " dummies[";
        for (const HMCDummy* d : r->m_dummies)
            out << id(nodes, static_cast<const HMCObject*>(d)) << ' ';
        out << "] segs[";
        for (const HMCSubRelation* g : r->m_segments)
            out << id(segs, g) << ' ';
        out << "]\n";
    }
    for (const HMCSubRelation* g : doc.m_segmentList) {
        out << "seg " << id(nodes, g->m_pFrom) << '-' << id(nodes, g->m_pTo) << " t" << g->m_nTrack << " rels[";
        for (const HMCRelation* r : g->m_relations)
            out << id(rels, r) << ' ';
        out << "]\n";
    }
    for (const HMCConRelation* g : doc.m_groupList) {
        out << "group '" << g->m_strName << "' [";
        for (const HMCStratum* m : g->m_members)
            out << id(nodes, static_cast<const HMCObject*>(m)) << ' ';
        out << "]\n";
    }
    return out.str();
}

// Hands the document an archive that fills `bytes`, so tests can compare the exact stored form and
// not just the readable dump.
std::vector<uint8_t> SaveBytes(CHarrisMatrixDoc& doc)
{
    std::vector<uint8_t> bytes;
    CArchive ar(bytes);
    doc.Serialize(ar);
    return bytes;
}
