// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Placing the page setup sheet's controls: positions in dialog units (a quarter of the average
// letter width across, an eighth of the character height down), control ids and their
// help context ids.
#include <QFontMetrics>
#include <QWidget>
#include <cstdint>

#include "dialogs/ContextHelp.h"

// The rectangle of x, y, w × h dialog units on `page`.
inline QRect HM_DialogRect(const QWidget* page, int x, int y, int w, int h)
{
    // The average width of the letters, as dialog units are measured, keeps texts fitting.
    const QFontMetrics fm(page->font());
    const double average = fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
    const double bx = average / 4.0, by = fm.height() / 8.0;
    return QRect(qRound(x * bx), qRound(y * by), qRound(w * bx), qRound(h * by));
}

// Places `widget` on `page` with its control id.
template <class W>
W* HM_PlaceControl(W* widget, int id, int x, int y, int w, int h)
{
    widget->setGeometry(HM_DialogRect(widget->parentWidget(), x, y, w, h));
    CContextHelp::SetControlId(widget, id);
    return widget;
}

// Gives every control of a page made from template `templateId` its help context id, as the
// property pages of the other sheets do, and lets right-clicks reach the page.
inline void HM_AssignPageHelpIds(CContextHelpHost& page, unsigned templateId)
{
    for (QWidget* control : CContextHelp::Controls(page.HostWidget()))
        if (int id = CContextHelp::ControlId(control))
            CContextHelp::SetStoredContextId(control, CContextHelp::TemplateContextId(templateId, id));
    CContextHelp::PrepareControls(page);
}
