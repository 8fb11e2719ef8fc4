// SPDX-License-Identifier: GPL-3.0-or-later
// The context menus of the view: the commands of the object under the mouse (or the selection,
// from the keyboard), enabled by the same rules as the main menu.
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <algorithm>

#include "app/CommandIds.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixView.h"

// Builds a fresh context menu for each request and runs the chosen command. Commands and state
// queries are first offered through a signal with an answer object; if nobody marks it as routed,
// the view's own OnCommand or OnUpdateCommand decides. The answer lives on the stack and is read
// right after the emit, so a receiver must be connected directly, not queued. contextMenuEvent
// settles m_pContextStratum before it adds items, because the rules behind their state read it.
bool CHarrisMatrixView::RunCommand(int id)
{
    CCmdRouteAnswer answer;
    emit commandRequested(id, &answer);
    return answer.routed ? answer.result : OnCommand(id);
}

void CHarrisMatrixView::AddMenuCommand(QMenu* menu, int id, const char* text)
{
    QAction* action = menu->addAction(QtFromCp1252(text));
    action->setObjectName(QString::number(id));
    CCmdUI ui(id);
    CCmdRouteAnswer answer;
    emit commandStateRequested(&ui, &answer);
    const bool answered = answer.routed ? answer.result : OnUpdateCommand(id, ui);
    // A command that nobody answers is shown disabled. ID_FILE_PAGE_SETUP, for one, has no entry
    // in the view's table and so depends on a receiver of the signal.
    action->setEnabled(answered && ui.m_bEnabled);
    if (ui.m_bTextSet)
        action->setText(QtFromCp1252(ui.m_strText));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
}

void CHarrisMatrixView::AddPhaseMenu(QMenu* menu)
{
    // Phase > None and one item per phase, the stratum's own checked; each choice is one undo step.
    CHarrisMatrixDoc* doc = GetDocument();
    QMenu* phases = menu->addMenu("P&hase");
    phases->setObjectName("phaseMenu");
    const int32_t current = doc->PhaseIndexOf(m_pContextStratum);
    // The phase items bypass RunCommand: the captured index carries the choice, and the id only
    // serves as the object name. The inner lambda captures by value because it runs after this
    // call has returned.
    auto add = [&](const QString& text, int32_t index, int id) {
        QAction* action = phases->addAction(text);
        action->setObjectName(QString::number(id));
        action->setCheckable(true);
        action->setChecked(index == current);
        connect(action, &QAction::triggered, this, [this, index] {
            CHarrisMatrixDoc* d = GetDocument();
            if (m_pContextStratum && !d->AssignPhase({m_pContextStratum}, index))
                d->ReportError(true);
            InvalidateAll();
        });
    };
    add("&None", -1, ID_PHASE_NONE);
    // The list stops at whichever ends first, the phases or the id range up to ID_PHASE_LAST. With
    // three phases the ids run from ID_PHASE_FIRST to ID_PHASE_FIRST + 2.
    for (std::size_t i = 0; i < doc->m_phases.size() && ID_PHASE_FIRST + static_cast<int>(i) <= ID_PHASE_LAST; ++i)
        add(QtFromCp1252(doc->m_phases[i].m_strName), static_cast<int32_t>(i), ID_PHASE_FIRST + static_cast<int>(i));
}

void CHarrisMatrixView::contextMenuEvent(QContextMenuEvent* event)
{
    // The tooltip would stay above the menu and hide its first commands.
    HideToolTip();
    window()->activateWindow();
    const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
    QPoint pos = event->globalPos();
    CObject* object = nullptr;
    if (fromMouse) {
        // In any other mode nothing is hit or selected, so the object stays null and the stratum's
        // submenus are left out.
        if (m_nMode == MODE_SELECT) {
            object = m_core.HitTest(ClientToLogical(event->pos()), true);
            // The object under the mouse is selected first, since the delete command works on the
            // selection.
            if (object)
                SelectObjectNow(object);
        }
    } else {
        // From the keyboard the menu opens a tenth of the way into the viewport: at 800 by 600
        // that is the point 80, 60, before mapping to the screen.
        pos = viewport()->mapToGlobal(QPoint(viewport()->width() / 10, viewport()->height() / 10));
        if (QScreen* screen = this->screen()) {
            const QRect s = screen->geometry();
            pos.setX(std::clamp(pos.x(), 0, s.width() - 10));
            pos.setY(std::clamp(pos.y(), 0, s.height() - 10));
        }
        object = m_core.m_pSelectedStratum ? static_cast<CObject*>(m_core.m_pSelectedStratum)
                                           : static_cast<CObject*>(m_core.m_pSelectedRelation);
    }
    // The result is null for a relation as well as for no object, which also clears the stratum of
    // an earlier menu.
    m_pContextStratum = dynamic_cast<HMCStratum*>(object);

    QMenu menu(this);
    AddMenuCommand(&menu, ID_CONTEXT_DELETE, "&Delete");
    AddMenuCommand(&menu, ID_RELATION_ADD, "&Add relation...");
    if (m_pContextStratum) {
        QMenu* merge = menu.addMenu("&Merge");
        AddMenuCommand(merge, ID_MERGE_LATER, "&later relations");
        AddMenuCommand(merge, ID_MERGE_EARLIER, "&earlier relations");
        QMenu* split = menu.addMenu("&Split");
        AddMenuCommand(split, ID_SPLIT_LATER, "&later relations");
        AddMenuCommand(split, ID_SPLIT_EARLIER, "&earlier relations");
    }
    if (m_pContextStratum && !GetDocument()->m_phases.empty())
        AddPhaseMenu(&menu);
    menu.addSeparator();
    AddMenuCommand(&menu, ID_LAYOUT_UNDO, "&Undo");
    AddMenuCommand(&menu, ID_LAYOUT_REDO, "&Redo");
    menu.addSeparator();
    AddMenuCommand(&menu, ID_FILE_PRINT, "&Print ...");
    AddMenuCommand(&menu, ID_FILE_PAGE_SETUP, "Page &Setup ...");
    menu.addSeparator();
    AddMenuCommand(&menu, ID_LAYOUT_GENERATE, "&Generate");
    if (m_pContextStratum) {
        menu.addSeparator();
        AddMenuCommand(&menu, ID_CONTEXT_PROPERTIES, "Pr&operties");
    }
    // This call blocks until the menu closes, so the menu can live on the stack.
    menu.exec(pos);
}
