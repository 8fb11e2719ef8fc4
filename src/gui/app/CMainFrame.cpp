// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainFrame.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QToolButton>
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
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "settings/CColorsDialog.h"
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

void CMainFrame::OnIdle()
{
    UpdateTitles();
    ClearStaleHover();
    if (m_pToolBar && m_pToolBar->isVisible())
        UpdateToolBar();
}

void CMainFrame::OnSetFont()
{
    HM_AppContext& app = HM_GetApp();
    HM_FontDialog dialog(app.m_diagramFont, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    app.m_diagramFont = dialog.GetLogFont();
    HM_Hint hint;
    hint.m_nHintFlags = HINT_FONT_CHANGED;
    CHarrisMatrixApp::Instance()->UpdateAllDiagrams(&hint);
}

void CMainFrame::OnSetColors()
{
    HM_AppContext& app = HM_GetApp();
    CColorsDialog dialog(this);
    dialog.SetColors(app.m_diagramColors);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CWaitCursor wait;
    std::copy(dialog.GetColors(), dialog.GetColors() + HMCLR_COUNT, app.m_diagramColors);
    HM_Hint hint(HINT_COLORS_CHANGED | HINT_REDRAW, 0, 0);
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
    connect(frame, &CChildFrame::levelPositionChanged, this, [this](unsigned long level, unsigned long position) {
        if (m_pStatusBar)
            m_pStatusBar->ShowLevelPosition(level, position);
    });
    connect(frame, &CChildFrame::commandRequested, this, [this](int id, CCmdRouteAnswer* answer) {
        answer->routed = true;
        answer->result = ExecuteCommand(id);
    });
    connect(frame, &CChildFrame::commandStateRequested, this, [this](CCmdUI* ui, CCmdRouteAnswer* answer) {
        answer->routed = true;
        answer->result = UpdateCommandUI(*ui);
    });
    // The new window's first pane was made before anyone listened.
    if (m_pStatusBar)
        m_pStatusBar->ShowLevelPosition(0, 0);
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
    const Qt::WindowStates state = windowState();
    p.bIconic = (state & Qt::WindowMinimized) != 0;
    p.bMaximized = (state & Qt::WindowMaximized) != 0;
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
