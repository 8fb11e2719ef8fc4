// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Cancel button that a long layout shows beside the status bar's progress. While the layout
// asks whether to stop, events are let through to that button (and Esc) only, so nothing else
// can touch the document the layout reads.
#include <QObject>

class QPushButton;
class CMainStatusBar;

class CProgressCancel : public QObject
{
public:
    explicit CProgressCancel(CMainStatusBar* statusBar);
    // Shows the button, handles the events waiting, and tells whether the user asked to stop.
    bool Poll();
    // Hides the button and forgets the request (the progress ended).
    void Reset();
    QPushButton* GetButton() const { return m_pButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainStatusBar* m_pStatusBar;
    QPushButton* m_pButton;
    bool m_bRequested = false;
};
