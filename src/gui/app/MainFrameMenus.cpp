// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's menus: built from the menu tables, with the recent files in the File menu and
// the open diagram windows in the Window menu.
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolTip>
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "render/QtText.h"
#include "platform/StringTable.h"

// Builds the menu bar from tables in which the id selects the kind of entry: zero a separator,
// negative a submenu, the recent-files slot a marker, and other values a command whose shared
// action comes from m_actions. BuildMenus replaces the bar when the menu id changes. Whatever
// depends on the program's state is brought up to date later, when a menu is about to show: recent
// files, command states and the list of diagram windows.
void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuDef>& items)
{
    for (const MenuDef& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id < 0) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(item.text));
            AddMenuItems(sub, item.items);
            // A submenu needs its own connection because UpdateMenu skips entries that open a
            // menu.
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
        } else if (item.id == kRecentFilesSlot) {
            // The hidden separator keeps the place of the recent files, which are inserted behind
            // it at each opening.
            m_pRecentMarker = menu->addSeparator();
            m_pRecentMarker->setVisible(false);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentFiles(menu); });
        } else {
            // The action must be in m_actions before the menus are built; it is used here without
            // a test.
            QAction* action = m_actions[item.id];
            m_defaultTexts[action] = QString::fromLatin1(item.text);
            action->setText(m_defaultTexts[action]);
            menu->addAction(action);
        }
    }
}

void CMainFrame::BuildMenus(int menuId)
{
    if (menuId == m_nMenuId)
        return;
    m_nMenuId = menuId;
    // The recent entries are children of the old menu and go with it. Forgetting them here keeps
    // FillRecentFiles from deleting them a second time.
    m_recentActions.clear();
    m_pRecentMarker = nullptr;
    QMenuBar* bar = menuBar();
    // Clearing the bar takes the menus off it but does not delete them. Deletion waits for the
    // event loop, as a menu may still be in use during the switch.
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            m->deleteLater();
    bar->clear();
    const std::vector<MenuDef>& def = menuId == IDR_HARRISTYPE ? HM_DiagramMenu() : HM_MainMenu();
    for (const MenuDef& top : def) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(top.text));
        menu->setObjectName(QString::fromLatin1(top.text).remove('&'));
        AddMenuItems(menu, top.items);
        // Slots run in the order they were connected. FillRecentFiles was connected in
        // AddMenuItems, so the new recent entries are already there when UpdateMenu sets their
        // state.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // A diagram's tooltip would cover the menu.
            QToolTip::hideText();
            UpdateMenu(menu);
        });
        const bool windowMenu = std::any_of(top.items.begin(), top.items.end(),
                                            [](const MenuDef& item) { return item.id == ID_WINDOW_NEW; });
        if (windowMenu) {
            // The open diagram windows follow the four commands.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                // The loop runs over a copy of the action list, so deleting entries is possible on
                // the way; a deleted action leaves its menu by itself.
                for (QAction* a : menu->actions())
                    if (a->property("windowEntry").toBool())
                        delete a;
                QList<QMdiSubWindow*> subs = m_pMdiArea->subWindowList();
                if (subs.isEmpty())
                    return;
                menu->addSeparator()->setProperty("windowEntry", true);
                for (int i = 0; i < subs.size(); ++i) {
                    QMdiSubWindow* sub = subs[i];
                    // "[*]" is Qt's placeholder for the modified mark and would show literally in
                    // a menu.
                    QAction* a = menu->addAction(QString("&%1 %2").arg(i + 1).arg(sub->windowTitle().remove("[*]")));
                    a->setProperty("windowEntry", true);
                    a->setCheckable(true);
                    a->setChecked(sub == m_pMdiArea->currentSubWindow());
                    connect(a, &QAction::triggered, m_pMdiArea, [this, sub] { m_pMdiArea->setActiveSubWindow(sub); });
                }
            });
        }
    }
}

void CMainFrame::FillRecentFiles(QMenu* menu)
{
    if (!m_pRecentMarker || m_pRecentMarker->parent() != menu)
        return;
    for (QAction* a : m_recentActions)
        delete a;
    m_recentActions.clear();
    const QStringList& files = CHarrisMatrixApp::Instance()->RecentFiles();
    QList<QAction*> all = menu->actions();
    int at = static_cast<int>(all.indexOf(m_pRecentMarker));
    // Inserting before the entry that follows the marker keeps the files in list order; a null
    // entry appends at the end of the menu.
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    if (files.isEmpty()) {
        auto* a = new QAction(QStringLiteral("Recent File"), menu);
        // Without an object name this placeholder is skipped by UpdateMenu and stays disabled.
        a->setEnabled(false);
        menu->insertAction(before, a);
        m_recentActions.push_back(a);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        QString shown = files[i];
        // A path of 41 characters or more shrinks to "...", a separator and the file name.
        if (shown.size() > 40)
            shown = QStringLiteral("...") + QDir::separator() + QFileInfo(shown).fileName();
        auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), menu);
        a->setObjectName(QString::number(ID_FILE_MRU_FILE1 + i));
        a->setStatusTip(QtFromCp1252(HM_LoadString(ID_FILE_MRU_FILE1)));
        int id = ID_FILE_MRU_FILE1 + i;
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        menu->insertAction(before, a);
        m_recentActions.push_back(a);
    }
}
