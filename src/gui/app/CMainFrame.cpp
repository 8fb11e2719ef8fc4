#include "app/CMainFrame.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QProgressBar>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QToolTip>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/AppSettings.h"
#include "app/CChildFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CQtSettingsStore.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "app/MdiPlacement.h"
#include "app/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "settings/HM_FontDialog.h"
#include "view/CFindFrame.h"
#include "view/CHarrisMatrixView.h"

namespace {
QString S(unsigned id) { return QtFromCp1252(HM_LoadString(id)); }

const char* const kBarStateName = "Bars";
const char* const kStatusBarName = "StatusBar";

// Toolbar images, 18 × 17, drawn as vector images so that they stay sharp at any scale.
QString IconPath(int id) { return QString(":/toolbar/%1.svg").arg(id); }

CChildFrame* FrameOf(QMdiSubWindow* sub) { return sub ? qobject_cast<CChildFrame*>(sub->widget()) : nullptr; }

}  // namespace

CMainFrame::CMainFrame()
{
    // The images live in the static GUI library; this reference keeps them linked in.
    Q_INIT_RESOURCE(velmor);
    setObjectName(QString::number(IDR_MAINFRAME));
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame()
{
    // A frame that goes without being closed (a failed start) still leaves its placement.
    if (m_pStatusBar && CHarrisMatrixApp::Instance())
        SavePlacement();
    // The base class destroys the children after this class's members are gone; their signals
    // must not reach this object any more.
    if (m_pIdleTimer)
        m_pIdleTimer->stop();
    if (m_pMdiArea) {
        QObject::disconnect(m_pMdiArea, nullptr, this, nullptr);
        // Also windows already closed but not yet deleted: the area no longer lists them.
        for (QMdiSubWindow* sub : m_pMdiArea->findChildren<QMdiSubWindow*>()) {
            QObject::disconnect(sub, nullptr, this, nullptr);
            if (sub->widget())
                QObject::disconnect(sub->widget(), nullptr, this, nullptr);
        }
    }
}

bool CMainFrame::Create()
{
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        BuildMenus(m_pMdiArea->subWindowList().isEmpty() ? IDR_MAINFRAME : IDR_HARRISTYPE);
        UpdateTitles();
        UpdateToolBar();
    });

    CreateActions();
    CreateToolBar();
    m_pStatusBar = new CMainStatusBar(this);
    setStatusBar(m_pStatusBar);
    m_pStatusBar->SetMessageText(S(AFX_IDS_IDLEMESSAGE));
    CreateAccelerators();
    BuildMenus(IDR_MAINFRAME);

    // Placement of the last run; shown by ShowWithPlacement.
    HM_FramePlacement p = HM_LoadFramePlacement();
    setGeometry(QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)));
    CQtSettingsStore& store = CHarrisMatrixApp::Instance()->Settings();
    const std::string layout = HM_LoadString(IDS_SECTION_LAYOUT);
    // A first start has no placement yet: a good share of the screen rather than a small window.
    if (store.GetProfileString(layout, HM_LoadString(IDS_VALUE_FRAME_POS), "").empty())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(HM_FirstStartFrameRect(screen->availableGeometry()));
    if (p.bIconic)
        m_showState = p.bMaximized ? (Qt::WindowMinimized | Qt::WindowMaximized) : Qt::WindowMinimized;
    else if (p.bMaximized)
        m_showState = Qt::WindowMaximized;
    else
        m_showState = Qt::WindowNoState;

    QByteArray bars = store.GetProfileBinary(layout, kBarStateName);
    if (!bars.isEmpty())
        restoreState(bars);
    m_pStatusBar->setVisible(store.GetProfileInt(layout, kStatusBarName, 1) != 0);

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setInterval(250);
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnIdle);
    m_pIdleTimer->start();
    UpdateTitles();
    return true;
}

void CMainFrame::ShowWithPlacement()
{
    if (m_showState & Qt::WindowMinimized) {
        // Minimized without taking the focus; restoring brings back the stored state.
        setAttribute(Qt::WA_ShowWithoutActivating, true);
        setWindowState(m_showState);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
    } else if (m_showState & Qt::WindowMaximized) {
        showMaximized();
    } else {
        show();
    }
    FitLoneWindow();
    // A window manager may still resize the frame once it is shown.
    QTimer::singleShot(0, this, &CMainFrame::FitLoneWindow);
    UpdateToolBar();
}

// The only diagram window fills the client area, as long as nobody moved or resized it yet.
void CMainFrame::FitLoneWindow()
{
    QList<QMdiSubWindow*> subs = m_pMdiArea->subWindowList();
    if (subs.size() != 1 || subs[0]->isMaximized() || subs[0]->isMinimized())
        return;
    if (subs[0]->property("placedByUser").toBool())
        return;
    subs[0]->setGeometry(QRect(QPoint(0, 0), m_pMdiArea->viewport()->size()));
}

QAction* CMainFrame::Action(int id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateActions()
{
    for (int id : HM_AllCommandIds()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::number(id));
        action->setData(id);
        // The command's string: the status-bar prompt, then after "\n" the tooltip.
        QStringList parts = S(static_cast<unsigned>(id)).split('\n');
        action->setStatusTip(parts.value(0));
        action->setWhatsThis(parts.value(0));
        if (parts.size() > 1)
            action->setToolTip(parts.value(1));
        action->setIconVisibleInMenu(false);
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        m_actions[id] = action;
    }
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName(QString::number(IDR_MAINFRAME));
    m_pToolBar->setWindowTitle(QStringLiteral("Toolbar"));
    m_pToolBar->setIconSize(QSize(18, 17));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : HM_ToolbarButtons()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions[id];
        action->setIcon(QIcon(IconPath(id)));
        m_pToolBar->addAction(action);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
}

void CMainFrame::CreateAccelerators()
{
    for (const AccelDef& a : HM_Accelerators()) {
        auto* shortcut = new QShortcut(QKeySequence(a.key), this);
        shortcut->setContext(Qt::WindowShortcut);
        int id = a.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
    }
}

void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuDef>& items)
{
    for (const MenuDef& item : items) {
        if (item.id == 0) {
            menu->addSeparator();
        } else if (item.id < 0) {
            QMenu* sub = menu->addMenu(QString::fromLatin1(item.text));
            AddMenuItems(sub, item.items);
            connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateMenu(sub); });
        } else if (item.id == kRecentFilesSlot) {
            m_pRecentMarker = menu->addSeparator();
            m_pRecentMarker->setVisible(false);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentFiles(menu); });
        } else {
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
    m_recentActions.clear();
    m_pRecentMarker = nullptr;
    QMenuBar* bar = menuBar();
    for (QAction* a : bar->actions())
        if (QMenu* m = a->menu())
            m->deleteLater();
    bar->clear();
    const std::vector<MenuDef>& def = menuId == IDR_HARRISTYPE ? HM_DiagramMenu() : HM_MainMenu();
    for (const MenuDef& top : def) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(top.text));
        menu->setObjectName(QString::fromLatin1(top.text).remove('&'));
        AddMenuItems(menu, top.items);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // A diagram's tooltip would cover the menu.
            QToolTip::hideText();
            UpdateMenu(menu);
        });
        if (QString::fromLatin1(top.text) == "&Window") {
            // The open diagram windows follow the four commands.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                for (QAction* a : menu->actions())
                    if (a->property("windowEntry").toBool())
                        delete a;
                QList<QMdiSubWindow*> subs = m_pMdiArea->subWindowList();
                if (subs.isEmpty())
                    return;
                menu->addSeparator()->setProperty("windowEntry", true);
                for (int i = 0; i < subs.size(); ++i) {
                    QMdiSubWindow* sub = subs[i];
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
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    if (files.isEmpty()) {
        auto* a = new QAction(QStringLiteral("Recent File"), menu);
        a->setEnabled(false);
        menu->insertAction(before, a);
        m_recentActions.push_back(a);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        QString shown = files[i];
        if (shown.size() > 40)
            shown = QStringLiteral("...") + QDir::separator() + QFileInfo(shown).fileName();
        auto* a = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), menu);
        a->setObjectName(QString::number(ID_FILE_MRU_FILE1 + i));
        a->setStatusTip(S(ID_FILE_MRU_FILE1));
        int id = ID_FILE_MRU_FILE1 + i;
        connect(a, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        menu->insertAction(before, a);
        m_recentActions.push_back(a);
    }
}

// ---- command routing ----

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
    route.push_back(const_cast<CMainFrame*>(this));
    if (app)
        route.push_back(app);
    return route;
}

bool CMainFrame::UpdateCommandUI(CCmdUI& ui) const
{
    for (CCmdTarget* target : CommandRoute())
        if (target->OnUpdateCommand(ui.m_nID, ui))
            return true;
    ui.Enable(false);
    return false;
}

bool CMainFrame::ExecuteCommand(int id)
{
    CCmdUI ui(id);
    if (!UpdateCommandUI(ui) || !ui.m_bEnabled) {
        UpdateToolBar();
        return false;
    }
    bool handled = false;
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
    if (ui.m_bCheckSet || action->isCheckable()) {
        action->setCheckable(true);
        action->setChecked(ui.m_nCheck != 0);
    }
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
        CCmdUI ui(action->data().toInt());
        UpdateCommandUI(ui);
        ApplyUI(action, ui);
    }
}

void CMainFrame::OnIdle()
{
    UpdateTitles();
    ClearStaleHover();
    if (m_pToolBar && m_pToolBar->isVisible())
        UpdateToolBar();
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
    case ID_WINDOW_NEW:
        if (CHarrisMatrixDoc* doc = GetActiveDocument())
            CreateChildFrame(doc);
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
        return false;
    }
}

void CMainFrame::OnSetFont()
{
    HM_AppContext& app = HM_GetApp();
    HM_FontDialog dialog(app.m_diagramFont, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    app.m_diagramFont = dialog.GetLogFont();
    HM_Hint hint;
    hint.m_nHintFlags = 0x80;
    CHarrisMatrixApp::Instance()->UpdateAllDiagrams(&hint);
}

void CMainFrame::OnFind()
{
    if (!m_pFindFrame)
        m_pFindFrame = new CFindFrame(this, [this] { return GetActiveView(); });
    if (!m_pFindFrame->isVisible())
        m_pFindFrame->show();
}

// Minimized diagram windows go in a row along the bottom of the client area.
void CMainFrame::ArrangeIcons()
{
    int x = 0;
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList())
        if (sub->isMinimized()) {
            QSize size = sub->size();
            sub->move(x, m_pMdiArea->viewport()->height() - size.height());
            x += size.width();
        }
}

// ---- diagram windows ----

CChildFrame* CMainFrame::CreateChildFrame(CHarrisMatrixDoc* doc)
{
    auto* frame = new CChildFrame(doc);
    QMdiSubWindow* sub = m_pMdiArea->addSubWindow(frame);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setMinimumSize(120, 90);
    connect(frame, &CChildFrame::activeViewChanged, this, [this] { UpdateToolBar(); });
    connect(sub, &QObject::destroyed, this, [this, doc] {
        if (CHarrisMatrixApp* app = CHarrisMatrixApp::Instance())
            app->OnFrameDestroyed(doc);
        const bool none = m_pMdiArea->subWindowList().isEmpty();
        BuildMenus(none ? IDR_MAINFRAME : IDR_HARRISTYPE);
        UpdateTitles();
        // No diagram is left to have a level or position under the mouse.
        if (none && m_pStatusBar)
            m_pStatusBar->ClearLevelPosition();
    });
    // The next place of a cascade, wholly inside the client area; the only window fills it.
    const int others = static_cast<int>(m_pMdiArea->subWindowList().size()) - 1;
    QSize area = m_pMdiArea->viewport()->size();
    if (area.width() < 200 || area.height() < 150)
        area = QSize(600, 420);
    sub->setGeometry(HM_CascadeRect(area, others, others + 1, HM_CascadeOffset(m_pMdiArea)));
    sub->show();
    sub->installEventFilter(this);
    m_pMdiArea->setActiveSubWindow(sub);
    BuildMenus(IDR_HARRISTYPE);
    UpdateTitles();
    if (CHarrisMatrixView* view = frame->GetActiveView())
        view->setFocus();
    return frame;
}

void CMainFrame::CloseChildFrame(CChildFrame* frame)
{
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList())
        if (sub->widget() == frame)
            sub->close();
}

CChildFrame* CMainFrame::GetActiveChildFrame() const
{
    // The current window stays current while a dialog has the focus.
    return m_pMdiArea ? FrameOf(m_pMdiArea->currentSubWindow()) : nullptr;
}

CHarrisMatrixView* CMainFrame::GetActiveView() const
{
    CChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

CHarrisMatrixDoc* CMainFrame::GetActiveDocument() const
{
    CChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetDocument() : nullptr;
}

std::vector<CChildFrame*> CMainFrame::ChildFrames() const
{
    std::vector<CChildFrame*> frames;
    if (m_pMdiArea)
        for (QMdiSubWindow* sub : m_pMdiArea->subWindowList())
            if (CChildFrame* f = FrameOf(sub))
                frames.push_back(f);
    return frames;
}

std::vector<CChildFrame*> CMainFrame::FramesOf(const CHarrisMatrixDoc* doc) const
{
    std::vector<CChildFrame*> frames;
    for (CChildFrame* f : ChildFrames())
        if (f->GetDocument() == doc)
            frames.push_back(f);
    return frames;
}

void CMainFrame::ActivateDocument(CHarrisMatrixDoc* doc)
{
    for (QMdiSubWindow* sub : m_pMdiArea->subWindowList())
        if (CChildFrame* f = FrameOf(sub); f && f->GetDocument() == doc) {
            m_pMdiArea->setActiveSubWindow(sub);
            return;
        }
}

void CMainFrame::UpdateTitles()
{
    if (!m_pMdiArea)
        return;
    std::map<const CHarrisMatrixDoc*, int> counts, numbers;
    QList<QMdiSubWindow*> subs = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs)
        if (CChildFrame* f = FrameOf(sub))
            ++counts[f->GetDocument()];
    for (QMdiSubWindow* sub : subs) {
        CChildFrame* f = FrameOf(sub);
        if (!f)
            continue;
        CHarrisMatrixDoc* doc = f->GetDocument();
        QString title = QtFromCp1252(doc->GetTitle());
        // Several windows of one document are numbered.
        if (counts[doc] > 1)
            title += QString(":%1").arg(++numbers[doc]);
        title += "[*]";
        if (sub->windowTitle() != title)
            sub->setWindowTitle(title);
        sub->setWindowModified(doc->IsModified());
    }
    QString main = S(AFX_IDS_APP_TITLE);
    // A maximised diagram window adds its own title to the main title ("Velmor - [name]");
    // naming the document here as well would show it twice.
    QMdiSubWindow* active = m_pMdiArea->currentSubWindow();
    if (CChildFrame* f = GetActiveChildFrame(); f && !(active && active->isMaximized()))
        main += " - " + QtFromCp1252(f->GetDocument()->GetTitle()) + (f->GetDocument()->IsModified() ? " *" : "");
    if (m_strTitleBase != main || !windowTitle().startsWith(main)) {
        m_strTitleBase = main;
        setWindowTitle(main);
    }
}

// A toolbar button keeps its hover frame, and the status bar its prompt, when the mouse left the
// button while something else held it (the What's This mode, a popup): both are taken back once
// the mouse is no longer there.
void CMainFrame::ClearStaleHover()
{
    if (!m_pToolBar || QApplication::activePopupWidget() || QApplication::mouseButtons() != Qt::NoButton)
        return;
    const QPoint cursor = QCursor::pos();
    QAction* under = nullptr;
    for (QToolButton* button : m_pToolBar->findChildren<QToolButton*>()) {
        const bool inside = button->isVisible() && button->rect().contains(button->mapFromGlobal(cursor));
        if (inside)
            under = button->defaultAction();
        else if (button->testAttribute(Qt::WA_UnderMouse)) {
            button->setAttribute(Qt::WA_UnderMouse, false);
            button->update();
        }
    }
    if (!m_pStatusBar || m_pStatusBar->GetProgressCtrl()->isVisible())
        return;
    const QString message = m_pStatusBar->GetMessageText();
    if (message.isEmpty() || (under && under->statusTip() == message))
        return;
    for (const auto& [id, action] : m_actions)
        if (action->statusTip() == message) {
            m_pStatusBar->SetMessageText(S(AFX_IDS_IDLEMESSAGE));
            return;
        }
}

// ---- events ----

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A diagram window the user moved or resized keeps its place when the frame changes size.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched->isWidgetType()) {
        auto* sub = static_cast<QMdiSubWindow*>(watched);
        if (sub->isVisible() && (QApplication::mouseButtons() & Qt::LeftButton))
            sub->setProperty("placedByUser", true);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::LeaveWhatsThisMode)
        QTimer::singleShot(0, this, &CMainFrame::ClearStaleHover);
    if (event->type() == QEvent::StatusTip) {
        // Prompts go to the message pane; with none the pane shows the idle message.
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (m_pStatusBar && !m_pStatusBar->GetProgressCtrl()->isVisible())
            m_pStatusBar->SetMessageText(tip.isEmpty() ? S(AFX_IDS_IDLEMESSAGE) : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::SavePlacement()
{
    if (m_bPlacementSaved)
        return;
    m_bPlacementSaved = true;
    QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    HM_FramePlacement p;
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) {
        p.bIconic = true;
        p.bMaximized = (state & Qt::WindowMaximized) != 0;
    } else {
        p.bIconic = false;
        p.bMaximized = (state & Qt::WindowMaximized) != 0;
    }
    HM_SaveFramePlacement(p);
    CQtSettingsStore& store = CHarrisMatrixApp::Instance()->Settings();
    const std::string layout = HM_LoadString(IDS_SECTION_LAYOUT);
    store.WriteProfileBinary(layout, kBarStateName, saveState());
    store.WriteProfileInt(layout, kStatusBarName, m_pStatusBar->isVisible() ? 1 : 0);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
    if (app && !app->SaveAllModified()) {
        event->ignore();
        return;
    }
    SavePlacement();
    m_pIdleTimer->stop();
    m_pMdiArea->closeAllSubWindows();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    activateWindow();
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            CHarrisMatrixApp::Instance()->OpenDocumentFile(url.toLocalFile());
    event->acceptProposedAction();
}
