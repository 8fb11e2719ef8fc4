// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CQtUserServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

#include "app/CMainStatusBar.h"
#include "app/CProgressCancel.h"
#include "app/CommandIds.h"
#include "render/QtText.h"
#include "dialogs/CErrorDetailsDialog.h"
#include "document/HM_Error.h"
#include "platform/StringTable.h"

namespace {
// Answers the core's questions with Qt dialogs and passes its progress and status texts to the
// status bar. SetWindows supplies both windows; without a status bar the progress calls do nothing
// and no job can be cancelled. Dialogs that open during a wait cursor push an arrow onto Qt's
// stack of override cursors and pop it afterwards, which brings the wait cursor back, so pushes
// and pops must stay paired.
QString Caption() { return QtFromCp1252(HM_LoadString(AFX_IDS_APP_TITLE)); }
}  // namespace

// Both windows are kept as plain pointers, so this must be called again, with null if need be,
// before either of them is destroyed.
void CQtUserServices::SetWindows(QWidget* owner, CMainStatusBar* statusBar)
{
    m_pOwner = owner;
    if (statusBar != m_pStatusBar)
        m_pCancel = nullptr;  // the old one went with its status bar
    m_pStatusBar = statusBar;
}

int CQtUserServices::MessageBox(const std::string& text, unsigned type, unsigned)
{
    QMessageBox box(m_pOwner);
    box.setWindowTitle(Caption());
    box.setText(QtFromCp1252(text));
    // The second hex digit of type selects the icon and the lowest one the buttons. With the Win32
    // values, MB_ICONQUESTION | MB_YESNO is 0x24, giving 0x20 here and 0x4 in the switch below.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (type & 0xF) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        // Any button set not listed above also ends up with a lone Ok.
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // A wait cursor must not hide the arrow while the user answers.
    bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    int answer = box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    // Dismissing the box with Esc counts as Cancel if there is one, otherwise as No, and as Ok
    // when that is the only button.
    switch (answer) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return IDOK;
    }
}

// Returns the index of the chosen button. Callers must put the cautious answer last, because Enter
// and Esc both select it: with three buttons, Esc returns 2. An empty list gets Qt's own Ok button
// and returns -1.
int CQtUserServices::AskChoice(const std::string& text, const std::vector<std::string>& buttons, unsigned)
{
    QMessageBox box(m_pOwner);
    box.setWindowTitle(Caption());
    box.setText(QtFromCp1252(text));
    box.setIcon(QMessageBox::Warning);
    std::vector<QAbstractButton*> added;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size();
        added.push_back(box.addButton(QtFromCp1252(buttons[i]), last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // Enter takes the cautious answer as well: overwriting someone else's work needs a choice.
    if (!added.empty()) {
        // The cast holds because addButton with a text and a role creates a QPushButton.
        box.setDefaultButton(static_cast<QPushButton*>(added.back()));
        box.setEscapeButton(added.back());
    }
    bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    // The answer is looked up by pointer, since Qt may arrange the buttons on screen by role and
    // not in the order given.
    auto it = std::find(added.begin(), added.end(), box.clickedButton());
    return it == added.end() ? static_cast<int>(buttons.size()) - 1 : static_cast<int>(it - added.begin());
}

int CQtUserServices::ShowErrorDetails(const HM_Error& error)
{
    // A wait cursor must not hide the arrow while the user reads.
    bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    CErrorDetailsDialog dialog(&error, m_pOwner);
    dialog.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    // The result is the same however the dialog was closed.
    return IDCANCEL;
}

// Calls may nest, and each needs its own EndWaitCursor.
void CQtUserServices::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CQtUserServices::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

void CQtUserServices::BeginProgressText(const std::string& text)
{
    if (m_pStatusBar)
        m_pStatusBar->BeginProgressText(text);
}

void CQtUserServices::SetProgressPos(int pos)
{
    if (m_pStatusBar)
        m_pStatusBar->SetProgressPos(pos);
}

void CQtUserServices::EndProgress()
{
    if (m_pStatusBar)
        m_pStatusBar->EndProgress();
    // Otherwise the button would stay visible, and a request made during this job would stop the
    // next one at its first poll.
    if (m_pCancel)
        m_pCancel->Reset();
}

void CQtUserServices::ShowStatusText(const std::string& text)
{
    if (m_pStatusBar)
        m_pStatusBar->SetMessageText(QtFromCp1252(text));
}

// Poll processes waiting events, timers included, so other slots may run before this returns.
bool CQtUserServices::IsCancelRequested()
{
    if (!m_pStatusBar)
        return false;
    if (!m_pCancel)
        m_pCancel = new CProgressCancel(m_pStatusBar);
    return m_pCancel->Poll();
}
