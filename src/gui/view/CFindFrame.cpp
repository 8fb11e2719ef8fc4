// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CFindFrame.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "platform/StringTable.h"

// Holds the search dialog in a tool window of fixed size that outlives its closing: closeEvent
// refuses the close and hides the window instead. Showing it activates it and puts the focus into
// the field named 1012, ready for typing.
CFindFrame::CFindFrame(QWidget* owner, CFindDialog::ViewProvider activeView)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QtFromCp1252(HM_LoadString(146)));
    m_pDialog = new CFindDialog(this, std::move(activeView));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pDialog);
    setFocusProxy(m_pDialog);
    // The size is settled only after the dialog is in the layout, and the centring below needs
    // that final size.
    adjustSize();
    setFixedSize(sizeHint());
    if (owner)
        move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

void CFindFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

void CFindFrame::focusInEvent(QFocusEvent*)
{
    m_pDialog->setFocus();
}

void CFindFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    activateWindow();
    if (QWidget* first = m_pDialog->findChild<QWidget*>(QStringLiteral("1012")))
        first->setFocus();
}
