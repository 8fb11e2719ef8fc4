// SPDX-License-Identifier: GPL-3.0-or-later
// The tracks that edits, undo and redo compute gap by gap from the routing index, compared with
// a computation from scratch: every gap's segments gathered from the whole segment list and given
// their tracks anew.
#include <random>
#include <sstream>

#include "support/EditFixture.h"

namespace {
// The track count of every gap and the track of every segment (in list order) as a full
// computation gives them. The document's own values are left as they were.
std::string FullTracks(CHarrisMatrixDoc& doc)
{
    std::vector<int32_t> saved;
    for (HMCSubRelation* seg : doc.m_segmentList)
        saved.push_back(seg->m_nTrack);
    std::vector<uint32_t> counts(static_cast<std::size_t>(doc.m_nLevels), 0);
    for (int32_t level = 0; level < doc.m_nLevels; ++level) {
        std::vector<HMCSubRelation*> gap;
        for (HMCSubRelation* seg : doc.m_segmentList)
            if (seg->m_pFrom && seg->m_pTo && seg->m_pFrom->m_nLevel != seg->m_pTo->m_nLevel &&
                std::min(seg->m_pFrom->m_nLevel, seg->m_pTo->m_nLevel) == level)
                gap.push_back(seg);
        if (!gap.empty())
            counts[static_cast<std::size_t>(level)] = doc.AssignTracks(gap);
    }
    std::ostringstream out;
    for (uint32_t c : counts)
        out << c << ' ';
    out << "|";
    std::size_t i = 0;
    for (HMCSubRelation* seg : doc.m_segmentList) {
        out << ' ' << seg->m_nTrack;
        seg->m_nTrack = saved[i++];
    }
    return out.str();
}

std::string StoredTracks(const CHarrisMatrixDoc& doc)
{
    std::ostringstream out;
    for (uint32_t c : doc.m_levelTracks)
        out << c << ' ';
    out << "|";
    for (HMCSubRelation* seg : doc.m_segmentList)
        out << ' ' << seg->m_nTrack;
    return out.str();
}

class RoutingIndexTest : public EditTest {
protected:
    int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    template <class T>
    T* Pick(const std::vector<T*>& v)
    {
        return v.empty() ? nullptr : v[static_cast<std::size_t>(Roll(0, static_cast<int>(v.size()) - 1))];
    }

    // One edit of any kind; segments come and go, nodes move and grow, routes merge and split.
    void RandomEdit(std::string& what)
    {
        std::vector<HMCStratum*> strata = Strata();
        std::vector<HMCRelation*> relations;
        for (HMCRelation* r : doc.m_relationList)
            relations.push_back(r);
        int kind = strata.size() < 6 ? 0 : Roll(0, 12);
        HMCStratum* s = Pick(strata);
        switch (kind) {
        case 0:
        case 1: {
            what = "create stratum";
            CreateStratumRequest rq;
            rq.nLevel = Roll(0, 7);
            rq.nPosition = Roll(0, 50);
            rq.nFlags = CSR_LABEL;
            rq.strLabel = std::string(static_cast<std::size_t>(Roll(1, 4)), 'a' + static_cast<char>(Roll(0, 25)));
            doc.CreateStratum(rq);
            break;
        }
        case 2:
        case 3:
        case 4: {
            what = "create relation";
            HMCStratum* b = Pick(strata);
            if (b != s)
                doc.CreateRelation(Roll(0, 5) == 0 ? REL_EQUAL : REL_LATER, s, b);
            break;
        }
        case 5:
            what = "move stratum";
            doc.MoveStratum(s, Roll(0, 1) ? s->m_nLevel : Roll(0, 7), Roll(0, 60), true);
            break;
        case 6:
            what = "delete stratum";
            doc.DeleteStratum(s, true);
            break;
        case 7:
            what = "delete relation";
            if (!relations.empty())
                doc.DeleteRelation(Pick(relations));
            break;
        case 8:
            what = "clear or fill routes";
            if (Roll(0, 1))
                doc.ClearAllRoutes(s);
            else
                doc.FillAllRoutes(s);
            break;
        case 9:
            what = "relabel";
            doc.ModifyStratum(s, s->GetJoinedLabel() + "xy", "", 0, 0);
            break;
        case 10: {
            what = "move dummy";
            std::vector<HMCDummy*> dummies;
            for (HMCObject* n : doc.m_nodeList)
                if (auto* d = dynamic_cast<HMCDummy*>(n))
                    dummies.push_back(d);
            if (HMCDummy* d = Pick(dummies))
                doc.MoveDummy(d, Roll(0, 60), true);
            break;
        }
        case 11:
            what = "merge routes";
            if (Roll(0, 1))
                doc.MergeLaterRelations(s);
            else
                doc.MergeEarlierRelations(s);
            break;
        default:
            what = "split routes";
            doc.SplitLaterRelations(s);
            break;
        }
        doc.SetError(nullptr);
    }

    std::mt19937 rng;
};
}  // namespace

TEST_F(RoutingIndexTest, GapByGapTracksEqualAFullComputation)
{
    int compared = 0, afterStaleRun = 0;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnNewDocument());
        rng.seed(seed);
        // False after edits made with routing off: until an undo or redo recomputes the changed
        // gaps, the tracks are rightly left as they were.
        bool fresh = true;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            int action = Roll(0, 19);
            std::string what;
            if (action < 3 && !doc.m_undoList.IsEmpty()) {
                what = "undo";
                ASSERT_TRUE(doc.Undo());
            } else if (action < 5 && !doc.m_redoList.IsEmpty()) {
                what = "redo";
                ASSERT_TRUE(doc.Redo());
            } else if (action == 5) {
                // A stretch of edits without routing, then undo and redo recompute what they
                // left behind.
                what = "edits without routing";
                doc.m_bAutoRoute = 0;
                for (int i = 0; i < 4; ++i) {
                    std::string inner;
                    RandomEdit(inner);
                    ASSERT_EQ(CheckDocument(doc), "") << inner;
                }
                doc.m_bAutoRoute = 1;
                fresh = false;
                continue;
            } else if (action == 7) {
                // As at the end of a layout: the next edit is the first the index sees.
                what = "full computation";
                doc.UpdateRouting(-1);
                fresh = true;
            } else if (action == 6) {
                what = "save and load";
                std::vector<uint8_t> bytes = doc.SaveToMemory();
                doc.LoadFromMemory(bytes.data(), bytes.size());
            } else {
                RandomEdit(what);
            }
            SCOPED_TRACE(what);
            ASSERT_EQ(CheckDocument(doc), "");
            if (what == "undo" || what == "redo") {
                if (!fresh)
                    ++afterStaleRun;
                fresh = true;
            }
            if (fresh) {
                ASSERT_EQ(StoredTracks(doc), FullTracks(doc));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(afterStaleRun, 10);
}

// Segments put into the list by hand, unseen by the index, still count in the gap an edit
// recomputes.
TEST_F(RoutingIndexTest, SegmentsAddedBehindTheIndexAreFound)
{
    HMCStratum* a = Stratum(0, 10, "A");
    HMCStratum* b = Stratum(1, 20, "B");
    HMCStratum* c = Stratum(1, 1, "C");
    ASSERT_NE(Later(a, b), nullptr);
    EXPECT_EQ(doc.m_levelTracks[0], 1u);
    auto* seg = new HMCSubRelation(a, c);
    seg->m_listPos = doc.m_segmentList.AddTail(seg);
    // The leftward segment needs a track of its own beside the rightward one.
    ASSERT_TRUE(doc.MoveStratum(b, 1, 30, true));
    EXPECT_EQ(doc.m_levelTracks[0], 2u);
    EXPECT_EQ(StoredTracks(doc), FullTracks(doc));
    doc.m_segmentList.RemoveAt(seg->m_listPos);
    delete seg;
}

// After a full computation the index is built by the first change noted; a node that changed
// level leaves its former gap changed as well.
TEST_F(RoutingIndexTest, FirstNodeChangeAfterAFullComputationRecomputesTheFormerGap)
{
    HMCStratum* a = Stratum(0, 10, "A");
    HMCStratum* b = Stratum(1, 20, "B");
    HMCStratum* c = Stratum(2, 5, "C");
    ASSERT_NE(Later(a, b), nullptr);
    ASSERT_NE(Later(b, c), nullptr);
    ASSERT_GE(doc.m_nLevels, 4);
    doc.UpdateRouting(-1);
    ASSERT_EQ(doc.m_levelTracks[1], 1u);
    // Moved by hand, as a command does, then reported with its former level.
    b->m_nLevel = 3;
    doc.NoteNodeChange(b, 1);
    doc.UpdateChangedRouting();
    EXPECT_EQ(doc.m_levelTracks[1], 0u);
    EXPECT_EQ(StoredTracks(doc), FullTracks(doc));
    b->m_nLevel = 1;
    doc.NoteNodeChange(b, 3);
    doc.UpdateChangedRouting();
    EXPECT_EQ(StoredTracks(doc), FullTracks(doc));
}
