// SPDX-License-Identifier: GPL-3.0-or-later
// The view's editing dialogs: properties of a stratum, surface or equal set, the create relation
// dialog, the contemporary group's dialog, the phases, and the record check's window.
#include <QApplication>

#include "check/HM_CheckRule.h"
#include "dialogs/CCheckRecordDialog.h"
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

void CHarrisMatrixView::ShowCheckDialog()
{
    if (!m_pCheckDialog) {
        m_pCheckDialog = new CCheckRecordDialog(this);
        m_pCheckDialog->show();
    } else {
        m_pCheckDialog->show();
        m_pCheckDialog->RunCheck();
    }
    m_pCheckDialog->raise();
    m_pCheckDialog->activateWindow();
}

std::size_t CHarrisMatrixView::RemoveRedundantRelations()
{
    CHarrisMatrixDoc* doc = GetDocument();
    std::size_t removed;
    {
        CWaitCursor wait;
        removed = HM_RemoveRedundantRelations(*doc);
    }
    if (!removed && doc->m_pError)
        doc->ReportError(true);
    m_core.ValidateSelection();
    // The document does not tell the other windows of this diagram; they repaint as well.
    HM_Hint hint(HINT_REDRAW, 0, 0);
    SendHintToOthers(hint);
    UpdateNavigator();
    InvalidateAll();
    return removed;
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
