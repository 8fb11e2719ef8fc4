// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CProgressCancel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include "app/CMainStatusBar.h"

// Lets a long job ask between its steps whether the user wants to stop, without returning to the
// event loop. Poll processes the waiting events with this object installed as a filter on the
// whole application, and a request once noted in m_bRequested stays set until Reset. The status
// bar is the parent of this object and of the button, so it deletes both.
CProgressCancel::CProgressCancel(CMainStatusBar* statusBar) : QObject(statusBar), m_pStatusBar(statusBar)
{
    m_pButton = new QPushButton(QStringLiteral("Cancel"), statusBar);
    m_pButton->setObjectName(QStringLiteral("progressCancel"));
    m_pButton->setFocusPolicy(Qt::NoFocus);
    m_pButton->hide();
    connect(m_pButton, &QPushButton::clicked, this, [this]() { m_bRequested = true; });
}

bool CProgressCancel::Poll()
{
    if (!m_pButton->isVisible()) {
        // The place comes from the progress bar's geometry, so the progress must have begun before
        // the first poll.
        const QRect bar = m_pStatusBar->GetProgressCtrl()->geometry();
        const int width = m_pButton->sizeHint().width();
        m_pButton->setGeometry(bar.right() + 6, bar.top(), width, bar.height());
        m_pButton->setCursor(Qt::ArrowCursor);
        m_pButton->show();
        m_pButton->raise();
    }
    qApp->installEventFilter(this);
    QCoreApplication::processEvents();
    // The filter must come off again before returning, or normal input would stay blocked after
    // the job.
    qApp->removeEventFilter(this);
    return m_bRequested;
}

void CProgressCancel::Reset()
{
    m_pButton->hide();
    m_bRequested = false;
}

bool CProgressCancel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_bRequested = true;
            // Esc is swallowed like every other key, so it cannot also close a dialog or reach a
            // view.
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return watched != m_pButton;
        // These events are dropped, not postponed: a window asked to close during a poll has to be
        // asked again.
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}
