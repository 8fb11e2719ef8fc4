// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CExDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>

// Gives derived dialogs a one-time initialisation, timers under their own ids and context help.
// The first show event runs EnsureInitialized, which assigns help ids to the controls, calls
// OnInitDialog and then prepares the controls for help, all before Qt handles the event. m_timers
// maps a dialog's timer ids to Qt's, and timerEvent maps them back to call OnTimer.
CExDialog::CExDialog(unsigned templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId)
{
    // The window's own help id, as the platform numbers dialog templates.
    m_nHelpId = templateId ? 0x20000u + templateId : 0;
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

CExDialog::CExDialog(const QString& templateName, QWidget* parent) : QDialog(parent), m_strTemplateName(templateName)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
}

CExDialog::~CExDialog()
{
    for (int qtId : std::as_const(m_timers))
        killTimer(qtId);
}

void CExDialog::EnsureInitialized()
{
    if (m_bInitialized)
        return;
    // Set before OnInitDialog runs, so a nested call returns at once; showing the dialog again
    // after hiding it does not fill it twice.
    m_bInitialized = true;
    // The ids the template gives its controls, unless the dialog's code stored its own.
    for (QWidget* control : CContextHelp::Controls(this))
        if (!CContextHelp::HasStoredContextId(control))
            CContextHelp::SetStoredContextId(
                control, m_nTemplateId ? CContextHelp::TemplateContextId(m_nTemplateId, CContextHelp::ControlId(control)) : 0);
    OnInitDialog();
    CContextHelp::PrepareControls(*this);
}

uint32_t CExDialog::HelpKeyContextId(QWidget* control) const { return CContextHelp::StoredContextId(control); }

uint32_t CExDialog::WhatsThisContextId(QWidget* control) const { return CContextHelp::StoredContextId(control); }

int CExDialog::SetTimer(int id, int milliseconds)
{
    // An id has one timer at most. Without this, starting it again would overwrite the entry and
    // leave the old Qt timer running with no way to stop it by id.
    KillTimer(id);
    const int qtId = startTimer(milliseconds);
    if (!qtId)
        return 0;
    m_timers.insert(id, qtId);
    return id;
}

void CExDialog::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    killTimer(it.value());
    m_timers.erase(it);
}

void CExDialog::CenterWindow()
{
    // A size the dialog chose itself stays; otherwise it takes the size its layout asks for.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    QRect area;
    if (QWidget* owner = parentWidget())
        area = owner->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // An area centred on (500, 400) and a 320 by 200 dialog, whose own centre is (159, 99), give
    // the position (341, 301).
    if (area.isValid())
        move(area.center() - rect().center());
}

bool CExDialog::event(QEvent* event)
{
    // Context help sees each event first; what it handles does not reach QDialog.
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QDialog::event(event);
}

void CExDialog::showEvent(QShowEvent* event)
{
    EnsureInitialized();
    QDialog::showEvent(event);
}

void CExDialog::timerEvent(QTimerEvent* event)
{
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        if (it.value() == event->timerId()) {
            OnTimer(it.key());
            // Leaves at once because OnTimer may call KillTimer or SetTimer, after which the
            // iterator can no longer be used.
            return;
        }
    QDialog::timerEvent(event);
}
