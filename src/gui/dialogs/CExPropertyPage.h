// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the pages of a CExPropertySheet, with context help.
//
// Usage: derive, build the controls in the constructor (each named by its control id, see
// CContextHelp::SetControlId or Control()), fill them in OnInitDialog, which the sheet runs when
// the page is first shown. At initialisation every control of the page gets the context id
// ((t OR 0x8000) << 16) OR c, t being the page's template id (0 for a page made by template
// name); the help texts for these ids belong in :/help/contexthelp.txt.
//
// The sheet asks the page, as the platform's sheets do: OnSetActive when it becomes the shown
// page, OnKillActive before another page is shown or the sheet closes with OK (false keeps the
// page shown, for a value that does not validate), OnApply when the sheet closes with OK (false
// keeps the sheet open on that page), OnCancel when it closes otherwise.
#include <QWidget>
#include <cstdint>

#include "dialogs/ContextHelp.h"

class CExPropertySheet;

class CExPropertyPage : public QWidget, public CContextHelpHost {
public:
    CExPropertyPage(unsigned templateId, const QString& caption, QWidget* parent = nullptr);
    // A page made by template name: its template id is 0.
    CExPropertyPage(const QString& templateName, const QString& caption, QWidget* parent = nullptr);

    unsigned GetTemplateId() const { return m_nTemplateId; }
    const QString& GetTemplateName() const { return m_strTemplateName; }
    // Runs the initialisation now if it has not run yet.
    void EnsureInitialized();
    bool IsInitialized() const { return m_bInitialized; }
    // The sheet the page was added to, null before.
    CExPropertySheet* GetSheet() const { return m_pSheet; }
    template <class T = QWidget>
    T* GetDlgItem(int id) const
    {
        return findChild<T*>(QString::number(id));
    }

    virtual bool OnSetActive() { return true; }
    virtual bool OnKillActive() { return true; }
    virtual bool OnApply() { return true; }
    virtual void OnCancel() {}

    // CContextHelpHost
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return true; }

protected:
    virtual bool OnInitDialog() { return true; }
    template <class T>
    T* Control(T* widget, int id)
    {
        CContextHelp::SetControlId(widget, id);
        return widget;
    }
    bool event(QEvent* event) override;

private:
    friend class CExPropertySheet;
    unsigned m_nTemplateId = 0;
    QString m_strTemplateName;
    bool m_bInitialized = false;
    CExPropertySheet* m_pSheet = nullptr;
};
