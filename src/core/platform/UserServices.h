// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the core asks of the person at the screen: message boxes, the error details dialog, the
// wait cursor and the status bar's progress. The desktop program implements it with widgets; the
// default implementation answers without a display (and tests install a recording one).
#include <string>
#include <vector>

class HM_Error;

// Message box styles and answers, numerically as the platform's.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class IUserServices {
public:
    virtual ~IUserServices() = default;
    // Shows a message box; returns the button chosen (IDOK, IDYES, …).
    virtual int MessageBox(const std::string& text, unsigned type, unsigned helpId) = 0;
    // A question answered by one of the given buttons, the last of which cancels (also what
    // closing the box answers); returns the index of the button chosen. Without a display the
    // cautious last one.
    virtual int AskChoice(const std::string& text, const std::vector<std::string>& buttons, unsigned helpId);
    // The error details dialog for cycles and problem lists; returns its result.
    virtual int ShowErrorDetails(const HM_Error& error) = 0;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // Status-bar progress: a text with a control of range 0 … kProgressRange, stepped by the
    // caller.
    static constexpr int kProgressRange = 50;
    virtual void BeginProgressText(const std::string& text) {}
    virtual void SetProgressPos(int pos) {}
    virtual void EndProgress() {}
    void BeginProgress(unsigned stringId);
    // Whether the user asked to stop the work the progress display shows (long layouts ask).
    virtual bool IsCancelRequested() { return false; }
    // A line for the status bar's message pane (how many are selected, what can be undone).
    virtual void ShowStatusText(const std::string& text) {}
};

// Headless answers: message texts go to standard error, questions get their default answer.
class CConsoleUserServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned type, unsigned helpId) override;
    int ShowErrorDetails(const HM_Error& error) override;
};

IUserServices& HM_GetUserServices();
void HM_SetUserServices(IUserServices* services);  // null restores the console implementation

// Wait cursor for the extent of a scope.
class CWaitCursor {
public:
    CWaitCursor() { HM_GetUserServices().BeginWaitCursor(); }
    ~CWaitCursor() { HM_GetUserServices().EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
