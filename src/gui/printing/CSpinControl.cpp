// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CSpinControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

// Button clicks and the buddy field's arrow keys both end in Step, which alone emits Scrolled.
CSpinControl::CSpinControl(QWidget* parent) : QWidget(parent)
{
    m_pUp = new QToolButton(this);
    m_pDown = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        // A held button keeps emitting clicked, so it goes on stepping.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
    }
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinControl::SetRange(int low, int high)
{
    // Bounds may come in either order, as std::clamp needs low not above high: (9, 1) becomes 1 to
    // 9, and position 0 moves to 1 silently.
    m_nLow = std::min(low, high);
    m_nHigh = std::max(low, high);
    m_nPos = std::clamp(m_nPos, m_nLow, m_nHigh);
}

void CSpinControl::SetPos(int pos) { m_nPos = std::clamp(pos, m_nLow, m_nHigh); }

void CSpinControl::SetBuddy(QLineEdit* edit) { edit->installEventFilter(this); }

void CSpinControl::Step(int delta)
{
    int pos = m_nPos + delta;
    // Overshoot is dropped, not carried over: in 1 to 9, +1 from 9 gives 1.
    if (pos > m_nHigh)
        pos = m_nLow;
    else if (pos < m_nLow)
        pos = m_nHigh;
    m_nPos = pos;
    emit Scrolled(m_nPos);
}

bool CSpinControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Consumes the key, so the field itself never handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSpinControl::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    m_pUp->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: height 21 splits into 10 and 11.
    m_pDown->setGeometry(0, half, width(), height() - half);
}
