// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the core asks of the user, answered with widgets: message boxes, the error details, the
// wait cursor and the status bar's progress.
#include "platform/UserServices.h"

class QWidget;
class CMainStatusBar;
class CProgressCancel;

class CQtUserServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    int AskChoice(const std::string& text, const std::vector<std::string>& buttons, unsigned helpId) override;
    int ShowErrorDetails(const HM_Error& error) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void BeginProgressText(const std::string& text) override;
    void SetProgressPos(int pos) override;
    void EndProgress() override;
    bool IsCancelRequested() override;
    void ShowStatusText(const std::string& text) override;

    // The window that message boxes belong to, and the status bar that shows the progress.
    void SetWindows(QWidget* owner, CMainStatusBar* statusBar);

private:
    QWidget* m_pOwner = nullptr;
    CMainStatusBar* m_pStatusBar = nullptr;
    CProgressCancel* m_pCancel = nullptr;  // made on the first request, owned by the status bar
};
