// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "document/HM_Error.h"
#include "document/HM_Hint.h"
#include "layout/RoutingIndex.h"
#include "model/HMCComposite.h"
#include "model/HMCConRelation.h"
#include "model/HMCDummy.h"
#include "model/HMCObject.h"
#include "model/HMCRelation.h"
#include "model/HMCStratum.h"
#include "model/HMCSubRelation.h"
#include "model/HM_Phase.h"
#include "platform/Document.h"
#include "platform/PtrList.h"
#include "printing/CPrintPageInfo.h"
#include "settings/CDiagramProperties.h"

class Cmd_BaseCommand;
class Cmd_Composite;
class HM_CycleGuard;
class HM_ExportLabelNotes;
class CArchive;

// First and last element of the node list that lie on one level; both null for an empty level.
// Walks the level's run of the list (or any run of it): for (HMCObject* node : range).
struct LevelRange {
    PtrList<HMCObject>::POSITION first = nullptr;
    PtrList<HMCObject>::POSITION last = nullptr;

    class Iterator {
    public:
        Iterator(PtrList<HMCObject>::POSITION pos, PtrList<HMCObject>::POSITION last) : m_pos(pos), m_last(last) {}
        HMCObject* operator*() const { return m_pos->value; }
        PtrList<HMCObject>::POSITION Position() const { return m_pos; }
        Iterator& operator++()
        {
            m_pos = m_pos == m_last ? nullptr : m_pos->next;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_pos != other.m_pos; }

    private:
        PtrList<HMCObject>::POSITION m_pos;
        PtrList<HMCObject>::POSITION m_last;
    };
    Iterator begin() const { return {first, last}; }
    Iterator end() const { return {nullptr, nullptr}; }
};

// Relation types of CreateRelation and CheckRelation.
enum : int {
    REL_LATER = 0,         // A is later than B
    REL_EARLIER = 1,       // A is earlier than B
    REL_CONTEMPORARY = 2,  // A and B are contemporary
    REL_EQUAL = 3,         // A and B are equal
};

// Bits of CreateStratumRequest::nFlags.
enum : int32_t {
    CSR_LABEL = 1,
    CSR_COMMENT = 2,
    CSR_SURFACE = 4,
};

struct CreateStratumRequest {
    int32_t nLevel = 0;
    int32_t nPosition = 0;
    int32_t nFlags = 0;
    std::string strLabel;
    std::string strComment;
    bool bNotify = true;
};

// One diagram: its grid, every node, relation, segment and contemporary group, the undo and redo
// lists, the pending error, the page layout and the diagram settings.
class CHarrisMatrixDoc : public CDocument {
    DECLARE_SERIAL(CHarrisMatrixDoc)
public:
    CHarrisMatrixDoc();
    ~CHarrisMatrixDoc() override;
    CHarrisMatrixDoc(const CHarrisMatrixDoc&) = delete;
    CHarrisMatrixDoc& operator=(const CHarrisMatrixDoc&) = delete;

    // ---- life cycle ----
    virtual bool OnNewDocument();
    // Reads the file; throws CArchiveException or CFileException on failure (the document is
    // then left empty).
    virtual bool OnOpenDocument(const std::filesystem::path& path);
    // Writes the file through the safe output file; throws on failure.
    virtual bool OnSaveDocument(const std::filesystem::path& path);
    void DeleteContents() override;
    void Serialize(CArchive& ar) override;
    // Sets the list handles, rebuilds the level index and sizes the tracks after loading.
    void AfterLoad();
    // The .hm image of the document in memory: reading (Serialize + AfterLoad; throws, leaving
    // the document empty) and writing (current layout); `sizeHint` (the size of an earlier
    // image) spares the growing of the buffer, which costs a large diagram a third of the time.
    void LoadFromMemory(const uint8_t* data, std::size_t size);
    std::vector<uint8_t> SaveToMemory(std::size_t sizeHint = 0);

    // ---- structure ----
    bool SetGridSize(int32_t positions, int32_t levels);
    // Free positions the grid keeps right of the rightmost node, so there is room to add to a
    // level without growing the grid at once.
    static constexpr int32_t kGridMargin = 50;
    std::pair<int32_t, int32_t> GetContentExtent() const;
    void RebuildLevelIndex();
    bool InsertIntoLevel(HMCObject* node);
    bool RemoveFromLevel(HMCObject* node);
    int32_t ShiftInLevel(PtrList<HMCObject>::POSITION element, int32_t distance);
    // Links a node into the node list right after `previous` (at the head when null) and keeps
    // the level index; UnlinkNode takes it out again. Neither records a command: they are the
    // bodies of the level-order command. A level beyond the grid grows the grid.
    void LinkNode(HMCObject* node, HMCObject* previous);
    void UnlinkNode(HMCObject* node);
    std::string NextGroupName();
    std::pair<std::string, std::string> DescribeDummy(const HMCDummy* dummy) const;

    // ---- relation rules ----
    bool CheckRelation(int type, HMCStratum* later, HMCStratum* earlier);
    bool DetectCycle(HMCStratum* later, HMCStratum* earlier);
    // Makes a cycle error (code 5, 40016) pending with the closed chain of strata and one
    // relation letter ('l', 'c', 'e', '?') per consecutive pair.
    void SetCycleError(std::vector<HMCStratum*> chain, std::vector<char> letters);

    // ---- editing operations ----
    HMCStratum* CreateStratum(const CreateStratumRequest& request);
    bool DeleteStratum(HMCStratum* stratum, bool notify);
    bool ModifyStratum(HMCStratum* stratum, const std::string& label, const std::string& comment, int32_t roundX,
                       int32_t roundY);
    bool ModifyMemberLabel(HMCComposite* set, int index, const std::string& label);
    bool MoveStratum(HMCStratum* stratum, int32_t level, int32_t position, bool notify);
    // Many strata at once, as one undo step each: all moved by the same number of levels and
    // positions, or all deleted. A refusal of any one rolls back the whole edit (false).
    bool MoveStrata(std::vector<HMCStratum*> strata, int32_t levels, int32_t positions);
    bool DeleteStrata(const std::vector<HMCStratum*>& strata);
    HMCDummy* CreateDummy(int32_t level, int32_t position);
    bool DeleteDummy(HMCDummy* dummy);
    bool MoveDummy(HMCDummy* dummy, int32_t position, bool notify);
    CObject* CreateRelation(int type, HMCStratum* a, HMCStratum* b);
    bool DeleteRelation(HMCRelation* relation);
    bool DeleteAllRelations(HMCStratum* stratum);
    bool DeleteGroup(HMCConRelation* group);
    bool RemoveFromGroup(HMCStratum* stratum);
    bool ClearRoute(HMCRelation* relation);
    bool ClearAllRoutes(HMCStratum* stratum);
    // Clears the routes of all relations of `strata` in one pass, as ClearAllRoutes on each
    // would with undo recording and routing off; false, with nothing changed, where that is
    // not known to give the same (recording on, shared segments or dummies, strays).
    bool ClearEveryRouteAtOnce(const std::vector<HMCStratum*>& strata);
    bool FillRoute(HMCRelation* relation);
    bool FillAllRoutes(HMCStratum* stratum);
    // Takes away the dummies no segment reaches. Clearing every route leaves one only where a
    // route's segment reached a dummy that the route did not list (a damaged file); the layouts
    // call it before they make the levels anew.
    void DeleteUnroutedDummies();
    // Fits the grid to the content and tells the views (redraw, grid resized when it changed).
    void UpdateStep();

    // ---- hints and errors ----
    void SetError(HM_Error* error);
    void SetError(int32_t code, unsigned messageId, std::initializer_list<std::string> args = {});
    std::pair<HM_Error*, bool> FetchError();
    int ReportError(bool discard);

    // ---- transactions, undo and redo ----
    void BeginTransaction(unsigned stringId);
    void BeginTransaction(const std::string& text);
    void CommitTransaction();
    void AbortTransaction();
    // The one way an edit changes the document: the command describes the change, this makes
    // it (executing the command forward, after which it holds the old state) and records it.
    // When the command cannot apply (its objects are not in the expected state) nothing
    // changed: the command is deleted and false returned.
    bool ApplyCommand(Cmd_BaseCommand* command);
    // Settles the commands kept under m_bDeferCommands: each is released as a done change
    // (objects removed by the edits are deleted now). Call it with no transaction open, after
    // the edits whose failure must still roll back completely.
    void ExecuteDeferredCommands();
    bool Undo();
    // Undoes (or redoes) the layout step at the head of its list by loading the stored image.
    bool SwapLayoutStep(bool undoing);
    // Makes the layout just done one undo step: `before` is the diagram as it was, in its stored
    // form (SaveToMemory). The history before it stays cleared, as the layout left it.
    void AddLayoutStep(std::vector<uint8_t> before, const std::string& name);
    // Frees the stored image once no layout step is left in either list.
    void DropStaleLayoutImage();
    bool Redo();
    void ClearUndo();
    void ClearRedo();

    // ---- routing tracks ----
    // Recomputes the routing tracks of one level gap, or of all with -1; nothing while
    // m_bAutoRoute is off.
    void UpdateRouting(int32_t level);
    // The same for every level from lo to hi inclusive, with one pass over the segment list.
    void UpdateRoutingRange(int32_t lo, int32_t hi);
    // Gives each segment (all leaving one level downward) a track in the gap below that level;
    // returns the number of tracks used. Vertical segments get track 0.
    uint32_t AssignTracks(const std::vector<HMCSubRelation*>& segments);
    // Takes the track counts of every gap as a full computation gives them, the segments
    // already carrying their tracks (a layout computes them before it makes the segments).
    void AdoptComputedRouting(const std::vector<uint32_t>& levelTracks);
    // Recomputes the gaps whose segments changed since their tracks were last computed, all of
    // them when that is not known: the same tracks as UpdateRouting(-1), for the work of the
    // gaps concerned. Nothing while m_bAutoRoute is off.
    void UpdateChangedRouting();
    // Told by the commands after each change: a segment entered or left the segment list
    // (`listChanged`) or had an end replaced; a node changed position, width or level (from
    // `formerLevel`).
    void NoteSegmentChange(HMCSubRelation* segment, bool listChanged);
    void NoteNodeChange(HMCObject* node, int32_t formerLevel);

    // ---- layout ----
    bool GenerateDrawing();
    // The compact layout in place of the classic one, with Generate's effect on the document;
    // false, with the document unchanged, when the user cancelled it or memory ran out (the
    // reason then in `reason`, or shown as a warning without one; empty for a cancel).
    // `before`, when given, receives the diagram as it was in its stored form (AddLayoutStep).
    bool GenerateCompactDrawing(std::string* reason = nullptr, std::vector<uint8_t>* before = nullptr);
    // GenerateDrawing for a command: when memory runs out, the diagram is put back as it was and
    // the reason is given in `reason`, or shown as a warning without one; returns false then.
    bool GenerateDrawingOrRestore(std::string* reason = nullptr, std::vector<uint8_t>* before = nullptr);
    bool MergeAllRelations();
    // Crossings between the segments of level i and level i + 1; 0 outside the grid or when
    // either level is empty.
    uint64_t CountCrossings(int32_t level);
    // Smallest angle in radians between the relation segments at the nodes of a level; 3.14
    // when there is nothing to measure.
    float MeasureLevelCrowding(int32_t level);
    void MergeLaterRelations(HMCStratum* stratum);
    void MergeEarlierRelations(HMCStratum* stratum);
    void SplitLaterRelations(HMCStratum* stratum);
    void SplitEarlierRelations(HMCStratum* stratum);

    // ---- phases ----
    // Each edit below is one undo step (recorded like any edit, released at once with undo
    // recording off, as a bulk import runs) and tells the views to redraw; a refused edit
    // leaves the error pending and changes nothing.
    // A new phase after the existing ones (the earliest so far), in the next default colour;
    // returns its index, or -1 when the name is empty or taken.
    int32_t AddPhase(const std::string& name, const std::string& period = {}, const std::string& dating = {});
    // New texts and colour for the phase at `index`.
    bool ModifyPhase(int32_t index, const std::string& name, const std::string& period, const std::string& dating,
                     HM_COLORREF color);
    // The phase at `index` moved to index `to`, the others keeping their order.
    bool MovePhase(int32_t index, int32_t to);
    // The phase removed; its strata then belong to none (undo gives them back).
    bool DeletePhase(int32_t index);
    // Every stratum of `strata` put into the phase at `index`, or into none with -1.
    bool AssignPhase(const std::vector<HMCStratum*>& strata, int32_t index);
    // Index in m_phases of the stratum's phase, -1 for none.
    int32_t PhaseIndexOf(const HMCStratum* stratum) const;
    const HM_Phase* PhaseOf(const HMCStratum* stratum) const;
    // Index of the phase with this id, -1 when no phase has it.
    int32_t PhaseIndexById(int32_t id) const;
    // Index of the phase with this name, -1 when none has it.
    int32_t FindPhase(const std::string& name) const;
    // The colour a new phase at `index` gets.
    static HM_COLORREF DefaultPhaseColor(std::size_t index);

    // ---- import and export ----
    // Reads a list file into this (new) document; reports file errors itself. A diagram that
    // brings no title is titled after the file; the app context keeps what was imported.
    bool ImportDiagram(const std::filesystem::path& path);
    // Reads list-file text: strata, relations, contemporary groups and equal sets; the problems
    // met on the way are left as the pending error (code 6). Throws CFileException on a read error.
    void ReadListFile(std::istream& in);
    // The stratigraphic listing in the list-file format, and the same listing as a text report
    // with statistics; CR LF line ends. Throw std::ios_base::failure when the stream fails.
    // Both renumber duplicate labels in the nodes' first scratch values. `notes`, when given,
    // collects the labels the list file shortens or cannot carry.
    void WriteListFile(std::ostream& out, HM_ExportLabelNotes* notes = nullptr);
    void WriteTextReport(std::ostream& out);

    // ---- data ----
    int32_t m_nPositions = 0;
    int32_t m_nLevels = 0;
    std::vector<int32_t> m_levelHeights;
    std::vector<uint32_t> m_levelTracks;
    PtrList<HMCObject> m_nodeList;
    std::vector<LevelRange> m_levelIndex;
    PtrList<HMCRelation> m_relationList;
    PtrList<HMCSubRelation> m_segmentList;
    PtrList<HMCConRelation> m_groupList;
    int32_t m_nNextGroupNumber = 1;
    HM_Error* m_pError = nullptr;
    int32_t m_bErrorFetched = 0;
    PtrList<Cmd_Composite> m_undoList;
    PtrList<Cmd_Composite> m_redoList;
    // The diagram on the other side of the layout step in the undo or redo list, in its stored
    // form (a fraction of the diagram's own memory); empty without such a step.
    std::vector<uint8_t> m_layoutImage;
    int32_t m_bRecordUndo = 1;
    int32_t m_nTransactionDepth = 0;
    std::string m_strTransactionName;
    int32_t m_bAutoRoute = 1;
    // With undo recording off, commands are normally released at once, so a failing edit cannot
    // roll back. While this flag is set they are kept in their transaction instead: a failure
    // rolls back completely, and committed transactions stay in m_undoList until
    // ExecuteDeferredCommands releases them. Bulk callers (the list import) set it around edits
    // that may fail; it has no effect while recording is on.
    int32_t m_bDeferCommands = 0;
    // Consulted by the cycle search before it searches; set by bulk callers (the list import)
    // for the duration of their edits. Not owned.
    HM_CycleGuard* m_pCycleGuard = nullptr;
    CPrintPageInfo m_pageInfo;
    CDiagramProperties m_properties;
    // Phases, latest first; stored in a trailer after the diagram settings, absent without phases.
    std::vector<HM_Phase> m_phases;
    // Ids are never given twice in one document, so a stratum of a deleted phase stays out of
    // every later one.
    int32_t m_nNextPhaseId = 1;
    // The layouts keep each phase in a band of whole levels; off for a layout without bands.
    // Not stored.
    int32_t m_bPhaseBands = 1;
    // (later, earlier) labels of the relations an import dropped because it made their strata
    // equal, for the record check. Not stored.
    std::vector<std::pair<std::string, std::string>> m_droppedByEquality;

private:
    // A replayed transaction records each command again as it executes it.
    friend class Cmd_Composite;
    // Records a change already made: direction 0 for a new change, CMD_UNDO or CMD_REDO while
    // a transaction is replayed.
    void RecordCommand(Cmd_BaseCommand* command, int direction = 0);
    void ResizeLevelArrays(int32_t levels);
    enum class InsertResult {
        Inserted,
        RefusedAtTiedPair,  // error pending; its position is where the tied run ends
        NoRoomToShift,      // the right neighbours could not be shifted
        OutsideGrid,        // a level outside the grid's range, or the node is in the list
    };
    InsertResult InsertIntoLevelEx(HMCObject* node);
    // Grid size when the outermost transaction began: a rollback restores it, since growing the
    // grid for new objects is not recorded.
    int32_t m_nTxPositions = 0;
    int32_t m_nTxLevels = 0;

    // ClearRoute or FillRoute of every relation of a stratum, under the given transaction name.
    bool ForAllRoutes(HMCStratum* stratum, unsigned name, bool (CHarrisMatrixDoc::*route)(HMCRelation*));
    // True while commands are kept in their transaction, so that an abort rolls back fully.
    bool KeepsCommands() const { return m_bRecordUndo || m_bDeferCommands; }
    // Routing tracks of the level gaps lo … hi − 1 (those inside the grid).
    void UpdateLevels(int32_t lo, int32_t hi);
    // Routing tracks of the gaps above and below a level (L − 1 only when L > 0).
    void UpdateAround(int32_t level);
    // Undo (CMD_UNDO from the undo list) or redo of the head transaction.
    bool Replay(PtrList<Cmd_Composite>& from, int direction);
    // The level's run in the level index starts and ends where the node list says.
    bool LevelRunExact(int32_t level) const;
    HM_RoutingIndex m_routingIndex;
    // While a transaction is replayed: the levels whose run of nodes changed.
    std::vector<int32_t>* m_pTouchedLevels = nullptr;
    HMCRelation* CreateOrderRelation(HMCStratum* later, HMCStratum* earlier);
    HMCConRelation* CreateContemporary(HMCStratum* a, HMCStratum* b);
    HMCComposite* CreateEqualSet(HMCStratum* a, HMCStratum* b);
    // One segment of a route from `from` down to `to`, with the dummy to store in the route.
    void AddRouteSegment(HMCRelation* relation, HMCObject* from, HMCObject* to, HMCDummy* dummy);
};

// "Imported N strata, N relations, N problems": what an import just made in `doc`, its problems
// still pending.
std::string HM_ImportSummary(const CHarrisMatrixDoc& doc);
