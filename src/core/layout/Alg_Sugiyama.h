#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/Alg_Base.h"

class HMCObject;
class HMCStratum;
class HMCConRelation;

// Level assignment, routing, optional merging, crossing reduction and horizontal placement.
class Alg_Sugiyama : public Alg_Base {
    DECLARE_DYNAMIC(Alg_Sugiyama)
public:
    explicit Alg_Sugiyama(CHarrisMatrixDoc* doc) : Alg_Base(doc) {}
    void Run() override;

    // Collects the strata in node-list order (used by the routing step).
    void CollectStrata();
    void ComputeHeights();
    void AssignLevels();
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
    // CPU seconds this object has spent in the crossing passes and in placing levels, counted
    // only while `s_bTimeSteps` is set (the benchmark sets it).
    static bool s_bTimeSteps;
    double PassSeconds() const { return m_passSeconds; }
    double PlaceSeconds() const { return m_placeSeconds; }

private:
    // The working copy of the diagram used by crossing reduction and placement: nodes by dense
    // id, each level's order, and each node's neighbours on the level above and below.
    struct Graph {
        std::vector<HMCObject*> obj;
        std::vector<int32_t> level;
        std::vector<int32_t> width;
        std::vector<int32_t> pos;
        std::vector<uint8_t> kind;  // 0 plain node, 1 stratum, 2 dummy
        std::vector<uint32_t> upBegin, downBegin;
        std::vector<int32_t> up, down;
        std::vector<std::vector<int32_t>> levels;
        std::size_t UpCount(int32_t id) const { return upBegin[id + 1] - upBegin[id]; }
        std::size_t DownCount(int32_t id) const { return downBegin[id + 1] - downBegin[id]; }
    };
    void BuildGraph();
    // Placement on the working copy as it stands.
    void Place();
    // Puts the graph's order and positions back into the document's node list.
    void WriteBack();
    uint64_t CountGap(const std::vector<int32_t>& upper, const std::vector<int32_t>& lower);
    void PackLevel(int32_t lv);
    int32_t MoveObject(const std::vector<int32_t>& line, std::size_t index, int32_t delta);
    void PlaceLevel(int32_t lv, bool referenceAbove);

    bool BulkRoutingApplies() const;
    void BulkRoute();
    uint16_t& GroupCounter(HMCConRelation* group);
    void MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups);

    std::vector<HMCStratum*> m_strata;
    std::unordered_map<HMCConRelation*, uint16_t> m_groupCounter;
    Graph m_g;
    // Scratch buffers reused across levels.
    std::vector<uint32_t> m_values;
    std::vector<uint32_t> m_crossIndex;
    std::vector<uint32_t> m_crossStart;
    std::vector<uint32_t> m_crossLower;
    std::vector<uint32_t> m_crossSeq;
    std::vector<uint32_t> m_crossSorted;
    std::vector<uint32_t> m_fenwick;
    // Sort keys: weight or priority above, the item below.
    std::vector<uint64_t> m_sortKeys;
    std::vector<uint64_t> m_sortSpare;
    std::vector<uint32_t> m_priority;
    struct Push {
        int32_t node;
        int32_t delta;
        int32_t need;
    };
    std::vector<Push> m_pushStack;
    std::vector<uint32_t> m_passTotals;
    double m_passSeconds = 0.0;
    double m_placeSeconds = 0.0;
    bool m_bBulkRouted = false;
    // True while the working copy equals the document, as crossing reduction leaves it.
    bool m_bGraphCurrent = false;
};

// Collects the neighbours of a node as crossing reduction and placement see them: for a
// stratum the first node below on each relation to an earlier stratum and the last node above
// on each relation to a later stratum; for a dummy the other end of each of its segments.
void Alg_CollectNeighbours(HMCObject* node, std::vector<HMCObject*>& out);
