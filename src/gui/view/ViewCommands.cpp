// The view commands of the Layout and View menus, the context menus and the Delete key.
#include "app/CommandIds.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Composite.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Merging and splitting one stratum's relations comes with the layout's merge step; until the
// document offers it, the four commands stay disabled.
template <class Doc>
constexpr bool HasStratumMerge = requires(Doc* d, HMCStratum* s) { d->MergeLaterRelations(s); };

template <class Doc>
void MergeOrSplit(Doc* doc, int id, HMCStratum* s)
{
    if constexpr (HasStratumMerge<Doc>) {
        if (id == ID_MERGE_LATER)
            doc->MergeLaterRelations(s);
        else if (id == ID_MERGE_EARLIER)
            doc->MergeEarlierRelations(s);
        else if (id == ID_SPLIT_LATER)
            doc->SplitLaterRelations(s);
        else
            doc->SplitEarlierRelations(s);
    }
}

int RelationKindOf(int id)
{
    switch (id) {
    case ID_RELATION_LATER:
        return REL_LATER;
    case ID_RELATION_EARLIER:
        return REL_EARLIER;
    case ID_RELATION_CONTEMPORARY:
        return REL_CONTEMPORARY;
    default:
        return REL_EQUAL;
    }
}
}  // namespace

void CHarrisMatrixView::DeleteSelection()
{
    CHarrisMatrixDoc* doc = GetDocument();
    if (m_nMode != MODE_SELECT)
        return;
    CWaitCursor wait;
    if (HMCStratum* s = m_core.m_pSelectedStratum) {
        m_core.m_pSelectedStratum = nullptr;
        if (!doc->DeleteStratum(s, true))
            doc->ReportError(true);
    } else if (HMCRelation* rel = m_core.m_pSelectedRelation) {
        m_core.m_pSelectedRelation = nullptr;
        if (!doc->DeleteRelation(rel))
            doc->ReportError(true);
        // The document does not tell the other windows of this diagram; they repaint as well.
        HM_Hint hint(HINT_REDRAW, 0, 0);
        SendHintToOthers(hint);
    }
    InvalidateAll();
}

bool CHarrisMatrixView::OnCommand(int id)
{
    CHarrisMatrixDoc* doc = GetDocument();
    if (!doc)
        return false;
    const std::size_t nodes = doc->m_nodeList.GetCount();
    const std::size_t relations = doc->m_relationList.GetCount();
    HMCStratum* sel = m_core.m_pSelectedStratum;
    HMCStratum* ctx = m_pContextStratum && m_core.IsInDocument(m_pContextStratum) ? m_pContextStratum : nullptr;

    auto toggle = [this](bool& flag) {
        CWaitCursor wait;
        flag = !flag;
        UpdateNavigator();
        InvalidateAll();
        return true;
    };
    auto afterMerge = [this] {
        HM_Hint hint(HINT_REDRAW, 0, 0);
        SendHintToOthers(hint);
        m_core.ValidateSelection();
        UpdateNavigator();
        InvalidateAll();
        return true;
    };

    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        OnFilePrint(id);
        return true;
    case ID_LAYOUT_UNDO:
    case ID_LAYOUT_REDO: {
        CWaitCursor wait;
        if (id == ID_LAYOUT_UNDO ? doc->Undo() : doc->Redo()) {
            UpdateNavigator();
            InvalidateAll();
        }
        return true;
    }
    case ID_LAYOUT_SELECT:
        SetMode(MODE_SELECT);
        return true;
    case ID_STRATUM_ADD:
        SetMode(MODE_ADD_STRATUM);
        return true;
    case ID_SURFACE_ADD:
        SetMode(MODE_ADD_SURFACE);
        return true;
    case ID_STRATUM_DELETE:
    case ID_SURFACE_DELETE:
        if (sel && m_nMode == MODE_SELECT && sel->m_nKind == (id == ID_STRATUM_DELETE ? 0 : 1))
            DeleteSelection();
        return true;
    case ID_RELATION_DELETE:
        if (m_core.m_pSelectedRelation && m_nMode == MODE_SELECT) {
            m_core.m_pSelectedStratum = nullptr;
            DeleteSelection();
        }
        return true;
    case ID_CONTEXT_DELETE:
    case ID_DELETE_KEY:
        DeleteSelection();
        return true;
    case ID_RELATION_LATER:
    case ID_RELATION_EARLIER:
    case ID_RELATION_CONTEMPORARY:
    case ID_RELATION_EQUAL:
        if (m_nMode == MODE_SELECT && nodes >= 2) {
            m_nRelationKind = RelationKindOf(id);
            m_pFirstStratum = nullptr;
            SetMode(MODE_FIRST_STRATUM);
        }
        return true;
    case ID_LAYOUT_GENERATE:
    case ID_LAYOUT_GENERATE_COMPACT: {
        if (m_nMode != MODE_SELECT || nodes < 2 || relations < 1)
            return true;
        CWaitCursor wait;
        if (id == ID_LAYOUT_GENERATE_COMPACT) {
            if (!doc->GenerateCompactDrawing())
                return true;  // cancelled or refused: the diagram is as it was
        } else if (!doc->GenerateDrawingOrRestore() && doc->m_pError) {
            doc->ReportError(true);
        }
        RebuildLevelBands(doc->m_nLevels, doc->m_nPositions);
        HM_Hint hint(HINT_REDRAW | HINT_GRID_RESIZED, doc->m_nPositions, doc->m_nLevels);
        SendHintToOthers(hint);
        m_core.ValidateSelection();
        UpdateNavigator();
        InvalidateAll();
        return true;
    }
    case ID_LAYOUT_MERGE: {
        if (m_nMode != MODE_SELECT || nodes < 3 || relations < 2)
            return true;
        CWaitCursor wait;
        doc->MergeAllRelations();
        return afterMerge();
    }
    case ID_MERGE_LATER:
    case ID_MERGE_EARLIER:
    case ID_SPLIT_LATER:
    case ID_SPLIT_EARLIER: {
        if (!ctx || !HasStratumMerge<CHarrisMatrixDoc>)
            return true;
        CWaitCursor wait;
        MergeOrSplit(doc, id, ctx);
        return afterMerge();
    }
    case ID_VIEW_GRID:
        return toggle(m_core.m_bShowGrid);
    case ID_VIEW_DIRECTION:
        return toggle(m_core.m_bShowDirection);
    case ID_VIEW_RELATION_NUMBER:
        return toggle(m_core.m_bShowRelationNumbers);
    case ID_VIEW_ORTHOGONAL:
        return toggle(m_core.m_bOrthogonal);
    case ID_VIEW_ZOOM_IN:
    case ID_VIEW_ZOOM_OUT: {
        CWaitCursor wait;
        if (id == ID_VIEW_ZOOM_IN ? m_core.ZoomIn(*m_measure) : m_core.ZoomOut(*m_measure)) {
            UpdateScrollSizes();
            UpdateNavigator();
            if (viewport()->underMouse())
                ShowLevelPosition(m_core.CellAt(ClientToLogical(viewport()->mapFromGlobal(QCursor::pos()))));
            InvalidateAll();
        }
        return true;
    }
    case ID_STRATUM_PROPERTIES:
    case ID_SURFACE_PROPERTIES:
        if (sel && m_nMode == MODE_SELECT && sel->m_nKind == (id == ID_STRATUM_PROPERTIES ? 0 : 1))
            ShowPropertiesDialog(sel);
        return true;
    case ID_RELATION_ADD:
        if (m_nMode == MODE_SELECT && nodes >= 2)
            ShowCreateRelationDialog();
        return true;
    case ID_CONTEXT_PROPERTIES:
        ShowPropertiesDialog(ctx);
        return true;
    case ID_VIEW_NAVIGATE:
        if (IsNavigatorVisible())
            HideNavigator();
        else
            ShowNavigator();
        return true;
    default:
        return false;
    }
}

bool CHarrisMatrixView::OnUpdateCommand(int id, CCmdUI& ui)
{
    CHarrisMatrixDoc* doc = GetDocument();
    if (!doc)
        return false;
    const std::size_t nodes = doc->m_nodeList.GetCount();
    const std::size_t relations = doc->m_relationList.GetCount();
    const bool select = m_nMode == MODE_SELECT;
    HMCStratum* sel = m_core.m_pSelectedStratum;
    HMCStratum* ctx = HasStratumMerge<CHarrisMatrixDoc> && m_pContextStratum && m_core.IsInDocument(m_pContextStratum)
                          ? m_pContextStratum
                          : nullptr;

    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        ui.Enable(true);
        return true;
    case ID_LAYOUT_UNDO:
    case ID_LAYOUT_REDO: {
        const bool undo = id == ID_LAYOUT_UNDO;
        const PtrList<Cmd_Composite>& list = undo ? doc->m_undoList : doc->m_redoList;
        ui.Enable(!list.IsEmpty());
        if (list.IsEmpty())
            ui.SetText(undo ? "Cannot Undo" : "Cannot Redo");
        else
            ui.SetText(std::string(undo ? "&Undo" : "&Redo") + "\t" + list.GetHead()->m_strName);
        return true;
    }
    case ID_LAYOUT_SELECT:
        ui.SetCheck(m_nMode == MODE_SELECT);
        return true;
    case ID_STRATUM_ADD:
        ui.SetCheck(m_nMode == MODE_ADD_STRATUM);
        return true;
    case ID_SURFACE_ADD:
        ui.SetCheck(m_nMode == MODE_ADD_SURFACE);
        return true;
    case ID_STRATUM_DELETE:
        ui.Enable(select && sel && sel->m_nKind == 0);
        return true;
    case ID_SURFACE_DELETE:
        ui.Enable(select && sel && sel->m_nKind == 1);
        return true;
    case ID_RELATION_DELETE:
        ui.Enable(select && m_core.m_pSelectedRelation);
        return true;
    case ID_CONTEXT_DELETE:
        if (sel && select) {
            ui.SetText("Delete stratum");
            ui.Enable(true);
        } else if (m_core.m_pSelectedRelation && select) {
            ui.SetText("Delete relation");
            ui.Enable(true);
        } else {
            ui.Enable(false);
        }
        return true;
    case ID_DELETE_KEY:
        ui.Enable(select && (sel || m_core.m_pSelectedRelation));
        return true;
    case ID_RELATION_LATER:
    case ID_RELATION_EARLIER:
    case ID_RELATION_CONTEMPORARY:
    case ID_RELATION_EQUAL:
        ui.Enable(select && nodes >= 2);
        return true;
    case ID_LAYOUT_GENERATE:
    case ID_LAYOUT_GENERATE_COMPACT:
        ui.Enable(select && nodes >= 2 && relations >= 1);
        return true;
    case ID_LAYOUT_MERGE:
        ui.Enable(select && nodes >= 3 && relations >= 2);
        return true;
    // A stratum's later relations lead to earlier strata: those it is the later end of.
    case ID_MERGE_LATER:
        ui.Enable(ctx && ctx->m_earlierRelations.size() >= 2);
        return true;
    case ID_MERGE_EARLIER:
        ui.Enable(ctx && ctx->m_laterRelations.size() >= 2);
        return true;
    case ID_SPLIT_LATER:
        ui.Enable(ctx && !ctx->m_earlierRelations.empty());
        return true;
    case ID_SPLIT_EARLIER:
        ui.Enable(ctx && !ctx->m_laterRelations.empty());
        return true;
    case ID_VIEW_GRID:
        ui.SetCheck(m_core.m_bShowGrid);
        return true;
    case ID_VIEW_DIRECTION:
        ui.SetCheck(m_core.m_bShowDirection);
        return true;
    case ID_VIEW_RELATION_NUMBER:
        ui.SetCheck(m_core.m_bShowRelationNumbers);
        return true;
    case ID_VIEW_ORTHOGONAL:
        ui.SetCheck(m_core.m_bOrthogonal);
        return true;
    case ID_VIEW_ZOOM_IN:
        ui.Enable(m_core.CanZoomIn());
        return true;
    case ID_VIEW_ZOOM_OUT:
        ui.Enable(m_core.CanZoomOut());
        return true;
    case ID_STRATUM_PROPERTIES:
        ui.Enable(select && sel && sel->m_nKind == 0);
        return true;
    case ID_SURFACE_PROPERTIES:
        ui.Enable(select && sel && sel->m_nKind == 1);
        return true;
    case ID_RELATION_ADD:
        ui.Enable(select && nodes >= 2);
        return true;
    case ID_CONTEXT_PROPERTIES:
        ui.Enable(true);
        return true;
    case ID_VIEW_NAVIGATE:
        ui.SetCheck(IsNavigatorVisible() ? 1 : 0);
        return true;
    default:
        return false;
    }
}
