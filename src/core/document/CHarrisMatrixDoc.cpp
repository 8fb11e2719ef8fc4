// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/CHarrisMatrixDoc.h"

#include <algorithm>
#include <set>

#include "document/DocAutoRoute.h"
#include "document/HM_AppContext.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Composite.h"

// Sets up and empties a diagram document and keeps its grid in step with its content. The level
// index, one run of the node list per level, ties these together: RebuildLevelIndex derives it
// from the list, GetContentExtent reads the needed size from it, and SetGridSize and UpdateStep
// resize the grid by that result. The index must therefore match the node list before a size is
// asked for.
IMPLEMENT_SERIAL(CHarrisMatrixDoc, CDocument, 1)

CHarrisMatrixDoc::CHarrisMatrixDoc() = default;

CHarrisMatrixDoc::~CHarrisMatrixDoc()
{
    DeleteContents();
    delete m_pError;
}

// Leaves the grid size, the level heights and tracks and the diagram settings as they are;
// OnNewDocument sets them itself afterwards.
void CHarrisMatrixDoc::DeleteContents()
{
    while (!m_nodeList.IsEmpty())
        delete m_nodeList.RemoveHead();
    while (!m_relationList.IsEmpty())
        delete m_relationList.RemoveHead();
    while (!m_segmentList.IsEmpty())
        delete m_segmentList.RemoveHead();
    while (!m_groupList.IsEmpty())
        delete m_groupList.RemoveHead();
    // The runs point at elements of the node list just emptied, so they are reset; the number of
    // levels stays.
    for (LevelRange& r : m_levelIndex)
        r = LevelRange();
    delete m_pError;
    m_pError = nullptr;
    m_bErrorFetched = 0;
    ClearUndo();
    ClearRedo();
    m_nTransactionDepth = 0;
    m_nNextGroupNumber = 1;
    m_phases.clear();
    m_nNextPhaseId = 1;
    m_droppedByEquality.clear();
}

void CHarrisMatrixDoc::ResizeLevelArrays(int32_t levels)
{
    std::size_t n = levels > 0 ? static_cast<std::size_t>(levels) : 0;
    // Levels that remain keep their height and track count; only added ones get these defaults.
    m_levelHeights.resize(n, m_properties.m_nMinLevelHeight);
    m_levelTracks.resize(n, 0);
    m_levelIndex.resize(n);
}

bool CHarrisMatrixDoc::OnNewDocument()
{
    DeleteContents();
    HM_AppContext& app = HM_GetApp();
    m_nPositions = app.m_nPositions;
    m_nLevels = app.m_nLevels;
    m_levelHeights.assign(static_cast<std::size_t>(std::max(m_nLevels, 0)), m_properties.m_nMinLevelHeight);
    m_levelTracks.assign(m_levelHeights.size(), 0);
    m_levelIndex.assign(m_levelHeights.size(), LevelRange());
    m_properties.CopyFrom(app.m_defaultProperties);
    if (!app.m_bImporting)
        return true;

    // Declared outside the block so that the result outlives the guards, which end before the
    // error report and the layout.
    bool ok;
    {
        CWaitCursor wait;
        HM_AutoRouteOff autoRoute(this);
        // Nothing of an import can be undone: the recorder is detached while it runs.
        HM_UndoRecordingOff noUndo(this);
        ok = !app.m_importPath.empty() && ImportDiagram(app.m_importPath);
    }
    if (!ok)
        return false;
    if (m_pError)
        ReportError(true);
    if (!(app.m_bCompactImport ? GenerateCompactDrawing() : GenerateDrawingOrRestore()))
        return false;
    SetModifiedFlag(true);
    return true;
}

// The smallest grid that holds the content, never below the application's default size. Only the
// last node of each level is read, as the rightmost one. A node at position 300 with width 20 asks
// for 370 positions; one on level 12 asks for 17 levels, which leaves levels 13 to 16 free.
std::pair<int32_t, int32_t> CHarrisMatrixDoc::GetContentExtent() const
{
    const HM_AppContext& app = HM_GetApp();
    int32_t positions = app.m_nPositions;
    int32_t levels = app.m_nLevels;
    for (const LevelRange& r : m_levelIndex) {
        if (!r.last)
            continue;
        const HMCObject* node = PtrList<HMCObject>::GetAt(r.last);
        positions = std::max(positions, node->m_nPosition + node->GetWidth() + kGridMargin);
        levels = std::max(levels, node->m_nLevel + 5);
    }
    return {positions, levels};
}

bool CHarrisMatrixDoc::SetGridSize(int32_t positions, int32_t levels)
{
    // Growing needs no check. When either side shrinks, both must still cover the content extent,
    // otherwise nothing changes.
    if (positions < m_nPositions || levels < m_nLevels) {
        auto [minPositions, minLevels] = GetContentExtent();
        if (positions < minPositions || levels < minLevels)
            return false;
    }
    m_nPositions = positions;
    m_nLevels = levels;
    ResizeLevelArrays(levels);
    return true;
}

// Works in one pass and relies on the node list being sorted by level. Nodes on levels 0, 0 and 2
// give level 0 a run of two, leave level 1 empty and give level 2 a run whose first and last
// element are the same.
void CHarrisMatrixDoc::RebuildLevelIndex()
{
    m_levelIndex.assign(static_cast<std::size_t>(std::max(m_nLevels, 0)), LevelRange());
    LevelRange* open = nullptr;
    int32_t openLevel = -1;
    for (auto pos = m_nodeList.GetHeadPosition(); pos; pos = pos->next) {
        HMCObject* node = pos->value;
        if (!open || node->m_nLevel > openLevel) {
            if (open)
                open->last = pos->prev;
            openLevel = node->m_nLevel;
            // A node outside the grid opens no run, so it never indexes past the array.
            open = (openLevel >= 0 && openLevel < m_nLevels) ? &m_levelIndex[openLevel] : nullptr;
            if (open)
                open->first = pos;
            else
                openLevel = node->m_nLevel;
        }
    }
    // A run is closed by the first node of a higher level; the last run has none after it and ends
    // at the tail.
    if (open)
        open->last = m_nodeList.GetTailPosition();
}

std::string CHarrisMatrixDoc::NextGroupName() { return std::to_string(m_nNextGroupNumber++); }

std::pair<std::string, std::string> CHarrisMatrixDoc::DescribeDummy(const HMCDummy* dummy) const
{
    std::vector<const HMCStratum*> later;
    std::vector<const HMCStratum*> earlier;
    auto addUnique = [](std::vector<const HMCStratum*>& v, const HMCStratum* s) {
        if (s && std::find(v.begin(), v.end(), s) == v.end())
            v.push_back(s);
    };
    // A relation routed through the dummy lies on the segments on both sides of it and turns up
    // more than once, hence addUnique. The labels keep the order in which they are first met.
    for (const HMCSubRelation* seg : dummy->m_segments)
        for (const HMCRelation* rel : seg->m_relations) {
            addUnique(later, rel->m_pLater);
            addUnique(earlier, rel->m_pEarlier);
        }
    auto join = [](const std::vector<const HMCStratum*>& v) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i)
                out += ", ";
            out += '"' + v[i]->GetJoinedLabel() + '"';
        }
        return out;
    };
    return {join(later), join(earlier)};
}

void CHarrisMatrixDoc::UpdateStep()
{
    HM_Hint hint;
    // The grid may grow or shrink here. SetGridSize cannot refuse, because it is given exactly the
    // extent it checks against.
    auto [positions, levels] = GetContentExtent();
    if (positions != m_nPositions || levels != m_nLevels) {
        SetGridSize(positions, levels);
        hint.m_nHintFlags |= HINT_GRID_RESIZED;
        hint.m_nNewPositions = m_nPositions;
        hint.m_nNewLevels = m_nLevels;
    }
    hint.m_nHintFlags |= HINT_REDRAW;
    UpdateAllViews(nullptr, 0, &hint);
}
