// SPDX-License-Identifier: GPL-3.0-or-later
// Long seeded sequences of edits, refusals, undo and redo. After every step the document must be
// consistent; every state on the undo stack is remembered as its saved bytes, and undoing and
// redoing must bring back exactly those bytes.
#include <random>

#include "support/EditFixture.h"

namespace {
class RandomHistoryTest : public EditTest {
protected:
    // Group numbers are never given back by undo (a number once used stays used), so the saved
    // image is compared with that one counter held fixed.
    // The readable dump goes first so that a mismatch shows where the documents differ.
    struct Snapshot {
        std::string dump;
        std::vector<uint8_t> bytes;
        bool operator==(const Snapshot& o) const { return dump == o.dump && bytes == o.bytes; }
    };
    friend std::ostream& operator<<(std::ostream& os, const Snapshot& s) { return os << s.dump; }
    Snapshot Image()
    {
        int32_t next = doc.m_nNextGroupNumber;
        doc.m_nNextGroupNumber = 0;
        Snapshot shot{DumpDocument(doc), SaveBytes(doc)};
        doc.m_nNextGroupNumber = next;
        return shot;
    }
    template <class T>
    T* Pick(const std::vector<T*>& v)
    {
        return v.empty() ? nullptr : v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng)];
    }
    int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // One random edit; returns false when the document refused it.
    bool RandomEdit(std::string& what)
    {
        std::vector<HMCStratum*> strata = Strata();
        std::vector<HMCRelation*> relations;
        for (HMCRelation* r : doc.m_relationList)
            relations.push_back(r);
        static const char* const kLabels[] = {"1", "22", "333", "a b", "Pit", "x"};
        int kind = strata.size() < 4 ? 0 : Roll(0, 11);
        switch (kind) {
        case 0:
        case 1: {
            CreateStratumRequest rq;
            rq.nLevel = Roll(0, 9);
            rq.nPosition = Roll(-2, 60);
            rq.nFlags = CSR_LABEL | (Roll(0, 5) == 0 ? CSR_SURFACE : 0);
            rq.strLabel = kLabels[Roll(0, 5)];
            what = "create stratum";
            return doc.CreateStratum(rq) != nullptr;
        }
        case 2:
            what = "delete stratum";
            return doc.DeleteStratum(Pick(strata), true);
        case 3:
            what = "move stratum";
            return doc.MoveStratum(Pick(strata), Roll(0, 9), Roll(0, 70), true);
        case 4:
        case 5:
        case 6: {
            int type = Roll(0, 9);
            type = type < 4 ? REL_LATER : type < 6 ? REL_EARLIER : type < 8 ? REL_CONTEMPORARY : REL_EQUAL;
            HMCStratum* a = Pick(strata);
            HMCStratum* b = Pick(strata);
            if (a == b)
                return false;
            what = "create relation " + std::to_string(type);
            return Relate(type, a, b) != nullptr;
        }
        case 7:
            what = "delete relation";
            return !relations.empty() && doc.DeleteRelation(Pick(relations));
        case 8:
            what = Roll(0, 1) ? "clear route" : "fill route";
            if (relations.empty())
                return false;
            return what == "clear route" ? doc.ClearRoute(Pick(relations)) : doc.FillRoute(Pick(relations));
        case 9: {
            HMCStratum* s = Pick(strata);
            what = Roll(0, 1) ? "clear all routes" : "fill all routes";
            return what == "clear all routes" ? doc.ClearAllRoutes(s) : doc.FillAllRoutes(s);
        }
        case 10: {
            HMCStratum* s = Pick(strata);
            what = "group change";
            if (!s->m_pConRelation)
                return doc.DeleteAllRelations(s);
            return Roll(0, 1) ? doc.RemoveFromGroup(s) : doc.DeleteGroup(s->m_pConRelation);
        }
        default: {
            HMCStratum* s = Pick(strata);
            what = "modify stratum";
            return doc.ModifyStratum(s, Roll(0, 1) ? s->GetJoinedLabel() + "m" : s->GetJoinedLabel(), "note",
                                     Roll(0, 100), 20);
        }
        }
    }

    void RunSequence(unsigned seed, int steps)
    {
        rng.seed(seed);
        std::vector<Snapshot> done{Image()};  // one image per undo entry, plus the start
        std::vector<Snapshot> undone;         // one per redo entry, newest last
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            int action = Roll(0, 9);
            if (action == 0 && !doc.m_undoList.IsEmpty()) {
                ASSERT_TRUE(doc.Undo());
                undone.push_back(done.back());
                done.pop_back();
                ASSERT_EQ(Image(), done.back()) << "undo";
            } else if (action == 1 && !doc.m_redoList.IsEmpty()) {
                ASSERT_TRUE(doc.Redo());
                done.push_back(undone.back());
                undone.pop_back();
                ASSERT_EQ(Image(), done.back()) << "redo";
            } else {
                std::size_t entries = doc.m_undoList.GetCount();
                doc.SetError(nullptr);
                std::string what;
                bool ok = RandomEdit(what);
                SCOPED_TRACE(what);
                if (ok) {
                    doc.UpdateStep();  // as the views do after an edit
                    // The levels an edit updated are all those whose routing it changed.
                    std::string updated = DumpDocument(doc);
                    doc.UpdateRouting(-1);
                    ASSERT_EQ(DumpDocument(doc), updated) << "routing tracks left stale";
                    if (doc.m_undoList.GetCount() > entries) {
                        ASSERT_EQ(doc.m_undoList.GetCount(), entries + 1);
                        done.push_back(Image());
                        undone.clear();
                        ASSERT_TRUE(doc.m_redoList.IsEmpty());
                    } else {
                        ASSERT_EQ(Image(), done.back()) << "a change without an undo entry";
                    }
                } else {
                    ++refusals;
                    ASSERT_EQ(Image(), done.back()) << "a refused edit changed the document";
                    ASSERT_EQ(doc.m_undoList.GetCount(), entries);
                    if (doc.m_pError) {
                        ASSERT_GE(doc.m_pError->m_nCode, HM_ERR_PLACEMENT);
                        ASSERT_LE(doc.m_pError->m_nCode, HM_ERR_CYCLE);
                        ASSERT_FALSE(doc.m_pError->m_strText.empty());
                    }
                }
            }
            ASSERT_EQ(CheckDocument(doc), "");
        }
        // The whole history, back to the start and forward again.
        while (!doc.m_undoList.IsEmpty()) {
            ASSERT_TRUE(doc.Undo());
            undone.push_back(done.back());
            done.pop_back();
            ASSERT_EQ(Image(), done.back()) << "undo all, " << done.size() << " left";
            ASSERT_EQ(CheckDocument(doc), "");
        }
        ASSERT_EQ(done.size(), 1u);
        while (!doc.m_redoList.IsEmpty()) {
            ASSERT_TRUE(doc.Redo());
            done.push_back(undone.back());
            undone.pop_back();
            ASSERT_EQ(Image(), done.back()) << "redo all, " << undone.size() << " left";
            ASSERT_EQ(CheckDocument(doc), "");
        }
        ASSERT_TRUE(undone.empty());
    }

    std::mt19937 rng;
    int refusals = 0;
};
}  // namespace

TEST_F(RandomHistoryTest, UndoAndRedoReproduceEverySavedImage)
{
    ASSERT_FALSE(Image().bytes.empty());
    for (unsigned seed = 1; seed <= 6; ++seed) {
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnNewDocument());
        RunSequence(seed, 350);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(refusals, 100);  // refusals were exercised, not just successes
}
