// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CFlatButton.h"

#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QEnterEvent>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTimerEvent>

namespace {
// Draws a button that looks flat until the mouse is over it, and tracks that hover state itself.
// Entering or moving makes the button hot and starts a timer; every 60 ms the timer compares the
// cursor position with the button and drops the state once the cursor is outside. The frame
// colours are cached, so LoadColors has to run after a change of the hover state or the palette.
// Painting goes through virtual steps, so a subclass can replace one of them and keep the rest.
constexpr int kHoverPollMs = 60;
}

CFlatButton::CFlatButton(QWidget* parent) : QAbstractButton(parent)
{
    // Qt does not clear the background then, so DrawFrame has to fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);  // the drawing covers the whole button
    // Without tracking, move events arrive only while a mouse button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    LoadColors();
}

bool CFlatButton::Create(const QString& caption, const QRect& rect, QWidget* parent, int id)
{
    setParent(parent);
    setText(caption);
    setGeometry(rect);
    setObjectName(QString::number(id));
    show();
    return true;
}

void CFlatButton::SetBitmapId(int id)
{
    m_nBitmapId = id;
    update();
}

void CFlatButton::LoadColors()
{
    const QPalette& pal = palette();
    m_clrText = pal.color(QPalette::ButtonText);
    m_clrFace = pal.color(QPalette::Button);
    m_clrTopLeft = m_bHot ? pal.color(QPalette::Highlight) : m_clrFace;
    m_clrBottomRight = m_bHot ? pal.color(QPalette::Shadow) : m_clrFace;
}

void CFlatButton::BecomeHot()
{
    // Moves arrive in quick succession; returning early avoids restarting the timer and repainting
    // for each of them.
    if (m_bHot)
        return;
    m_hoverTimer.start(kHoverPollMs, this);
    m_bHot = true;
    // Must follow the change of m_bHot, which decides the frame colours.
    LoadColors();
    update();
}

void CFlatButton::enterEvent(QEnterEvent* event)
{
    BecomeHot();
    QAbstractButton::enterEvent(event);
}

void CFlatButton::mouseMoveEvent(QMouseEvent* event)
{
    BecomeHot();
    QAbstractButton::mouseMoveEvent(event);
}

void CFlatButton::timerEvent(QTimerEvent* event)
{
    // The base class runs timers of its own, for example for auto-repeat, and must get their
    // events.
    if (event->timerId() != m_hoverTimer.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    if (m_bHot && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        m_hoverTimer.stop();
        m_bHot = false;
        LoadColors();
        update();
    }
}

void CFlatButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        LoadColors();
    QAbstractButton::changeEvent(event);
}

void CFlatButton::paintEvent(QPaintEvent*)
{
    // Drawn off-screen and copied in one step, so that hovering does not flicker.
    const QRect item = rect();
    // Sized in device pixels: a 24 × 22 button at ratio 2 gets a 48 × 44 image, while the drawing
    // steps keep using logical coordinates.
    QImage image(item.size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio());
    {
        // The painter lives in an inner block so that it has finished with the image before the
        // image is copied to the widget.
        QPainter p(&image);
        PreDraw(p, item);
        QRect content;
        DrawFrame(p, item, content);
        if (hasFocus())
            DrawFocus(p, content);
        DrawContent(p, content.adjusted(1, 1, -1, -1));
        PostDraw(p, item);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CFlatButton::DrawFrame(QPainter& p, const QRect& item, QRect& content)
{
    p.fillRect(item, m_clrFace);
    const QPalette& pal = palette();
    const bool pressed = IsDrawnPressed();
    // Pressed puts the dark colour at the top left and the light one at the bottom right, which
    // makes the face look sunken whether hot or not.
    const QColor topLeft = pressed ? pal.color(QPalette::Shadow) : m_clrTopLeft;
    const QColor bottomRight = pressed ? pal.color(QPalette::Light) : m_clrBottomRight;
    const int r = item.right(), b = item.bottom();
    p.setPen(topLeft);
    p.drawLine(item.left(), item.top(), r - 1, item.top());
    p.drawLine(item.left(), item.top(), item.left(), b - 1);
    p.setPen(bottomRight);
    p.drawLine(item.left(), b, r, b);
    p.drawLine(r, item.top(), r, b);
    // A 24 × 22 button leaves 18 × 16 for the focus frame; paintEvent takes off one more pixel per
    // side, so the content gets 16 × 14.
    content = item.adjusted(3, 3, -3, -3);
}

void CFlatButton::DrawFocus(QPainter& p, const QRect& content)
{
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = content;
    option.backgroundColor = m_clrFace;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}

void CFlatButton::DrawContent(QPainter& p, const QRect& content)
{
    if (m_nBitmapId) {
        // The image is scaled to the content rectangle, whatever its own size.
        p.drawImage(content, BitmapOf(m_nBitmapId));
        return;
    }
    p.setPen(isEnabled() ? m_clrText : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, text());
}

QImage CFlatButton::BitmapOf(int id)
{
    const int width = id == 23242 ? 17 : 16;
    QImage image(width, 15, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Six bars of alternating length: long, short, long, …
    for (int i = 0; i < 6; ++i) {
        // Bars are 12 or 8 wide. Centred in 17 pixels they start at x = 2 and 4; right-aligned in
        // 16 pixels they start at 2 and 6, so both end at the same column.
        const int length = i % 2 == 0 ? 12 : 8;
        int x = 2;
        if (id == 23242)
            x = (width - length) / 2;
        else if (id == 23244)
            x = width - 2 - length;
        p.fillRect(x, 2 + i * 2, length, 1, Qt::black);
    }
    return image;
}

bool CFlatToggleButton::SetChecked(bool checked)
{
    // This state is separate from QAbstractButton's own checked state and emits no signal, so a
    // click handler can set it without being called again.
    const bool previous = m_bChecked;
    m_bChecked = checked;
    update();
    return previous;
}
