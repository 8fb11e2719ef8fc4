// SPDX-License-Identifier: GPL-3.0-or-later
// The view commands of the Layout and View menus, the context menus and the Delete key: one table
// entry per command, so that a rule for when a command may run is written once and serves both the
// menu state and the command itself.
#include <algorithm>
#include <iterator>

#include "app/CommandIds.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "undo/Cmd_Composite.h"
#include "view/CHarrisMatrixView.h"
#include "view/NodeKind.h"

// Looks a command id up in one static table and either runs the entry's action or fills in its
// menu state. OnCommand and OnUpdateCommand both reach the table through Find and both return
// false for an id without an entry or a view without a document. The rules and actions dereference
// the document unchecked, so they depend on that test having been made. Actions receive the id as
// well as the view, which lets several ids share one function. Those that change the diagram call
// the document and then refresh the view, in some cases the navigator and other windows too;
// deletion goes through DeleteSelection, which tests the mode again.
struct CHarrisMatrixView::Command {
    using Rule = bool (*)(const CHarrisMatrixView&);
    using Text = std::string (*)(const CHarrisMatrixView&);
    using Run = void (*)(CHarrisMatrixView&, int id);

    int id;
    Rule enabled;  // null: always
    Rule checked;  // null: no check mark
    Text text;     // null, or an empty answer: the menu's own text
    Run run;

    static const Command* Find(int id);

    // ---- preconditions ----
    static bool Always(const CHarrisMatrixView&) { return true; }
    static bool Selecting(const CHarrisMatrixView& v) { return v.m_nMode == MODE_SELECT; }
    static std::size_t Nodes(const CHarrisMatrixView& v) { return v.GetDocument()->m_nodeList.GetCount(); }
    static std::size_t Relations(const CHarrisMatrixView& v) { return v.GetDocument()->m_relationList.GetCount(); }
    // A template, so that each kind gives a plain function whose address fits the table's Rule
    // pointer. The table uses kind 0 for the stratum commands and 1 for the surface commands. The
    // null test must stay ahead of m_nKind, since nothing may be selected.
    template <int Kind>
    static bool SelectedOfKind(const CHarrisMatrixView& v)
    {
        const HMCStratum* s = v.m_core.m_pSelectedStratum;
        return Selecting(v) && s && s->m_nKind == Kind;
    }
    static bool RelationSelected(const CHarrisMatrixView& v) { return Selecting(v) && v.m_core.m_pSelectedRelation; }
    static bool AnythingSelected(const CHarrisMatrixView& v)
    {
        return Selecting(v) && (v.m_core.SelectedCount() > 0 || v.m_core.m_pSelectedRelation);
    }
    // From the select mode, or while picking relations (another kind starts afresh).
    static bool CanRelate(const CHarrisMatrixView& v)
    {
        return (Selecting(v) || v.m_nMode == MODE_FIRST_STRATUM || v.m_nMode == MODE_SECOND_STRATUM) && Nodes(v) >= 2;
    }
    // Through CanRelate this also holds while a relation is being picked, whereas CanMergeAll
    // insists on the select mode. Two nodes joined by one relation are enough to generate, but
    // merging everything needs at least three nodes and two relations.
    static bool CanGenerate(const CHarrisMatrixView& v) { return CanRelate(v) && Relations(v) >= 1; }
    static bool CanMergeAll(const CHarrisMatrixView& v) { return Selecting(v) && Nodes(v) >= 3 && Relations(v) >= 2; }
    static bool CanUndo(const CHarrisMatrixView& v) { return !v.GetDocument()->m_undoList.IsEmpty(); }
    static bool CanRedo(const CHarrisMatrixView& v) { return !v.GetDocument()->m_redoList.IsEmpty(); }
    // The stratum a context menu was opened on, while it is still in the document.
    static HMCStratum* Context(const CHarrisMatrixView& v)
    {
        HMCStratum* s = v.m_pContextStratum;
        return s && v.m_core.IsInDocument(s) ? s : nullptr;
    }
    // A stratum's later relations lead to earlier strata: those it is the later end of.
    static bool CanMergeLater(const CHarrisMatrixView& v) { return Context(v) && Context(v)->m_earlierRelations.size() >= 2; }
    // The names cross here as well: the command's earlier relations are the entries of
    // m_laterRelations.
    static bool CanMergeEarlier(const CHarrisMatrixView& v) { return Context(v) && Context(v)->m_laterRelations.size() >= 2; }
    // Splitting needs one relation where merging needs two. A stratum with a single entry in
    // m_earlierRelations can have its later relations split but not merged.
    static bool CanSplitLater(const CHarrisMatrixView& v) { return Context(v) && !Context(v)->m_earlierRelations.empty(); }
    static bool CanSplitEarlier(const CHarrisMatrixView& v) { return Context(v) && !Context(v)->m_laterRelations.empty(); }

    // ---- menu texts ----
    // The step's name beside the verb, and the key in the menu's shortcut column.
    static std::string HistoryText(const PtrList<Cmd_Composite>& list, const char* verb, const char* none,
                                   const char* key)
    {
        // The emptiness test guards GetHead. With the verb "&Undo" and a head step named "Move"
        // the result is "&Undo Move", a tab and "Ctrl+Z"; for an empty list it is "Cannot Undo", a
        // tab and the same key. The answer is never empty, so it replaces the menu's own text each
        // time.
        return (list.IsEmpty() ? std::string(none) : std::string(verb) + " " + list.GetHead()->m_strName) + "\t" + key;
    }
    static std::string UndoText(const CHarrisMatrixView& v)
    {
        return HistoryText(v.GetDocument()->m_undoList, "&Undo", "Cannot Undo", "Ctrl+Z");
    }
    static std::string RedoText(const CHarrisMatrixView& v)
    {
        return HistoryText(v.GetDocument()->m_redoList, "&Redo", "Cannot Redo", "Ctrl+Y");
    }
    static std::string DeleteText(const CHarrisMatrixView& v)
    {
        if (!Selecting(v))
            return {};
        // The stratum is asked for before the relation, the order in which DeleteSelection takes
        // them. An empty answer leaves the menu's own text in place.
        if (v.m_core.m_pSelectedStratum)
            return "Delete stratum";
        return v.m_core.m_pSelectedRelation ? "Delete relation" : std::string();
    }

    // ---- actions ----
    template <int Mode>
    static void EnterMode(CHarrisMatrixView& v, int) { v.SetMode(Mode); }
    template <int Kind>
    static void StartRelation(CHarrisMatrixView& v, int)
    {
        // Kind and first stratum are set before the mode changes, so that SetMode already finds
        // the new state. If a first stratum had been picked for another kind of relation, clearing
        // it makes the user start again with the first pick.
        v.m_nRelationKind = Kind;
        v.m_pFirstStratum = nullptr;
        v.SetMode(MODE_FIRST_STRATUM);
    }
    // The flag is a template argument, so Shown and Toggle for the same member are separate plain
    // functions. A table entry must name the same member in both, or the check mark would show one
    // flag while the command flips another.
    template <bool CHarrisMatrixViewCore::*Flag>
    static bool Shown(const CHarrisMatrixView& v) { return v.m_core.*Flag; }
    template <bool CHarrisMatrixViewCore::*Flag>
    static void Toggle(CHarrisMatrixView& v, int)
    {
        CWaitCursor wait;
        v.m_core.*Flag = !(v.m_core.*Flag);
        v.UpdateNavigator();
        v.InvalidateAll();
    }
    static void Print(CHarrisMatrixView& v, int id) { v.OnFilePrint(id); }
    static void UndoRedo(CHarrisMatrixView& v, int id)
    {
        CWaitCursor wait;
        CHarrisMatrixDoc* doc = v.GetDocument();
        // Any id other than ID_LAYOUT_UNDO means redo, so only the undo and redo entries may use
        // this action. The view is refreshed only if the document reports that a step was carried
        // out.
        if (id == ID_LAYOUT_UNDO ? doc->Undo() : doc->Redo()) {
            v.UpdateNavigator();
            v.InvalidateAll();
        }
    }
    static void DeleteSelected(CHarrisMatrixView& v, int) { v.DeleteSelection(); }
    static void DeleteRelation(CHarrisMatrixView& v, int)
    {
        // DeleteSelection looks at the selected stratum before the relation. Clearing the stratum
        // lets it get as far as the relation branch.
        v.m_core.m_pSelectedStratum = nullptr;
        v.DeleteSelection();
    }
    static void Generate(CHarrisMatrixView& v, int id)
    {
        CWaitCursor wait;
        CHarrisMatrixDoc* doc = v.GetDocument();
        // The diagram as it was, which the layout keeps in its stored form to fall back on, makes
        // the layout one undo step.
        std::vector<uint8_t> before;
        // The two layouts end differently on failure. The compact one returns at once, with no
        // refresh and no undo step. The normal one reports an error if the document holds one and
        // then still runs the refresh below. Only a successful layout hands its stored diagram to
        // AddLayoutStep, which is given the buffer by move, so it must not be read afterwards.
        if (id == ID_LAYOUT_GENERATE_COMPACT) {
            if (!doc->GenerateCompactDrawing(nullptr, &before))
                return;  // cancelled or refused: the diagram is as it was
            doc->AddLayoutStep(std::move(before), HM_LoadString(2227));
            HM_GetUserServices().ShowStatusText(HM_LoadString(2228));
        } else if (doc->GenerateDrawingOrRestore(nullptr, &before)) {
            doc->AddLayoutStep(std::move(before), HM_LoadString(2226));
            HM_GetUserServices().ShowStatusText(HM_LoadString(2228));
        } else if (doc->m_pError) {
            doc->ReportError(true);
        }
        // The bands are rebuilt from the document's new size before anything is repainted. Mind
        // the argument order: RebuildLevelBands takes levels and then positions, the hint takes
        // positions and then levels.
        v.RebuildLevelBands(doc->m_nLevels, doc->m_nPositions);
        HM_Hint hint(HINT_REDRAW | HINT_GRID_RESIZED, doc->m_nPositions, doc->m_nLevels);
        v.SendHintToOthers(hint);
        v.m_core.ValidateSelection();
        v.UpdateNavigator();
        v.InvalidateAll();
    }
    // Merging rewrites relations the other windows show as well.
    static void AfterMerge(CHarrisMatrixView& v)
    {
        HM_Hint hint(HINT_REDRAW, 0, 0);
        v.SendHintToOthers(hint);
        v.m_core.ValidateSelection();
        v.UpdateNavigator();
        v.InvalidateAll();
    }
    static void MergeAll(CHarrisMatrixView& v, int)
    {
        CWaitCursor wait;
        v.GetDocument()->MergeAllRelations();
        AfterMerge(v);
    }
    // The document's method is a template argument, so the four merge and split commands share
    // this body. Context is passed on without a test: the CanMerge and CanSplit rules in the table
    // already require it to be non-null, and a new entry needs such a rule too.
    template <void (CHarrisMatrixDoc::*Edit)(HMCStratum*)>
    static void EditContext(CHarrisMatrixView& v, int)
    {
        CWaitCursor wait;
        (v.GetDocument()->*Edit)(Context(v));
        AfterMerge(v);
    }
    static void SelectAll(CHarrisMatrixView& v, int)
    {
        std::vector<HMCStratum*> all;
        // The node list also holds nodes that are no strata, or that HM_AsDummy recognises as
        // dummies. Both are left out, so that commands on the selection work on real strata only.
        for (HMCObject* node : v.GetDocument()->m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(node); s && !HM_AsDummy(node))
                all.push_back(s);
        v.m_core.SelectStrata(all, false);
        v.AfterSelectionChange();
    }
    // From the menu or the keys the selection stays where it is, or else the view's centre.
    static void Zoom(CHarrisMatrixView& v, int id) { v.Zoom(id, v.ZoomAnchor()); }
    static bool CanZoomIn(const CHarrisMatrixView& v) { return v.m_core.CanZoomIn(); }
    static bool CanZoomOut(const CHarrisMatrixView& v) { return v.m_core.CanZoomOut(); }
    static bool CanZoomDefault(const CHarrisMatrixView& v) { return !v.m_core.IsDefaultZoom(); }
    static void Properties(CHarrisMatrixView& v, int) { v.ShowPropertiesDialog(v.m_core.m_pSelectedStratum); }
    // The entry for this action is always enabled, so Context may be null here.
    // ShowPropertiesDialog returns without opening anything in that case.
    static void ContextProperties(CHarrisMatrixView& v, int) { v.ShowPropertiesDialog(Context(v)); }
    static void AddRelation(CHarrisMatrixView& v, int) { v.ShowCreateRelationDialog(); }
    static bool NavigatorShown(const CHarrisMatrixView& v) { return v.IsNavigatorVisible(); }
    static void ToggleNavigator(CHarrisMatrixView& v, int)
    {
        if (v.IsNavigatorVisible())
            v.HideNavigator();
        else
            v.ShowNavigator();
    }
};

const CHarrisMatrixView::Command* CHarrisMatrixView::Command::Find(int id)
{
    using C = Command;
    using Core = CHarrisMatrixViewCore;
    // Each row is an aggregate in the order of the fields: id, enabled, checked, text, run.
    // Enabled and checked have the same type, so swapping them would compile and silently turn a
    // check mark into a precondition. The table is static, so the pointers Find hands out stay
    // valid until the program ends.
    static const Command table[] = {
        {ID_FILE_PRINT, Always, nullptr, nullptr, Print},
        {ID_FILE_PRINT_DIRECT, Always, nullptr, nullptr, Print},
        {ID_FILE_PRINT_PREVIEW, Always, nullptr, nullptr, Print},
        {ID_LAYOUT_UNDO, CanUndo, nullptr, UndoText, UndoRedo},
        {ID_LAYOUT_REDO, CanRedo, nullptr, RedoText, UndoRedo},
        {ID_EDIT_SELECT_ALL, Selecting, nullptr, nullptr, SelectAll},
        {ID_LAYOUT_SELECT, nullptr, [](const CHarrisMatrixView& v) { return v.m_nMode == MODE_SELECT; }, nullptr,
         EnterMode<MODE_SELECT>},
        {ID_STRATUM_ADD, nullptr, [](const CHarrisMatrixView& v) { return v.m_nMode == MODE_ADD_STRATUM; }, nullptr,
         EnterMode<MODE_ADD_STRATUM>},
        {ID_SURFACE_ADD, nullptr, [](const CHarrisMatrixView& v) { return v.m_nMode == MODE_ADD_SURFACE; }, nullptr,
         EnterMode<MODE_ADD_SURFACE>},
        {ID_STRATUM_DELETE, SelectedOfKind<0>, nullptr, nullptr, DeleteSelected},
        {ID_SURFACE_DELETE, SelectedOfKind<1>, nullptr, nullptr, DeleteSelected},
        {ID_RELATION_DELETE, RelationSelected, nullptr, nullptr, DeleteRelation},
        {ID_CONTEXT_DELETE, AnythingSelected, nullptr, DeleteText, DeleteSelected},
        {ID_DELETE_KEY, AnythingSelected, nullptr, nullptr, DeleteSelected},
        {ID_RELATION_LATER, CanRelate, nullptr, nullptr, StartRelation<REL_LATER>},
        {ID_RELATION_EARLIER, CanRelate, nullptr, nullptr, StartRelation<REL_EARLIER>},
        {ID_RELATION_CONTEMPORARY, CanRelate, nullptr, nullptr, StartRelation<REL_CONTEMPORARY>},
        {ID_RELATION_EQUAL, CanRelate, nullptr, nullptr, StartRelation<REL_EQUAL>},
        {ID_LAYOUT_GENERATE, CanGenerate, nullptr, nullptr, Generate},
        {ID_LAYOUT_GENERATE_COMPACT, CanGenerate, nullptr, nullptr, Generate},
        {ID_LAYOUT_MERGE, CanMergeAll, nullptr, nullptr, MergeAll},
        {ID_MERGE_LATER, CanMergeLater, nullptr, nullptr, EditContext<&CHarrisMatrixDoc::MergeLaterRelations>},
        {ID_MERGE_EARLIER, CanMergeEarlier, nullptr, nullptr, EditContext<&CHarrisMatrixDoc::MergeEarlierRelations>},
        {ID_SPLIT_LATER, CanSplitLater, nullptr, nullptr, EditContext<&CHarrisMatrixDoc::SplitLaterRelations>},
        {ID_SPLIT_EARLIER, CanSplitEarlier, nullptr, nullptr, EditContext<&CHarrisMatrixDoc::SplitEarlierRelations>},
        {ID_VIEW_GRID, nullptr, Shown<&Core::m_bShowGrid>, nullptr, Toggle<&Core::m_bShowGrid>},
        {ID_VIEW_DIRECTION, nullptr, Shown<&Core::m_bShowDirection>, nullptr, Toggle<&Core::m_bShowDirection>},
        {ID_VIEW_RELATION_NUMBER, nullptr, Shown<&Core::m_bShowRelationNumbers>, nullptr,
         Toggle<&Core::m_bShowRelationNumbers>},
        {ID_VIEW_ORTHOGONAL, nullptr, Shown<&Core::m_bOrthogonal>, nullptr, Toggle<&Core::m_bOrthogonal>},
        {ID_LAYOUT_PHASES, Always, nullptr, nullptr, [](CHarrisMatrixView& v, int) { v.ShowPhasesDialog(); }},
        {ID_LAYOUT_CHECK, Always, nullptr, nullptr, [](CHarrisMatrixView& v, int) { v.ShowCheckDialog(); }},
        {ID_VIEW_PHASES, nullptr, Shown<&Core::m_bShowPhases>, nullptr, Toggle<&Core::m_bShowPhases>},
        {ID_VIEW_ZOOM_IN, CanZoomIn, nullptr, nullptr, Zoom},
        {ID_VIEW_ZOOM_OUT, CanZoomOut, nullptr, nullptr, Zoom},
        {ID_VIEW_ZOOM_DEFAULT, CanZoomDefault, nullptr, nullptr, Zoom},
        {ID_STRATUM_PROPERTIES, SelectedOfKind<0>, nullptr, nullptr, Properties},
        {ID_SURFACE_PROPERTIES, SelectedOfKind<1>, nullptr, nullptr, Properties},
        {ID_RELATION_ADD, CanRelate, nullptr, nullptr, AddRelation},
        {ID_CONTEXT_PROPERTIES, Always, nullptr, nullptr, ContextProperties},
        {ID_VIEW_NAVIGATE, nullptr, NavigatorShown, nullptr, ToggleNavigator},
    };
    // A linear search that stops at the first match: a second row with the same id would never be
    // reached. The iterator is a plain pointer into the array and can be returned as it is.
    const auto it = std::find_if(std::begin(table), std::end(table), [id](const C& c) { return c.id == id; });
    return it == std::end(table) ? nullptr : it;
}

void CHarrisMatrixView::DeleteSelection()
{
    CHarrisMatrixDoc* doc = GetDocument();
    if (m_nMode != MODE_SELECT)
        return;
    CWaitCursor wait;
    // Several strata are tested for first, because the single-stratum branch would delete just one
    // of them.
    if (m_core.SelectedCount() > 1) {
        // All of them, as one step.
        const std::vector<HMCStratum*> strata = m_core.SelectedStrata();
        // The strata were copied into a local vector above, as this call empties the selection.
        // Clearing it before the deletion keeps the view from holding pointers to strata that are
        // gone. On failure the error is reported and the selection stays empty.
        m_core.SelectStrata({}, false);
        if (!doc->DeleteStrata(strata))
            doc->ReportError(true);
        AfterSelectionChange();
    } else if (HMCStratum* s = m_core.m_pSelectedStratum) {
        // The pointer is cleared before the document deletes the object, here and in the relation
        // branch below; the local variable carries it into the call.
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
    // The document is tested before the lookup, so no rule or action runs without one.
    const Command* command = GetDocument() ? Command::Find(id) : nullptr;
    if (!command)
        return false;
    // A disabled command is answered but does nothing, as its menu item would.
    if (!command->enabled || command->enabled(*this))
        command->run(*this, id);
    return true;
}

bool CHarrisMatrixView::OnUpdateCommand(int id, CCmdUI& ui)
{
    const Command* command = GetDocument() ? Command::Find(id) : nullptr;
    if (!command)
        return false;
    // A null rule counts as enabled, exactly as in OnCommand, so an item that looks available also
    // runs. The check mark is touched only for entries with a checked rule: ID_LAYOUT_SELECT, for
    // instance, is always enabled and is checked while the select mode is on.
    ui.Enable(!command->enabled || command->enabled(*this));
    if (command->checked)
        ui.SetCheck(command->checked(*this) ? 1 : 0);
    if (command->text)
        if (std::string text = command->text(*this); !text.empty())
            ui.SetText(text);
    return true;
}
