// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's status bar: the message pane, the level/position pane, the three lock-key
// indicators and a clock, plus the progress control that the import and the exports show beside
// their message.
#include <QStatusBar>
#include <string>

#include "platform/UserServices.h"

class QLabel;
class QProgressBar;
class QTimer;

class CMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kProgressId = 10001;
    static constexpr int kProgressWidth = 150;
    static constexpr int kProgressRange = IUserServices::kProgressRange;

    explicit CMainStatusBar(QWidget* parent = nullptr);

    // Pane by its id (0 is the message pane); null for an unknown id.
    QLabel* GetPane(int id) const;
    // The ids of the six panes, in order.
    static const int* PaneIds();
    static constexpr int kPaneCount = 6;

    void SetMessageText(const QString& text);
    QString GetMessageText() const;

    void BeginProgress(unsigned stringId);
    // Windows-1252 text.
    void BeginProgressText(const std::string& text);
    void SetProgressPos(int pos);
    void EndProgress();
    QProgressBar* GetProgressCtrl() const { return m_progress; }

    void ShowLevelPosition(unsigned long level, unsigned long position);
    // Empties the level/position pane (no diagram open).
    void ClearLevelPosition();

    bool IsClockShowingTime() const { return m_bClockTime; }
    // One tick of the clock timer: the time or the date, by the clock mode.
    void OnClockTick();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* AddPane(int id, const char* sizingText, bool stretch);

    QLabel* m_panes[kPaneCount] = {};
    QProgressBar* m_progress;
    QTimer* m_clock;
    bool m_bClockTime = true;
};
