// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the modal dialogs with context help (the editing dialogs, the error details, colours).
//
// Usage: derive, build the controls in the constructor and name each control by its control id
// (CContextHelp::SetControlId, or the helper Control()), then fill them in OnInitDialog, which runs
// once before the dialog is first shown. Every control gets a context help id when the dialog is
// initialised: the one stored on it by the dialog's code (CContextHelp::SetStoredContextId, also 0
// for "none"), otherwise, for a dialog made from a template id t, ((t OR 0x8000) << 16) OR c; a
// dialog made by template name leaves such controls at 0. The help texts for these ids belong in
// :/help/contexthelp.txt.
//
// The help requests it answers: F1 (and the caption's help button) on the control with the focus,
// a right-click on a control ("What's This?" menu), Shift+F1 help mode and a click on a control in
// that mode (answered only when the dialog has a help id of its own, 0x20000 + t for a template
// id). Edit controls keep their own right-click menu, extended by "What's This?".
//
// It also stands in for the platform's numbered timers: SetTimer(id, ms) / KillTimer(id) and the
// OnTimer(id) handler; SetTimer answers 0 when no timer could be made.
#include <QDialog>
#include <QHash>
#include <cstdint>

#include "dialogs/ContextHelp.h"

class CExDialog : public QDialog, public CContextHelpHost {
public:
    CExDialog(unsigned templateId, QWidget* parent);
    CExDialog(const QString& templateName, QWidget* parent);
    ~CExDialog() override;

    unsigned GetTemplateId() const { return m_nTemplateId; }
    const QString& GetTemplateName() const { return m_strTemplateName; }
    // Runs the initialisation now if it has not run yet (it runs by itself before the first show).
    void EnsureInitialized();
    bool IsInitialized() const { return m_bInitialized; }
    // The dialog's control with the given id, null when none.
    template <class T = QWidget>
    T* GetDlgItem(int id) const
    {
        return findChild<T*>(QString::number(id));
    }

    // CContextHelpHost
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return true; }

    // Numbered timers: SetTimer returns the id, or 0 when no timer could be made.
    virtual int SetTimer(int id, int milliseconds);
    void KillTimer(int id);

protected:
    // Fills the controls; runs once, before the first show. Return value as the platform's
    // (false when the dialog set the focus itself).
    virtual bool OnInitDialog() { return true; }
    virtual void OnTimer(int id) { (void)id; }
    // Names a new control by its id; returns it.
    template <class T>
    T* Control(T* widget, int id)
    {
        CContextHelp::SetControlId(widget, id);
        return widget;
    }
    // Centres the dialog on its parent window (or the screen).
    void CenterWindow();

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    unsigned m_nTemplateId = 0;
    QString m_strTemplateName;
    bool m_bInitialized = false;
    QHash<int, int> m_timers;  // dialog's timer id → Qt's timer id
};
