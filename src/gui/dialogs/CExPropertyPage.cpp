// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CExPropertyPage.h"

CExPropertyPage::CExPropertyPage(unsigned templateId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_nTemplateId(templateId)
{
    // The window's own help id, as the platform numbers dialog templates.
    m_nHelpId = templateId ? 0x20000u + templateId : 0;
    setWindowTitle(caption);
}

CExPropertyPage::CExPropertyPage(const QString& templateName, const QString& caption, QWidget* parent)
    : QWidget(parent), m_strTemplateName(templateName)
{
    setWindowTitle(caption);
}

void CExPropertyPage::EnsureInitialized()
{
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    OnInitDialog();
    for (QWidget* control : CContextHelp::Controls(this))
        CContextHelp::SetStoredContextId(control,
                                         CContextHelp::TemplateContextId(m_nTemplateId, CContextHelp::ControlId(control)));
    CContextHelp::PrepareControls(*this);
}

// The help key builds the id from the control id; the other requests read the stored one.
uint32_t CExPropertyPage::HelpKeyContextId(QWidget* control) const
{
    return CContextHelp::TemplateContextId(m_nTemplateId, CContextHelp::ControlId(control));
}

uint32_t CExPropertyPage::WhatsThisContextId(QWidget* control) const { return CContextHelp::StoredContextId(control); }

bool CExPropertyPage::event(QEvent* event)
{
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QWidget::event(event);
}
