// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: menu bar (menu 128 while no diagram is open, 129 otherwise), toolbar, status
// bar and the client area holding the diagram windows. It owns one action per command id and
// routes commands and their enabling rules along the active view, its document, the child frame,
// itself and the application.
#include <QMainWindow>
#include <map>
#include <vector>

#include "app/CommandTarget.h"
#include "app/CommandTable.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTimer;
class CChildFrame;
class CHarrisMatrixDoc;
class CHarrisMatrixView;
class CMainStatusBar;
class CFindFrame;

class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds the bars and restores the placement (hidden until ShowWithPlacement).
    bool Create();
    void ShowWithPlacement();

    CMainStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QMdiArea* GetMdiArea() const { return m_pMdiArea; }
    QAction* Action(int id) const;
    // The Find window once the Find command has created it.
    CFindFrame* GetFindFrame() const { return m_pFindFrame; }
    // The menu shown now: 128 or 129.
    int CurrentMenuId() const { return m_nMenuId; }

    // ---- diagram windows ----
    CChildFrame* CreateChildFrame(CHarrisMatrixDoc* doc);
    void CloseChildFrame(CChildFrame* frame);
    CChildFrame* GetActiveChildFrame() const;
    CHarrisMatrixView* GetActiveView() const;
    CHarrisMatrixDoc* GetActiveDocument() const;
    std::vector<CChildFrame*> FramesOf(const CHarrisMatrixDoc* doc) const;
    std::vector<CChildFrame*> ChildFrames() const;
    void ActivateDocument(CHarrisMatrixDoc* doc);
    // Window titles with the document's name, window number and modified mark.
    void UpdateTitles();

    // ---- commands ----
    // The chain of targets asked for a command, most specific first.
    std::vector<CCmdTarget*> CommandRoute() const;
    // Fills `ui` from the first target that answers; a command nobody answers is disabled.
    bool UpdateCommandUI(CCmdUI& ui) const;
    // Runs an enabled command; false when it is disabled or nobody handles it.
    bool ExecuteCommand(int id);
    // Applies the enabling rules to the actions of a menu, or to the toolbar.
    void UpdateMenu(QMenu* menu);
    void UpdateToolBar();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

    // Takes back a toolbar hover frame and a status prompt that the mouse left long ago.
    void ClearStaleHover();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void BuildMenus(int menuId);
    void AddMenuItems(QMenu* menu, const std::vector<MenuDef>& items);
    void FillRecentFiles(QMenu* menu);
    void CreateToolBar();
    void CreateAccelerators();
    void ApplyUI(QAction* action, const CCmdUI& ui);
    void OnIdle();
    void SavePlacement();
    void FitLoneWindow();
    void ArrangeIcons();
    void OnSetFont();
    void OnFind();
    void OnSetColors();

    QMdiArea* m_pMdiArea = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CMainStatusBar* m_pStatusBar = nullptr;
    CFindFrame* m_pFindFrame = nullptr;
    QTimer* m_pIdleTimer = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<QAction*, QString> m_defaultTexts;
    QAction* m_pRecentMarker = nullptr;
    std::vector<QAction*> m_recentActions;
    int m_nMenuId = 0;
    Qt::WindowStates m_showState = Qt::WindowNoState;
    bool m_bPlacementSaved = false;
    QString m_strTitleBase;
};
