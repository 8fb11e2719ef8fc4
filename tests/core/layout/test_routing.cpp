#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

namespace {

// A document whose nodes and segments are placed by hand.
class RoutingDoc : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_doc.OnNewDocument()); }

    // A node covering `width` positions (0: a dummy) at the level and position.
    HMCObject* Node(int32_t level, int32_t position, int32_t width = 0)
    {
        HMCObject* node;
        if (width == 0) {
            node = new HMCDummy(level, position);
        } else {
            auto* s = new HMCStratum(level, position);
            s->SetLabel(std::string(static_cast<std::size_t>(width - 4), 'x'), 0);
            node = s;
        }
        // Keep the list ordered by level, then position.
        auto pos = m_doc.m_nodeList.GetHeadPosition();
        while (pos && (pos->value->m_nLevel < level ||
                       (pos->value->m_nLevel == level && pos->value->m_nPosition < position)))
            pos = pos->next;
        node->m_listPos = m_doc.m_nodeList.InsertBefore(pos, node);
        m_doc.RebuildLevelIndex();
        return node;
    }
    HMCSubRelation* Segment(HMCObject* from, HMCObject* to)
    {
        auto* seg = new HMCSubRelation(from, to);
        seg->m_listPos = m_doc.m_segmentList.AddTail(seg);
        return seg;
    }
    // Segment between two dummies, given as (level, position) pairs.
    HMCSubRelation* Segment(int32_t upperLevel, int32_t xu, int32_t lowerLevel, int32_t xl)
    {
        return Segment(Node(upperLevel, xu), Node(lowerLevel, xl));
    }

    CHarrisMatrixDoc m_doc;
};

TEST_F(RoutingDoc, TrackAssignmentCases)
{
    struct Seg {
        int32_t xu, xl;
    };
    struct Case {
        const char* what;
        std::vector<Seg> segments;
        std::vector<int32_t> tracks;
        uint32_t count;
    };
    const Case cases[] = {
        {"rightward pair from one node shares a track", {{10, 14}, {10, 18}}, {1, 1}, 1},
        {"rightward starting while another is open goes above it", {{2, 10}, {5, 12}}, {2, 1}, 2},
        {"rightward after the first closed reuses its track", {{2, 4}, {6, 8}}, {1, 1}, 1},
        {"ending at x and starting at x+1 share a track", {{2, 5}, {6, 9}}, {1, 1}, 1},
        {"ending at x and starting at x overlap", {{2, 5}, {5, 9}}, {2, 1}, 2},
        {"only vertical segments need no track", {{5, 5}, {9, 9}}, {0, 0}, 0},
        {"leftward pair from one node shares a track", {{10, 2}, {10, 5}}, {1, 1}, 1},
        {"leftward starting while another is open goes below it", {{10, 2}, {12, 5}}, {1, 2}, 2},
        {"crossing leftward above rightward", {{2, 10}, {8, 4}}, {2, 1}, 2},
        {"vertical between does not hold a track", {{2, 8}, {5, 5}, {4, 9}}, {2, 0, 1}, 2},
        // Third rightward starts while the first two are open and the gap above the topmost is
        // free of holders only at the top: a new track each time.
        {"staircase of rightward segments", {{1, 20}, {3, 21}, {5, 22}}, {3, 2, 1}, 3},
        // The second rightward closes before the third starts; the third takes its free track
        // directly above the still open first.
        {"free track above the topmost open is reused", {{1, 20}, {3, 5}, {7, 22}}, {2, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        m_doc.DeleteContents();
        m_doc.RebuildLevelIndex();
        std::vector<HMCSubRelation*> segs;
        for (const Seg& s : c.segments)
            segs.push_back(Segment(Node(2, s.xu), Node(3, s.xl)));
        m_doc.UpdateRouting(-1);
        std::vector<int32_t> got;
        for (HMCSubRelation* s : segs) {
            got.push_back(s->m_nTrack);
            EXPECT_EQ(s->m_pTrackRef, nullptr) << c.what;
            EXPECT_EQ(s->GetTrack(), s->m_nTrack) << c.what;
        }
        EXPECT_EQ(got, c.tracks) << c.what;
        EXPECT_EQ(m_doc.m_levelTracks[2], c.count) << c.what;
    }
}

TEST_F(RoutingDoc, MiddleOfWideNodesIsTheSegmentEnd)
{
    // Stratum at 10 of width 6 has its middle at 13; one at 20 of width 7 has it at 23.
    HMCObject* a = Node(0, 10, 6);
    HMCObject* b = Node(0, 20, 7);
    HMCSubRelation* toB = Segment(a, Node(1, 23));  // rightward 13 -> 23
    HMCSubRelation* down = Segment(b, Node(1, 30));  // rightward 23 -> 30, starts where toB ends
    HMCSubRelation* straight = Segment(a, Node(1, 13));
    m_doc.UpdateRouting(0);
    EXPECT_EQ(straight->m_nTrack, 0);
    // toB is still open at 23 (its end event lies one step further), so the second goes above.
    EXPECT_EQ(down->m_nTrack, 1);
    EXPECT_EQ(toB->m_nTrack, 2);
    EXPECT_EQ(m_doc.m_levelTracks[0], 2u);
}

TEST_F(RoutingDoc, UpdateRoutingPerLevelAndSwitch)
{
    HMCSubRelation* gap0 = Segment(0, 2, 1, 9);
    HMCSubRelation* gap0b = Segment(0, 4, 1, 12);
    HMCSubRelation* gap1 = Segment(1, 20, 3, 2);  // spans two levels: belongs to gap 1
    HMCSubRelation* flat = Segment(4, 2, 4, 30);  // same level: no track
    flat->m_nTrack = 7;

    m_doc.UpdateRouting(1);
    EXPECT_EQ(m_doc.m_levelTracks[0], 0u);
    EXPECT_EQ(gap0->m_nTrack, 0);
    EXPECT_EQ(m_doc.m_levelTracks[1], 1u);
    EXPECT_EQ(gap1->m_nTrack, 1);

    // Switched off: neither a level nor the whole table is touched.
    m_doc.m_bAutoRoute = 0;
    m_doc.m_levelTracks.assign(m_doc.m_levelTracks.size(), 5);
    m_doc.UpdateRouting(-1);
    m_doc.UpdateRouting(0);
    EXPECT_EQ(gap0->m_nTrack, 0);
    EXPECT_EQ(m_doc.m_levelTracks, std::vector<uint32_t>(m_doc.m_levelTracks.size(), 5));

    // On again, -1 clears the table and recomputes every gap.
    m_doc.m_bAutoRoute = 1;
    m_doc.UpdateRouting(-1);
    std::vector<uint32_t> expected(static_cast<std::size_t>(m_doc.m_nLevels), 0);
    expected[0] = 2;
    expected[1] = 1;
    EXPECT_EQ(m_doc.m_levelTracks, expected);
    EXPECT_EQ(gap0b->m_nTrack, 1);
    EXPECT_EQ(gap0->m_nTrack, 2);
    EXPECT_EQ(flat->m_nTrack, 7);

    // A level outside the table changes nothing.
    m_doc.m_levelTracks.resize(3);
    m_doc.UpdateRouting(3);
    m_doc.UpdateRouting(-2);
    EXPECT_EQ(m_doc.m_levelTracks, std::vector<uint32_t>({2, 1, 0}));
    // -1 brings the table back to one entry per level.
    m_doc.UpdateRouting(-1);
    EXPECT_EQ(m_doc.m_levelTracks, expected);
}

// The sweep written out as plainly as possible: events inserted one by one into a list, tracks
// renumbered after every insertion, the open sets searched in full. The document's version must
// give the same tracks on any gap.
struct ReferenceSweep {
    struct Ev {
        int seg;
        uint32_t key, xu, xl;
    };
    struct Trk {
        int number = 0;
    };

    static uint32_t Mid(const HMCObject* o)
    {
        return static_cast<uint32_t>(o->m_nPosition) + static_cast<uint32_t>(o->GetWidth()) / 2u;
    }

    uint32_t Run(const std::vector<HMCSubRelation*>& segs, std::vector<int>& out)
    {
        std::vector<uint32_t> xu(segs.size()), xl(segs.size());
        std::vector<Ev> list;
        for (std::size_t i = 0; i < segs.size(); ++i) {
            const HMCObject* u = segs[i]->m_pFrom;
            const HMCObject* l = segs[i]->m_pTo;
            if (l->m_nLevel < u->m_nLevel)
                std::swap(u, l);
            xu[i] = Mid(u);
            xl[i] = Mid(l);
            uint32_t ku = xu[i] > xl[i] ? xu[i] + 1 : xu[i];
            uint32_t kl = xl[i] > xu[i] ? xl[i] + 1 : xl[i];
            for (uint32_t key : {ku, kl}) {
                Ev e{static_cast<int>(i), key, xu[i], xl[i]};
                auto at = list.begin();
                while (at != list.end() && !(at->key > e.key || (at->key == e.key && (at->xl > e.xl || at->xu > e.xu))))
                    ++at;
                list.insert(at, e);
            }
        }
        std::vector<std::unique_ptr<Trk>> tracks;  // top to bottom
        std::vector<Trk*> of(segs.size(), nullptr);
        std::vector<int> A, B;
        auto renumber = [&] {
            for (std::size_t t = 0; t < tracks.size(); ++t)
                tracks[t]->number = static_cast<int>(t) + 1;
        };
        auto held = [&](int number) {
            for (int s : A)
                if (of[s]->number == number)
                    return true;
            for (int s : B)
                if (of[s]->number == number)
                    return true;
            return false;
        };
        auto insertAt = [&](int index) {  // new track gets number index + 1
            tracks.insert(tracks.begin() + index, std::make_unique<Trk>());
            Trk* t = tracks[static_cast<std::size_t>(index)].get();
            renumber();
            return t;
        };
        for (const Ev& e : list) {
            int s = e.seg;
            int n = static_cast<int>(tracks.size());
            if (xu[s] < xl[s]) {
                if (e.key != xu[s]) {
                    A.erase(std::find(A.begin(), A.end(), s));
                    continue;
                }
                int d = n + 1;
                int first = -1;
                for (int a : A)
                    if (first < 0 || of[a]->number < of[first]->number)
                        first = a;
                if (first >= 0 && of[first]->number < d) {
                    d = of[first]->number;
                    if (xu[first] == xu[s])
                        of[s] = of[first];
                }
                if (!of[s])
                    of[s] = (d == 1 || held(d - 1)) ? insertAt(d - 1) : tracks[static_cast<std::size_t>(d - 2)].get();
                A.push_back(s);
            } else if (xu[s] > xl[s]) {
                if (e.key != xl[s]) {
                    B.erase(std::find(B.begin(), B.end(), s));
                    continue;
                }
                int j = 0;
                int first = -1;
                for (int b : B)
                    if (first < 0 || of[b]->number > of[first]->number)
                        first = b;
                if (first >= 0 && of[first]->number > 0) {
                    j = of[first]->number;
                    if (xu[first] == xu[s])
                        of[s] = of[first];
                }
                if (!of[s])
                    of[s] = (j + 1 > n || held(j + 1)) ? insertAt(j) : tracks[static_cast<std::size_t>(j)].get();
                B.push_back(s);
            }
        }
        out.clear();
        for (Trk* t : of)
            out.push_back(t ? t->number : 0);
        return static_cast<uint32_t>(tracks.size());
    }
};

TEST_F(RoutingDoc, SameTracksAsPlainSweepOnRandomGaps)
{
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        m_doc.DeleteContents();
        // Few distinct x values so that keys collide often; nodes may even overlap, which the
        // sweep does not care about.
        int upperCount = 1 + static_cast<int>(rng() % 6);
        int lowerCount = 1 + static_cast<int>(rng() % 8);
        std::vector<HMCObject*> upper, lower;
        for (int i = 0; i < upperCount; ++i)
            upper.push_back(Node(5, static_cast<int32_t>(rng() % 14), rng() % 3 ? 0 : 4 + static_cast<int32_t>(rng() % 4)));
        for (int i = 0; i < lowerCount; ++i)
            lower.push_back(Node(6 + static_cast<int32_t>(rng() % 2), static_cast<int32_t>(rng() % 14)));
        std::vector<HMCSubRelation*> segs;
        int segCount = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < segCount; ++i) {
            HMCObject* u = upper[rng() % upper.size()];
            HMCObject* l = lower[rng() % lower.size()];
            segs.push_back(rng() % 5 ? Segment(u, l) : Segment(l, u));
        }
        std::vector<int> expected;
        uint32_t expectedCount = ReferenceSweep().Run(segs, expected);
        uint32_t count = m_doc.AssignTracks(segs);
        std::vector<int> got;
        for (HMCSubRelation* s : segs)
            got.push_back(s->m_nTrack);
        ASSERT_EQ(count, expectedCount) << "round " << round;
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

}  // namespace
