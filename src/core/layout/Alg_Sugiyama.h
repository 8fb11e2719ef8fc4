// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/Alg_Base.h"
#include "layout/CrossingCounter.h"
#include "layout/LayoutTiming.h"
#include "layout/LayoutVector.h"
#include "platform/MemoryWarmer.h"
#include "platform/PoolAllocator.h"

class HMCObject;
class HMCStratum;
class HMCConRelation;
class HMCRelation;
class HMCDummy;
class HMCSubRelation;

// How a classic layout runs, beside what the diagram's settings say.
struct Alg_SugiyamaOptions {
    // Told the processor and elapsed time of each step (for benchmarks).
    HM_LayoutTimingCallback onStep;
    // Layouts of at least this many nodes (dummies included) share their steps between two
    // threads and have the memory of their objects made ready ahead of use; smaller ones are
    // done faster on one.
    std::size_t largeFrom = 65536;
    // Checks each phase's guarantee right after it ran (tests; on in debug builds).
#ifdef NDEBUG
    bool checkPhases = false;
#else
    bool checkPhases = true;
#endif
};

// Level assignment, routing, optional merging, crossing reduction, horizontal placement and
// routing tracks: Run runs them as the phases of a pipeline (Alg_SugiyamaPhases.h); the steps
// below run them one by one on the document.
class Alg_Sugiyama : public Alg_Base {
    DECLARE_DYNAMIC(Alg_Sugiyama)
    friend class Alg_SugiyamaAssignLevels;
    friend class Alg_SugiyamaRouteRelations;
    friend class Alg_SugiyamaReduceCrossings;
    friend class Alg_SugiyamaPlaceHorizontally;
    friend class Alg_SugiyamaRoutingTracks;
public:
    explicit Alg_Sugiyama(CHarrisMatrixDoc* doc, Alg_SugiyamaOptions options = {});
    // Every phase, then the grid fitted to the drawing and, when SetComputeTracks is on, the
    // document's routing tracks computed. When a checked phase broke its guarantee, GetFault
    // names it and the diagram is left as that phase left it.
    void Run() override;
    const std::string& GetFault() const { return m_strFault; }

    // Collects the strata in node-list order (used by the routing step).
    void CollectStrata();
    void ComputeHeights();
    void AssignLevels();
    // The phase band of every stratum kept in one (m_phaseBand), from the document's phases.
    void ComputePhaseBands();
    // Empty when every stratum kept in a band lies below every stratum of a band above.
    std::string CheckPhaseBands() const;
    // Fills the route of every relation, stratum by stratum; single failures are ignored.
    // `allowBulk` lets it build the routes in one sweep where that gives exactly what filling
    // them one by one gives.
    void RouteRelations(bool allowBulk = true);
    // True when the last RouteRelations used the one-sweep routing.
    bool UsedBulkRouting() const { return m_bBulkRouted; }
    void ReduceCrossings();
    void PlaceHorizontally();

    // The ordering weight (× 1000, truncated) of ordinals `values` by heuristic 1 to 4, with k
    // the size of the reference level; `values` is sorted in place.
    static uint32_t Weight(std::vector<uint32_t>& values, int32_t heuristic, uint32_t k);
    // Crossings counted after each pass of the last crossing reduction.
    const std::vector<uint32_t>& GetPassTotals() const { return m_passTotals; }

    // Whether Run computes the routing tracks of the segments it makes (as UpdateRouting(-1)
    // would right after it); the counts per gap are then in GetLevelTracks.
    void SetComputeTracks(bool on) { m_bComputeTracks = on; }
    // Whether Generate will measure the crowding of every level: Run then works out the
    // angles on the working copy alongside making the route objects, and gives every node its
    // angle as MeasureCrowding of its level would.
    void SetMeasureCrowding(bool on) { m_bMeasureCrowding = on; }
    bool TracksComputed() const { return m_bTracksComputed; }
    const std::vector<uint32_t>& GetLevelTracks() const { return m_levelTracks; }
    // True when the last Run laid the diagram out on its working copy alone and made the route
    // objects at the end; the working copy then still describes the document.
    bool HasWorkingCopy() const { return m_bDeferred; }
    // MeasureLevelCrowding of the document, read from the working copy (HasWorkingCopy).
    float MeasureCrowding(int32_t level);

private:
    // The working copy of the diagram used by crossing reduction and placement: nodes by dense
    // id, each level's order, and each node's neighbours on the level above and below.
    struct Graph {
        LayoutVector<HMCObject*> obj;
        LayoutVector<int32_t> level;
        LayoutVector<int32_t> width;
        LayoutVector<int32_t> pos;
        // What a node is: a plain node keeps the ordering weight it carries, a stratum and a
        // dummy get theirs from their neighbours; a dummy of a deferred layout has no object yet.
        enum Kind : uint8_t { KIND_PLAIN = 0, KIND_STRATUM = 1, KIND_DUMMY = 2 };
        LayoutVector<uint8_t> kind;
        LayoutVector<int32_t> flags;
        LayoutVector<uint32_t> upBegin, downBegin;
        LayoutVector<int32_t> up, down;
        // Level lines come from the size-class pools: the ordinary heap would grow page by page.
        using Line = std::vector<int32_t, PoolAllocator<int32_t>>;
        std::vector<Line> levels;
        std::size_t UpCount(int32_t id) const { return upBegin[id + 1] - upBegin[id]; }
        // Empties the copy for `levels` levels and room for `count` nodes.
        void Start(std::size_t levels, std::size_t count)
        {
            *this = Graph();
            this->levels.resize(levels);
            obj.reserve(count);
            level.reserve(count);
            width.reserve(count);
            pos.reserve(count);
            kind.reserve(count);
            flags.reserve(count);
        }
        // Adds `other` to the neighbours of `id`, the last node begun, when it lies on the next
        // level up or down; ends the lists of `id`.
        void AddNeighbour(std::size_t id, int32_t other)
        {
            if (other < 0)
                return;
            if (level[other] + 1 == level[id])
                up.push_back(other);
            else if (level[other] == level[id] + 1)
                down.push_back(other);
        }
        void EndNeighbours(std::size_t id)
        {
            upBegin[id + 1] = static_cast<uint32_t>(up.size());
            downBegin[id + 1] = static_cast<uint32_t>(down.size());
        }
        std::size_t DownCount(int32_t id) const { return downBegin[id + 1] - downBegin[id]; }
    };
    void BuildGraph();
    // Placement on the working copy as it stands.
    void Place();
    // Puts the graph's order and positions back into the document's node list.
    void WriteBack();
    uint64_t CountGap(std::span<const int32_t> upper, std::span<const int32_t> lower, bool mirrored = false);
    bool GapMirrored(std::span<const int32_t> upper, std::span<const int32_t> lower);
    void PackLevel(int32_t lv);
    int32_t MoveObject(const Graph::Line& line, std::size_t index, int32_t delta);
    void PlaceLevel(int32_t lv, bool referenceAbove);

    // Whether the working copy is large enough for two threads (largeFrom).
    bool LargeLayout() const;
    bool BulkRoutingApplies() const;
    // Whether the route objects can wait until the layout is done: bulk routing, no merging,
    // no route objects left in the document.
    bool DeferredRoutingApplies() const;
    // The one-sweep routing on the working copy only: levels, orders, places and every
    // relation's chain of dummies, without making objects.
    void RouteIntoGraph();
    // Its steps: what each level will receive, the sweep of the levels on one or two threads,
    // the working copy numbered in the order found, and its neighbour lists.
    struct RoutePlan;
    struct RouteOrder;
    void PlanRoutes(RoutePlan& plan);
    void SweepLevels(const RoutePlan& plan, RouteOrder& order);
    void NumberWorkingCopy(const RoutePlan& plan, const RouteOrder& order, LayoutVector<int32_t>& idOf,
                           std::unordered_map<const HMCRelation*, uint32_t>& relIndex);
    void LinkNeighbours(const RoutePlan& plan, bool twoThreads, const LayoutVector<int32_t>& idOf,
                        const std::unordered_map<const HMCRelation*, uint32_t>& relIndex);
    // Makes the dummies and segments of the working copy and puts its order and places into
    // the document's lists.
    void Materialize();
    // Room for the route objects to come, made ready on a second thread (`placed`: the nodes
    // already in the node list).
    void PrepareObjectMemory(std::size_t placed, const std::vector<std::size_t>& lineAt);
    MemoryWarmer m_warmer;       // the working copy's memory
    MemoryWarmer m_laterWarmer;  // the rest, started once the routing is done
    // The segments of a deferred layout with their tracks, the dummies linked to them, and
    // the crowding angles.
    void MakeRoutes();
    // Makes the dummies and fills the node list in the working copy's order. It reads no place
    // and leaves the working copy as it is, so it can run during placement: the dummies get
    // their places and join the working copy in LinkDummies.
    void MakeNodes();
    // Gives the objects the working copy already holds their places.
    void PlaceObjects();
    void MakeSegments();
    void LinkDummies();
    // The crowding angle of every node of the working copy and the least of each level, as
    // MeasureCrowding gives them; touches no document object.
    void ComputeCrowding();
    // Its parts, for sharing between threads: what every level needs, then level by level the
    // slant of each line from its upper end, then (once all slants are known) the angles.
    void PrepareCrowding();
    void MeasureDownAngles(std::size_t lv);
    // `giveObjects`: also sets each node's angle, the dummies' through the ones just made.
    void MeasureAngles(std::size_t lv, std::vector<std::pair<int32_t, float>>& side, bool giveObjects);
    void ReduceOnGraph();
    // The routing tracks of the working copy, as UpdateRouting(-1) would give them, in two
    // parts shared between threads: every segment's ends by gap, then the tracks of one gap
    // (`track` and `x` are the caller's buffers).
    void PrepareTracks();
    void AssignGapTracks(std::size_t gap, std::vector<int32_t>& track, std::vector<uint32_t>& x);
    uint16_t& GroupCounter(HMCConRelation* group);
    void MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups);

    std::vector<HMCStratum*> m_strata;
    // Strata kept in a phase band by the last AssignLevels, with their band (0 the latest).
    std::unordered_map<const HMCStratum*, int32_t> m_phaseBand;
    std::unordered_map<HMCConRelation*, uint16_t> m_groupCounter;
    Graph m_g;
    // Scratch buffers reused across levels.
    std::vector<uint32_t> m_values;
    // What counting crossings works with. The counts run on a second thread while the passes
    // go on, so this lives apart from the buffers the passes write.
    struct alignas(64) CrossScratch {
        LayoutVector<uint32_t> index;
        std::vector<uint32_t> start;
        std::vector<uint32_t> lower;
        std::vector<uint32_t> seq;
        std::vector<uint32_t> sorted;
        // By gap, whether GapMirrored held for it in the current crossing reduction.
        std::vector<uint8_t> gapMirrored;
        // Nodes found in a one-to-one pair by the current GapMirrored call carry its round.
        LayoutVector<uint32_t> pairStamp;
        uint32_t pairRound = 0;
        HM_CrossingCounter counter;
    };
    std::unique_ptr<CrossScratch> m_cross = std::make_unique<CrossScratch>();
    // Sort keys: weight or priority above, the item below.
    std::vector<uint64_t> m_sortKeys;
    std::vector<uint64_t> m_sortSpare;
    std::vector<uint32_t> m_sortBuckets;
    LayoutVector<uint32_t> m_priority;
    // Crossing reduction's working values by node, and the orders it keeps and counts.
    LayoutVector<uint32_t> m_ordinal, m_weight;
    LayoutVector<int32_t> m_savedOrder, m_countedOrder;
    // A node waiting on the push of its neighbour: the move it was asked for and the move it
    // asked of the neighbour.
    struct Push {
        int32_t node;
        int32_t delta;
        int32_t need;
    };
    std::vector<Push> m_pushStack;
    // The moves made on the way down a push to the right, by place in the chain.
    std::vector<int32_t> m_pushAsked;
    std::vector<uint32_t> m_passTotals;
    LayoutVector<uint32_t> m_levelOrdinal;
    // From ComputeCrowding, by graph id and by level.
    LayoutVector<float> m_angle;
    LayoutVector<float> m_downAngle;  // slant of the line of each entry of m_g.down
    std::vector<float> m_levelCrowding;
    bool m_bMeasureCrowding = false;
    bool m_bCrowdingComputed = false;
    // Every node already has its angle (MeasureCrowding then only gives the level's measure).
    bool m_bAnglesGiven = false;
    // The dummies by number, from MakeNodes; the segments in list order, from MakeSegments.
    LayoutVector<HMCDummy*> m_madeDummies;
    LayoutVector<HMCSubRelation*> m_madeSegments;
    bool m_bBulkRouted = false;
    // Routes of the working copy: relation j (m_rel[j]) runs from node m_relUpper[j] down
    // through dummies m_relDummy[j] .. m_relDummy[j + 1] - 1 of m_dummyId to m_relLower[j].
    std::vector<HMCRelation*> m_rel;
    std::vector<int32_t> m_relUpper, m_relLower;
    std::vector<uint32_t> m_relDummy;
    LayoutVector<int32_t> m_dummyId;
    LayoutVector<uint32_t> m_relOfDummy;  // by dummy number
    LayoutVector<int32_t> m_dummyOf;      // dummy number by graph id, -1 for other nodes
    LayoutVector<int32_t> m_segmentTrack;  // by segment, in segment-list order
    // From PrepareTracks: where each gap's segments start, their ends and their numbers.
    std::vector<uint32_t> m_trackStart;
    LayoutVector<uint32_t> m_trackWhich;
    LayoutVector<int32_t> m_trackUpper, m_trackLower;
    std::vector<uint32_t> m_levelTracks;
    bool m_bDeferred = false;
    bool m_bComputeTracks = false;
    bool m_bTracksComputed = false;
    const std::size_t m_nLargeFrom;
    // Times the steps inside the phases for the options' callback.
    HM_LayoutStepClock m_clock;
    bool m_bCheckPhases;
    std::string m_strFault;
    // Strata AssignLevels gave a level (all of them unless relations form a cycle).
    std::size_t m_nLevelled = 0;
    // True while the working copy equals the document, as crossing reduction leaves it.
    bool m_bGraphCurrent = false;
};

// The crowding measure of one side of a node: `side` holds, for each neighbour on that side,
// its ordinal in its level and the direction of the line to it (0 to 3.14 from left to right);
// gives the least of `best`, the angles of the outermost lines against the horizontal and the
// angles between lines to different neighbours next to each other. Reorders `side`.
float Alg_SideCrowding(std::vector<std::pair<int32_t, float>>& side, float best);
// The crowding angle of a node without lines, and of an empty level.
constexpr float kNoCrowding = 3.14f;
// The middle of a box as the crowding measure takes it.
inline float Alg_BoxMiddle(int32_t position, int32_t width)
{
    return static_cast<float>(position) + static_cast<float>(width) * 0.5f;
}
// The crowding angle of one node on `level`, the least over the levels below and above:
// `fill(other, side)` puts into the empty `side` the ordinal and direction of each of the
// node's lines to level `other`. The document and the working copy differ only in that.
template <class Fill>
float Alg_NodeCrowding(int32_t level, std::vector<std::pair<int32_t, float>>& side, Fill&& fill)
{
    float best = kNoCrowding;
    for (int32_t other : {level + 1, level - 1}) {
        side.clear();
        fill(other, side);
        best = Alg_SideCrowding(side, best);
    }
    return best;
}
// The direction (0 to 3.14, from the left) of the line from x = cx to x = cn, `apart` levels
// away.
float Alg_LineDirection(float cx, float cn, int32_t apart);
// Its two halves: the slant of the line against the horizontal (the same from either end),
// and the direction that slant gives seen from x = cx.
float Alg_LineSlant(float cx, float cn, int32_t apart);
float Alg_SlantDirection(float cx, float cn, float slant);

// Collects the neighbours of a node as crossing reduction and placement see them: for a
// stratum the first node below on each relation to an earlier stratum and the last node above
// on each relation to a later stratum; for a dummy the other end of each of its segments.
void Alg_CollectNeighbours(HMCObject* node, std::vector<HMCObject*>& out);
