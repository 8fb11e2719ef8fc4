// SPDX-License-Identifier: GPL-3.0-or-later
// The view's editing dialogs: properties of a stratum, surface or equal set, the create relation
// dialog and the contemporary group's dialog.
#include <QApplication>

#include "dialogs/CContemporaryDialog.h"
#include "dialogs/CCreateRelationDialog.h"
#include "dialogs/CEqualStrataInfoDialog.h"
#include "dialogs/CPhasesDialog.h"
#include "dialogs/CStratumInfoDialog.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

namespace {
// The dialog runs without the wait cursor, which the caller may have on.
int RunModal(QDialog& dialog)
{
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return result;
}
}  // namespace

void CHarrisMatrixView::ShowPropertiesDialog(HMCStratum* stratum)
{
    if (!stratum || !m_core.IsInDocument(stratum))
        return;
    CWaitCursor wait;
    if (auto* set = dynamic_cast<HMCComposite*>(stratum)) {
        CEqualStrataInfoDialog dialog(GetDocument(), set, this, this);
        RunModal(dialog);
    } else {
        CStratumInfoDialog dialog(GetDocument(), stratum, this, this);
        RunModal(dialog);
    }
    m_core.ValidateSelection();
    InvalidateAll();
    setFocus();
}

void CHarrisMatrixView::ShowPhasesDialog()
{
    CPhasesDialog dialog(GetDocument(), this);
    RunModal(dialog);
    InvalidateAll();
    setFocus();
}

void CHarrisMatrixView::ShowCreateRelationDialog()
{
    CWaitCursor wait;
    CCreateRelationDialog dialog(GetDocument(), this, this);
    dialog.SetPreselected(m_core.m_pSelectedStratum);
    RunModal(dialog);
    m_core.ValidateSelection();
    InvalidateAll();
    setFocus();
}

void CHarrisMatrixView::ShowContemporaryDialog(HMCConRelation* group)
{
    if (!group)
        return;
    CWaitCursor wait;
    CContemporaryDialog dialog(GetDocument(), group, this);
    RunModal(dialog);
    m_core.ValidateSelection();
    InvalidateAll();
    setFocus();
}

int CHarrisMatrixView::DoubleClickTarget(QPoint client) const
{
    HMCStratum* s = m_core.m_pSelectedStratum;
    if (!s || m_nMode != MODE_SELECT)
        return 0;
    const HM_Point p = ClientToLogical(client);
    const HM_Rect box = m_core.NodeRect(s);
    // Left and lower edges belong to the box, right and upper do not.
    if (p.x < box.left || p.x >= box.right || p.y < box.bottom || p.y >= box.top)
        return 0;
    if (s->m_pConRelation && p.x >= box.right - 2 * m_core.m_nPositionWidth)
        return 2;
    return 1;
}
