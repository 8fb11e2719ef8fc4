// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One diagram window: a child of the main frame's client area showing one document in a dynamic
// splitter of up to 2 × 2 panes, each pane a view of the same document. Dragging a splitter bar
// out of the right or bottom edge opens a pane; dragging a pane below 10 × 10 pixels closes it.
#include <QPointer>
#include <QWidget>

#include "app/CommandTarget.h"

class QSplitter;
class CHarrisMatrixDoc;
class CHarrisMatrixView;

class CChildFrame : public QWidget, public CCmdTarget {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 2;
    static constexpr int kMaxCols = 2;
    static constexpr int kMinPane = 10;

    CChildFrame(CHarrisMatrixDoc* doc, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CHarrisMatrixDoc* GetDocument() const { return m_pDoc; }
    // The pane that had the focus last (the first pane when none had it yet).
    CHarrisMatrixView* GetActiveView() const;
    CHarrisMatrixView* GetPane(int row, int col) const { return m_panes[row][col]; }
    int GetRowCount() const;
    int GetColumnCount() const;
    // Shows `rows` × `cols` panes (1 or 2 each), splitting the space evenly.
    void SetSplit(int rows, int cols);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

signals:
    void activeViewChanged(CChildFrame* frame);
    // What the panes report, passed on for the main frame.
    void levelPositionChanged(unsigned long level, unsigned long position);
    void commandRequested(int id, CCmdRouteAnswer* answer);
    void commandStateRequested(CCmdUI* ui, CCmdRouteAnswer* answer);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SyncPanes();
    void OnFocusChanged(QWidget* old, QWidget* now);
    void ActivateNextPane(int step);

    CHarrisMatrixDoc* m_pDoc;
    QSplitter* m_rows;
    QSplitter* m_cols[kMaxRows];
    QWidget* m_cells[kMaxRows][kMaxCols];
    CHarrisMatrixView* m_panes[kMaxRows][kMaxCols] = {};
    QPointer<QWidget> m_activeView;
    bool m_bSyncing = false;
};
