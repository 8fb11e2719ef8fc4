// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CChildFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixView.h"

// Shows one document in a grid of up to 2 × 2 panes, built as a vertical splitter that holds
// horizontal ones. The cells are made once, here, while the views in them come and go: after a
// splitter is dragged or SetSplit changes the sizes, SyncPanes compares the sizes with m_panes and
// creates or deletes views to match. m_activeView follows the keyboard focus and decides which
// pane GetActiveView returns. What the views signal is passed on as signals of the frame.
CChildFrame::CChildFrame(CHarrisMatrixDoc* doc, QWidget* parent) : QWidget(parent), m_pDoc(doc)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Rows hold columns; the column splitters are kept in step so that the panes form a grid.
    m_rows = new QSplitter(Qt::Vertical, this);
    m_rows->setChildrenCollapsible(true);
    m_rows->setHandleWidth(6);
    layout->addWidget(m_rows);
    for (int r = 0; r < kMaxRows; ++r) {
        m_cols[r] = new QSplitter(Qt::Horizontal, m_rows);
        m_cols[r]->setChildrenCollapsible(true);
        m_cols[r]->setHandleWidth(6);
        m_rows->addWidget(m_cols[r]);
        for (int c = 0; c < kMaxCols; ++c) {
            QWidget* cell = new QWidget(m_cols[r]);
            auto* cellLayout = new QVBoxLayout(cell);
            cellLayout->setContentsMargins(0, 0, 0, 0);
            // A collapsible splitter can still shrink the cell past this minimum to 0, and
            // SyncPanes takes 0 as closed.
            cell->setMinimumSize(kMinPane, kMinPane);
            m_cols[r]->addWidget(cell);
            m_cells[r][c] = cell;
        }
        // The dragged row's widths are copied to the other row before SyncPanes runs, because
        // SyncPanes reads the columns from row 0 alone.
        connect(m_cols[r], &QSplitter::splitterMoved, this, [this, r](int, int) {
            if (m_bSyncing)
                return;
            m_bSyncing = true;
            QList<int> sizes = m_cols[r]->sizes();
            for (int o = 0; o < kMaxRows; ++o)
                if (o != r)
                    m_cols[o]->setSizes(sizes);
            m_bSyncing = false;
            SyncPanes();
        });
    }
    connect(m_rows, &QSplitter::splitterMoved, this, [this](int, int) { SyncPanes(); });
    // This signal covers the whole application, so the handler must sort out focus changes outside
    // this frame.
    connect(qApp, &QApplication::focusChanged, this, &CChildFrame::OnFocusChanged);
    // Needs all splitters and cells in place; it creates the first view.
    SetSplit(1, 1);
}

CChildFrame::~CChildFrame()
{
    // Cut first: deleting a view can move the focus, and the splitters outlive this class's
    // members, so late signals would reach a half-destroyed frame.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    QObject::disconnect(m_rows, nullptr, this, nullptr);
    for (QSplitter* s : m_cols)
        QObject::disconnect(s, nullptr, this, nullptr);
    // Views detach from the document as they go; the document outlives its frames.
    for (auto& row : m_panes)
        for (CHarrisMatrixView*& view : row) {
            delete view;
            view = nullptr;
        }
}

void CChildFrame::SetSplit(int rows, int cols)
{
    // Out-of-range requests are brought into range: 3 × 0 becomes 2 × 1.
    rows = std::clamp(rows, 1, kMaxRows);
    cols = std::clamp(cols, 1, kMaxCols);
    m_bSyncing = true;
    const int big = 1000;
    // The sizes act as proportions, not pixels: two equal values halve the space, and a 0
    // collapses the second part.
    m_rows->setSizes(rows == 2 ? QList<int>{big, big} : QList<int>{big, 0});
    for (QSplitter* s : m_cols)
        s->setSizes(cols == 2 ? QList<int>{big, big} : QList<int>{big, 0});
    m_bSyncing = false;
    // QSplitter::setSizes does not emit splitterMoved, so the views must be matched to the new
    // sizes here.
    SyncPanes();
}

int CChildFrame::GetRowCount() const
{
    int n = 0;
    for (int size : m_rows->sizes())
        n += size > 0 ? 1 : 0;
    // Sizes {300, 300} count as 2 and {600, 0} as 1; {0, 0}, before the first layout, also gives
    // 1.
    return std::max(n, 1);
}

int CChildFrame::GetColumnCount() const
{
    int n = 0;
    for (int size : m_cols[0]->sizes())
        n += size > 0 ? 1 : 0;
    return std::max(n, 1);
}

// Creates a view for every pane that became visible and removes the views of collapsed panes.
void CChildFrame::SyncPanes()
{
    QList<int> rowSizes = m_rows->sizes();
    QList<int> colSizes = m_cols[0]->sizes();
    // Before the first layout every size may still be 0; the first pane always exists.
    bool anyRow = rowSizes[0] > 0 || rowSizes[1] > 0;
    bool anyCol = colSizes[0] > 0 || colSizes[1] > 0;
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxCols; ++c) {
            bool rowOpen = anyRow ? rowSizes[r] > 0 : r == 0;
            bool colOpen = anyCol ? colSizes[c] > 0 : c == 0;
            // A reference into m_panes, so that the assignments below update the grid itself.
            CHarrisMatrixView*& view = m_panes[r][c];
            if (rowOpen && colOpen && !view) {
                view = new CHarrisMatrixView(m_cells[r][c], m_pDoc);
                m_cells[r][c]->layout()->addWidget(view);
                connect(view, &CHarrisMatrixView::levelPositionChanged, this, &CChildFrame::levelPositionChanged);
                connect(view, &CHarrisMatrixView::commandRequested, this, &CChildFrame::commandRequested);
                connect(view, &CHarrisMatrixView::commandStateRequested, this, &CChildFrame::commandStateRequested);
                // A new pane has nothing under the mouse yet.
                emit levelPositionChanged(0, 0);
            } else if (!(rowOpen && colOpen) && view) {
                // Cleared before the delete, since a QPointer becomes null only late in the
                // object's destruction.
                if (m_activeView == view)
                    m_activeView = nullptr;
                delete view;
                view = nullptr;
            }
        }
    // Also true until a pane first gets the focus; GetActiveView then falls back to the first open
    // pane.
    if (!m_activeView)
        emit activeViewChanged(this);
}

CHarrisMatrixView* CChildFrame::GetActiveView() const
{
    // The pointer is held as a plain QWidget; finding it among the panes gives it back its view
    // type.
    if (m_activeView)
        for (auto& row : m_panes)
            for (CHarrisMatrixView* view : row)
                if (view && view == m_activeView)
                    return view;
    for (auto& row : m_panes)
        for (CHarrisMatrixView* view : row)
            if (view)
                return view;
    return nullptr;
}

void CChildFrame::OnFocusChanged(QWidget*, QWidget* now)
{
    // Climbs from the focused widget to the view around it. With no focus widget, or one outside
    // the panes, the last active view stays.
    for (QWidget* w = now; w; w = w->parentWidget())
        for (auto& row : m_panes)
            for (CHarrisMatrixView* view : row)
                if (view && view == w) {
                    if (m_activeView != view) {
                        m_activeView = view;
                        emit activeViewChanged(this);
                    }
                    return;
                }
}

void CChildFrame::ActivateNextPane(int step)
{
    std::vector<CHarrisMatrixView*> open;
    for (auto& row : m_panes)
        for (CHarrisMatrixView* view : row)
            if (view)
                open.push_back(view);
    if (open.size() < 2)
        return;
    auto it = std::find(open.begin(), open.end(), GetActiveView());
    int i = it == open.end() ? 0 : static_cast<int>(it - open.begin());
    int n = static_cast<int>(open.size());
    // C++ keeps the sign in %, hence the second round: from pane 0 of 4 with step -1, -1 % 4 is
    // -1, plus 4 is 3, the last pane.
    CHarrisMatrixView* next = open[static_cast<std::size_t>(((i + step) % n + n) % n)];
    // Set before setFocus, so that OnFocusChanged finds nothing new and the change is announced
    // once, below.
    m_activeView = next;
    next->setFocus(Qt::OtherFocusReason);
    emit activeViewChanged(this);
}

bool CChildFrame::OnCommand(int id)
{
    switch (id) {
    case ID_NEXT_PANE:
        ActivateNextPane(1);
        return true;
    case ID_PREV_PANE:
        ActivateNextPane(-1);
        return true;
    default:
        return false;
    }
}

bool CChildFrame::OnUpdateCommand(int id, CCmdUI& ui)
{
    if (id != ID_NEXT_PANE && id != ID_PREV_PANE)
        return false;
    // Matches ActivateNextPane, which does nothing with fewer than two open panes.
    ui.Enable(GetRowCount() * GetColumnCount() > 1);
    return true;
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The application may veto the close; without an application object the frame just closes.
    if (CHarrisMatrixApp* app = CHarrisMatrixApp::Instance(); app && !app->CanCloseFrame(this))
        event->ignore();
    else
        event->accept();
}
