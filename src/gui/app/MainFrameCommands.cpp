// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's command routing: the chain of targets that run a command and tell its state,
// the state applied to menus and toolbar, and the commands the frame handles itself.
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "app/MdiPlacement.h"
#include "render/QtText.h"
#include "view/CFindFrame.h"
#include "view/CHarrisMatrixView.h"

// Runs a command id, or asks for its state, by offering it to a chain of targets from the most
// specific to the most general: active view, its document, its child frame, the main frame, the
// application. The first target that answers true ends the walk. Running a command first asks for
// its state along the same chain, so a disabled command is refused wherever it comes from. Menus
// and toolbar get their look from the same state query through ApplyUI.
std::vector<CCmdTarget*> CMainFrame::CommandRoute() const
{
    std::vector<CCmdTarget*> route;
    CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
    if (CChildFrame* frame = GetActiveChildFrame()) {
        if (CHarrisMatrixView* view = frame->GetActiveView())
            route.push_back(view);
        if (app)
            if (CCmdTarget* doc = app->DocumentTarget(frame->GetDocument()))
                route.push_back(doc);
        route.push_back(frame);
    }
    // The route holds non-const targets because running a command changes them, while building it
    // for a state query is const.
    route.push_back(const_cast<CMainFrame*>(this));
    if (app)
        route.push_back(app);
    return route;
}

bool CMainFrame::UpdateCommandUI(CCmdUI& ui) const
{
    // The first target that knows the id decides, even when its decision is to disable the
    // command; later targets are not asked.
    for (CCmdTarget* target : CommandRoute())
        if (target->OnUpdateCommand(ui.m_nID, ui))
            return true;
    ui.Enable(false);
    return false;
}

bool CMainFrame::ExecuteCommand(int id)
{
    CCmdUI ui(id);
    // The state is asked afresh, since a button or menu entry shows the state of its last update
    // and may be out of date by now.
    if (!UpdateCommandUI(ui) || !ui.m_bEnabled) {
        UpdateToolBar();
        return false;
    }
    bool handled = false;
    // Leaving the loop after the first success also matters for commands that close windows: later
    // pointers in the route could be gone by then.
    for (CCmdTarget* target : CommandRoute())
        if (target->OnCommand(id)) {
            handled = true;
            break;
        }
    // The window may be closing after Exit; only refresh while it is still shown.
    if (isVisible())
        UpdateToolBar();
    return handled;
}

void CMainFrame::ApplyUI(QAction* action, const CCmdUI& ui)
{
    action->setEnabled(ui.m_bEnabled);
    // An action turns checkable the first time a target sets a check and stays so; later updates
    // then keep its mark current. A check value other than 0 shows as checked.
    if (ui.m_bCheckSet || action->isCheckable()) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    }
    // A text set by a target holds for this update; without one the text from the menu table
    // returns. Actions with no recorded text keep theirs.
    auto it = m_defaultTexts.find(action);
    if (ui.m_bTextSet)
        action->setText(QtFromCp1252(ui.m_strText));
    else if (it != m_defaultTexts.end())
        action->setText(it->second);
}

void CMainFrame::UpdateMenu(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        bool isId = false;
        // Menu actions carry their command id as object name, "57600" for instance. Entries
        // without a number there, such as the window list, are left untouched.
        int id = action->objectName().toInt(&isId);
        if (!isId || action->menu() || action->isSeparator())
            continue;
        CCmdUI ui(id);
        UpdateCommandUI(ui);
        ApplyUI(action, ui);
    }
}

void CMainFrame::UpdateToolBar()
{
    if (!m_pToolBar)
        return;
    for (QAction* action : m_pToolBar->actions()) {
        if (action->isSeparator())
            continue;
        // Toolbar actions carry the id in their data instead of the object name.
        CCmdUI ui(action->data().toInt());
        UpdateCommandUI(ui);
        ApplyUI(action, ui);
    }
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ID_APP_EXIT:
        close();
        return true;
    case ID_VIEW_TOOLBAR:
        m_pToolBar->setVisible(!m_pToolBar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
        return true;
    case ID_VIEW_SET_FONT:
        OnSetFont();
        return true;
    case ID_LAYOUT_FIND:
        OnFind();
        return true;
    case ID_VIEW_SET_COLORS:
        OnSetColors();
        return true;
    case ID_WINDOW_NEW:
        if (CHarrisMatrixDoc* doc = GetActiveDocument())
            CreateChildFrame(doc);
        // The command counts as handled even with no diagram open, so the application is not asked
        // for it.
        return true;
    case ID_WINDOW_CASCADE:
        HM_CascadeSubWindows(m_pMdiArea);
        return true;
    case ID_WINDOW_TILE_HORZ:
        m_pMdiArea->tileSubWindows();
        return true;
    case ID_WINDOW_ARRANGE:
        ArrangeIcons();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, CCmdUI& ui)
{
    switch (id) {
    case ID_APP_EXIT:
    case ID_VIEW_SET_FONT:
    case ID_VIEW_SET_COLORS:
        ui.Enable();
        return true;
    case ID_LAYOUT_FIND:
        ui.Enable(!m_pFindFrame || !m_pFindFrame->isVisible());
        return true;
    case ID_VIEW_TOOLBAR:
        ui.SetCheck(m_pToolBar->isVisible() ? 1 : 0);
        return true;
    case ID_VIEW_STATUS_BAR:
        ui.SetCheck(m_pStatusBar->isVisible() ? 1 : 0);
        return true;
    case ID_WINDOW_NEW:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
        ui.Enable(GetActiveChildFrame() != nullptr);
        return true;
    default:
        // False passes the id on to the next target, here the application.
        return false;
    }
}
