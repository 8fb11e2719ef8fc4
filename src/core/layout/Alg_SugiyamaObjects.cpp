// SPDX-License-Identifier: GPL-3.0-or-later
// The dummies and segments of the working copy made as document objects.
#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "platform/BackgroundTask.h"

// The size of the working copy and the counts of every object the routes will need are known
// once the levels are: room for all of it is made at once, and for a large layout filled in by
// the system on a second thread while the routes are worked out, in the order of first use.
void Alg_Sugiyama::PrepareObjectMemory(std::size_t placed, const std::vector<std::size_t>& lineAt)
{
    m_warmer.Finish();
    m_laterWarmer.Finish();
    MemoryWarmer* warmer = &m_warmer;
    const std::size_t rels = m_rel.size();
    const std::size_t dummies = m_relDummy.back();
    const std::size_t count = placed + dummies;
    const std::size_t levels = lineAt.size() - 1;
    const bool warm = count >= m_nLargeFrom;
    auto classOf = [](std::size_t bytes) {
        std::size_t c = 0;
        while ((std::size_t{16} << c) < bytes)
            ++c;
        return c;
    };
    std::vector<std::size_t> perClass(64, 0);
    auto reservePools = [&]() {
        for (std::size_t c = 0; c < perClass.size(); ++c)
            if (perClass[c] > 0) {
                const MemoryRange range = HM_PoolReserve(std::size_t{16} << c, perClass[c]);
                if (warm)
                    warmer->Add(range);
                perClass[c] = 0;
            }
    };
    auto add = [&](const auto& array) {
        if (warm)
            warmer->Add({const_cast<void*>(static_cast<const void*>(array.data())),
                          array.capacity() * sizeof(array[0])});
    };

    Graph& g = m_g;
    g.Start(levels, count);
    add(g.obj);
    add(g.level);
    add(g.width);
    add(g.pos);
    add(g.kind);
    add(g.flags);
    for (std::size_t lv = 0; lv < levels; ++lv)
        if (lineAt[lv + 1] > lineAt[lv])
            ++perClass[classOf((lineAt[lv + 1] - lineAt[lv]) * sizeof(int32_t))];
    reservePools();
    for (std::size_t lv = 0; lv < levels; ++lv)
        g.levels[lv].reserve(lineAt[lv + 1] - lineAt[lv]);
    m_dummyId.reserve(dummies);
    m_relOfDummy.reserve(dummies);
    m_dummyOf.reserve(count);
    g.upBegin.reserve(count + 1);
    g.downBegin.reserve(count + 1);
    g.up.reserve(count + rels);
    g.down.reserve(count + rels);
    for (const auto* array : {&m_dummyId, &m_dummyOf, &g.up, &g.down})
        add(*array);
    add(m_relOfDummy);
    add(g.upBegin);
    add(g.downBegin);
    if (!warm)
        return;
    // What crossing reduction, placement and the making of the objects use by node: taken now,
    // since asking the system for memory waits while the other thread has it fill memory in.
    for (auto* array : {&m_ordinal, &m_weight, &m_priority, &m_cross->index, &m_cross->pairStamp}) {
        array->reserve(count);
        add(*array);
    }
    for (auto* array : {&m_savedOrder, &m_countedOrder}) {
        array->reserve(count);
        add(*array);
    }
    m_madeDummies.reserve(dummies);
    m_madeSegments.reserve(dummies + rels);
    add(m_madeDummies);
    add(m_madeSegments);
    // The working copy is filled right after the routing; the rest waits until the routing,
    // which keeps both processors busy, is done (the routing phase starts m_laterWarmer then).
    m_warmer.Start();
    warmer = &m_laterWarmer;
    // The arrays of the tracks and of the crowding measure: sized beside placement, filled when
    // the route objects are made.
    const std::size_t segments = dummies + rels;
    for (auto* array : {&m_trackWhich, &m_levelOrdinal}) {
        array->reserve(array == &m_levelOrdinal ? count : segments);
        add(*array);
    }
    m_segmentTrack.reserve(segments);
    add(m_segmentTrack);
    m_trackUpper.reserve(segments);
    m_trackLower.reserve(segments);
    add(m_trackUpper);
    add(m_trackLower);
    m_angle.reserve(count);
    m_downAngle.reserve(count + rels);
    add(m_angle);
    add(m_downAngle);

    CHarrisMatrixDoc* doc = m_pDoc;
    warmer->Add(HMCDummy::ReserveStorage(dummies));
    warmer->Add(doc->m_nodeList.Reserve(count));
    warmer->Add(HMCSubRelation::ReserveStorage(dummies + rels));
    warmer->Add(doc->m_segmentList.Reserve(dummies + rels));
    // Each route's arrays of dummies and segments, by the size class of the pool they come from.
    for (std::size_t j = 0; j < rels; ++j) {
        const std::size_t n = m_relDummy[j + 1] - m_relDummy[j];
        if (n > 0)
            ++perClass[classOf(n * sizeof(HMCDummy*))];
        ++perClass[classOf((n + 1) * sizeof(HMCSubRelation*))];
    }
    reservePools();
}

// Passes that each walk memory in the order it was made: the dummies in node-list order, the
// segments in segment-list order, then each dummy's two segments and its place. Following the
// routes from one dummy to the next would jump about among millions of objects.
void Alg_Sugiyama::Materialize()
{
    MakeNodes();
    PlaceObjects();
    MakeSegments();
    LinkDummies();
    m_madeDummies.clear();
}

void Alg_Sugiyama::MakeNodes()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const Graph& g = m_g;
    // Emptied keeping the room made for it before the routing.
    doc->m_nodeList.RemoveAllKeepingNewestBlock();
    // The dummies by number (relation by relation), for the segments to read in their own order.
    LayoutVector<HMCDummy*>& dummies = m_madeDummies;
    dummies.assign(m_dummyId.size(), nullptr);
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t id : g.levels[lv]) {
            HMCObject* node = g.obj[id];
            if (!node) {
                auto* dummy = new HMCDummy(static_cast<int32_t>(lv), 0);
                dummy->m_segments.reserve(2);
                node = dummy;
                dummies[static_cast<std::size_t>(m_dummyOf[id])] = dummy;
            }
            node->m_listPos = doc->m_nodeList.AddTail(node);
        }
    doc->RebuildLevelIndex();
}

void Alg_Sugiyama::MakeSegments()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    Graph& g = m_g;
    const LayoutVector<HMCDummy*>& dummies = m_madeDummies;
    const bool tracks = !m_segmentTrack.empty();
    LayoutVector<HMCSubRelation*>& made = m_madeSegments;
    made.assign(m_relDummy.back() + m_rel.size(), nullptr);
    std::size_t index = 0;
    for (std::size_t j = 0; j < m_rel.size(); ++j) {
        HMCRelation* r = m_rel[j];
        const uint32_t first = m_relDummy[j];
        const uint32_t n = m_relDummy[j + 1] - first;
        r->m_dummies.reserve(n);
        r->m_segments.reserve(static_cast<std::size_t>(n) + 1);
        HMCObject* previous = g.obj[m_relUpper[j]];
        for (uint32_t k = 0; k <= n; ++k) {
            HMCObject* next = k < n ? dummies[first + k] : g.obj[m_relLower[j]];
            auto* seg = new HMCSubRelation(previous, next);
            if (tracks)
                seg->m_nTrack = m_segmentTrack[index];
            made[index++] = seg;
            seg->m_listPos = doc->m_segmentList.AddTail(seg);
            seg->m_relations.push_back(r);
            r->m_segments.push_back(seg);
            if (k < n)
                r->m_dummies.push_back(static_cast<HMCDummy*>(next));
            previous = next;
        }
    }
}

// Each dummy gets its two segments, its place, and its place in the working copy.
void Alg_Sugiyama::LinkDummies()
{
    Graph& g = m_g;
    const LayoutVector<HMCSubRelation*>& made = m_madeSegments;
    // Dummy d of relation j lies between segments d + j and d + j + 1 of the list.
    for (const Graph::Line& line : g.levels)
        for (int32_t id : line) {
            const int32_t d = m_dummyOf[id];
            if (d < 0)
                continue;
            const std::size_t above = static_cast<std::size_t>(d) + m_relOfDummy[static_cast<std::size_t>(d)];
            HMCDummy* dummy = m_madeDummies[static_cast<std::size_t>(d)];
            g.obj[id] = dummy;
            dummy->m_nPosition = g.pos[id];
            dummy->m_segments.push_back(made[above]);
            dummy->m_segments.push_back(made[above + 1]);
        }
    m_madeSegments.clear();
}

void Alg_Sugiyama::PlaceObjects()
{
    Graph& g = m_g;
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (HMCObject* node = g.obj[id])
            node->m_nPosition = g.pos[id];
}
