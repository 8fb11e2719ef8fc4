// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The segments of a document sorted into the level gaps where their routing tracks lie, so that
// the tracks of one gap are recomputed from that gap's segments alone, and the record of the gaps
// whose tracks may no longer match their segments.
//
// The index follows the changes that edits record as commands (a segment added, removed or
// re-attached; a node moved or resized). Anything else that changes the segment list shows in
// the list's version; the index is then rebuilt on its next use and every gap counts as changed.
//
// A full computation of the tracks does not need the index, so it only releases it (`Defer`):
// the index is built from the document on its first use after that. The first change noted then
// is read against the built index together with what the change reports of the former state.
#include <cstdint>
#include <vector>

#include "layout/LayoutVector.h"

class CHarrisMatrixDoc;
class HMCObject;
class HMCSubRelation;

class HM_RoutingIndex {
public:
    // The segments whose upper end lies on `level` and whose lower end lies below it, in the
    // order of the document's segment list.
    void CollectGap(const CHarrisMatrixDoc& doc, int32_t level, std::vector<HMCSubRelation*>& out);
    // Sorts every segment of the list into its gap afresh, and reports every gap as changed.
    void Rebuild(const CHarrisMatrixDoc& doc);
    // A segment was inserted into or removed from the list (`listChanged`, one list operation)
    // or had an end replaced.
    void NoteSegment(const CHarrisMatrixDoc& doc, HMCSubRelation* segment, bool listChanged);
    // A node changed position, width or level (from `formerLevel`): the gaps of the segments at
    // it change.
    void NoteNode(const CHarrisMatrixDoc& doc, const HMCObject* node, int32_t formerLevel);
    // Drops the index while every gap's tracks are being computed afresh from the segment list;
    // it is built again on its next use.
    void Defer(const CHarrisMatrixDoc& doc);
    // The gap below the upper end, or -1 when the segment has no track there.
    static int32_t GapOf(const HMCSubRelation* segment);

    // Gaps changed since their tracks were last computed.
    bool AllChanged() const { return m_bAllChanged; }
    // True while the index reflects the document's segment list.
    bool Follows(const CHarrisMatrixDoc& doc) const { return InStep(doc); }
    const std::vector<int32_t>& ChangedGaps() const { return m_changedList; }
    void MarkChanged(int32_t gap);
    void MarkComputed(int32_t gap);
    void MarkAllComputed();

private:
    struct Entry {
        uint64_t key = 0;  // grows along the segment list
        int32_t gap = -1;  // -1: the segment has no track (ends on one level, or an end missing)
        uint32_t slot = 0; // index in its gap's bucket
        HMCObject* from = nullptr;
        HMCObject* to = nullptr;
    };
    struct Slot {
        uint64_t key;
        HMCSubRelation* segment;
    };

    bool InStep(const CHarrisMatrixDoc& doc) const;
    void Invalidate();
    void Release();
    // Sorts every segment of the list into its gap; leaves the record of changed gaps alone.
    void Build(const CHarrisMatrixDoc& doc);
    bool Insert(HMCSubRelation* segment);
    void Remove(HMCSubRelation* segment);
    void Place(HMCSubRelation* segment, Entry& e, int32_t gap);
    void Unplace(Entry& e);
    // The segment's ends moved: its gap (and the one it leaves) changed.
    void Regap(HMCSubRelation* segment, Entry& e);
    void Attach(HMCObject* node, HMCSubRelation* segment);
    void Detach(HMCObject* node, HMCSubRelation* segment);
    // Fresh keys along the whole list, when no key is left between two neighbours.
    bool Renumber(HMCSubRelation* inserted);

    bool m_bValid = false;
    bool m_bDeferred = false;  // released after a full computation, in step at m_nVersion
    unsigned long long m_nVersion = 0;  // the segment list's version the index reflects
    LayoutHashMap<const HMCSubRelation*, Entry> m_entries;
    LayoutHashMap<const HMCObject*, std::vector<HMCSubRelation*>> m_incident;
    std::vector<std::vector<Slot>> m_gaps;

    bool m_bAllChanged = true;
    std::vector<int32_t> m_changedList;
    std::vector<uint32_t> m_changedAt;  // per gap: its place in m_changedList + 1, or 0
};
