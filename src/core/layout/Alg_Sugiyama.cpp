// Alg_Sugiyama's pipeline: the steps in order, on the document or on the working copy.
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

IMPLEMENT_DYNAMIC(Alg_Sugiyama, Alg_Base)

std::vector<Alg_Sugiyama::StepTime>* Alg_Sugiyama::s_pStepTimes = nullptr;

std::size_t Alg_Sugiyama::s_nLargeFrom = 65536;

bool Alg_Sugiyama::LargeLayout() const { return m_g.obj.size() >= s_nLargeFrom; }

void Alg_Sugiyama::Step(const char* name)
{
    if (!s_pStepTimes)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double now = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    const double wall = static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) * 1e-9;
    if (name)
        s_pStepTimes->push_back({name, now - m_fStepStart, wall - m_fStepWall, usage.ru_minflt - m_nStepFaults});
    m_fStepStart = now;
    m_fStepWall = wall;
    m_nStepFaults = usage.ru_minflt;
}

void Alg_Sugiyama::Run()
{
    StartTimer();
    Step(nullptr);
    CollectStrata();
    AssignLevels();
    // The dummies the routes will need are known now, before any is made.
    uint64_t dummies = 0;
    for (const HMCStratum* s : m_strata)
        for (const HMCRelation* r : s->m_earlierRelations)
            if (r->m_pLater && r->m_pEarlier) {
                const int64_t span = std::abs(int64_t{r->m_pEarlier->m_nLevel} - int64_t{r->m_pLater->m_nLevel});
                dummies += span > 1 ? static_cast<uint64_t>(span - 1) : 0;
            }
    HM_CheckLayoutMemory(dummies);
    m_bDeferred = false;
    m_bTracksComputed = false;
    m_segmentTrack.clear();
    m_levelOrdinal.clear();
    m_bCrowdingComputed = false;
    m_bAnglesGiven = false;
    Step("levels");
    if (DeferredRoutingApplies()) {
        // The whole layout on the working copy; the route objects are made once, in their
        // final order and places.
        m_bBulkRouted = true;
        RouteIntoGraph();
        m_laterWarmer.Start();
        Step("route-graph");
        m_bDeferred = true;
        const CDiagramProperties& props = m_pDoc->m_properties;
        if (props.m_nPasses > 0 || props.m_nHorizontalPlacement > 0)
            for (std::size_t id = 0; id < m_g.obj.size(); ++id)
                if (HMCObject* node = m_g.obj[id]) {
                    if (node->m_scratch.size() < 3)
                        node->m_scratch.resize(3);
                    node->m_scratch[2] = static_cast<int32_t>(id);
                }
        m_passTotals.clear();
        if (props.m_nPasses > 0)
            ReduceOnGraph();
        // Crossing reduction's own arrays are not needed any more.
        for (auto* array : {&m_ordinal, &m_weight})
            std::vector<uint32_t>().swap(*array);
        for (auto* array : {&m_savedOrder, &m_countedOrder})
            std::vector<int32_t>().swap(*array);
        Step("cross");
        // The objects of the nodes are made, in their final order, on a second thread while
        // the places are worked out, and so is what the tracks and the crowding measure need
        // of the order alone; the objects get their places afterwards. Placement reads no
        // object of a dummy and the node list not at all.
        {
            BackgroundTask nodes(
                [this]() {
                    MakeNodes();
                    if (m_bComputeTracks)
                        PrepareTracks();
                    if (m_bMeasureCrowding)
                        PrepareCrowding();
                },
                LargeLayout());
            if (props.m_nHorizontalPlacement > 0)
                Place();
            Step("place");
            nodes.Join();
            Step("nodes-wait");
        }
        // What is left: the objects' places and the segments, made on this thread alone (the
        // document is not shared), and the routing tracks and the crowding angles, which read
        // only the working copy and are shared gap by gap and level by level between both
        // threads.
        const std::size_t levels = m_g.levels.size();
        SharedLoop gaps(m_bComputeTracks ? levels : 0);
        SharedLoop downAngles(m_bMeasureCrowding ? levels : 0);
        SharedLoop angles(m_bMeasureCrowding ? levels : 0);
        gaps.Open();
        downAngles.Open();
        auto trackGaps = [this](std::size_t gap) {
            thread_local std::vector<int32_t> track;
            thread_local std::vector<uint32_t> x;
            AssignGapTracks(gap, track, x);
        };
        auto downAngleLevels = [this](std::size_t lv) { MeasureDownAngles(lv); };
        auto angleLevels = [this](std::size_t lv) {
            thread_local std::vector<std::pair<int32_t, float>> side;
            MeasureAngles(lv, side, true);
        };
        auto abandon = [&]() {
            gaps.Abandon();
            downAngles.Abandon();
            angles.Abandon();
        };
        BackgroundTask side;
        side.Start([&]() {
            try {
                gaps.Work(trackGaps);
                downAngles.Work(downAngleLevels);
                if (downAngles.Wait()) {
                    angles.Open();
                    angles.Work(angleLevels);
                }
            } catch (...) {
                abandon();
                throw;
            }
        }, LargeLayout());
        try {
            PlaceObjects();
            Step("node-places");
            if (gaps.Work(trackGaps) && gaps.Wait())
                m_bTracksComputed = m_bComputeTracks;
            Step("tracks-wait");
            MakeSegments();
            Step("make-segments");
            LinkDummies();
            Step("make-links");
            if (downAngles.Work(downAngleLevels) && downAngles.Wait() && angles.Work(angleLevels) && angles.Wait())
                m_bCrowdingComputed = m_bAnglesGiven = m_bMeasureCrowding;
        } catch (...) {
            abandon();
            try {
                side.Join();
            } catch (...) {
                // Ours is the first failure.
            }
            throw;
        }
        side.Join();
        m_madeDummies.clear();
        Step("crowding-wait");
        m_warmer.Finish();
        m_laterWarmer.Finish();
        StopTimer();
        return;
    }
    RouteRelations();
    if (m_pDoc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(m_pDoc);
        merge.Run();
    }
    ReduceCrossings();
    // Placement starts from the working copy that crossing reduction has just written back,
    // instead of building the same copy again.
    if (m_bGraphCurrent && m_pDoc->m_properties.m_nHorizontalPlacement > 0)
        Place();
    else
        PlaceHorizontally();
    m_bGraphCurrent = false;
    StopTimer();
}

void Alg_Sugiyama::CollectStrata()
{
    m_strata.clear();
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            m_strata.push_back(s);
}
