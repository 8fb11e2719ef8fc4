// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flat push button: only a face until the mouse is over it, then a thin raised frame; sunken
// while pressed. It shows an image (drawn by the program) or its caption. The hover state is
// polled while the mouse is over the button, so that leaving it quickly still drops the frame.
#include <QAbstractButton>
#include <QBasicTimer>
#include <QColor>
#include <QImage>

class CFlatButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CFlatButton(QWidget* parent = nullptr);
    // Makes the button with its caption, place and id (kept as the object's name and help id).
    virtual bool Create(const QString& caption, const QRect& rect, QWidget* parent, int id);
    // 0 draws the caption; otherwise the image of that id.
    void SetBitmapId(int id);
    int GetBitmapId() const { return m_nBitmapId; }
    bool IsHot() const { return m_bHot; }
    QSize sizeHint() const override { return {24, 22}; }

    // The images the alignment buttons show, drawn anew: six bars aligned left (114), centred
    // (23242) and right (23244).
    static QImage BitmapOf(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The steps of drawing, into an off-screen image of the whole button.
    virtual void PreDraw(QPainter& p, const QRect& item) {}
    virtual void PostDraw(QPainter& p, const QRect& item) {}
    virtual void DrawFrame(QPainter& p, const QRect& item, QRect& content);
    virtual void DrawFocus(QPainter& p, const QRect& content);
    virtual void DrawContent(QPainter& p, const QRect& content);
    // Whether the button is drawn sunken.
    virtual bool IsDrawnPressed() const { return isDown(); }

private:
    void BecomeHot();
    void LoadColors();

    QColor m_clrText;
    QColor m_clrFace;
    QColor m_clrTopLeft;
    QColor m_clrBottomRight;
    int m_nBitmapId = 0;
    bool m_bHot = false;
    QBasicTimer m_hoverTimer;
};

// A flat button that stays pressed while it is checked.
class CFlatToggleButton : public CFlatButton {
    Q_OBJECT
public:
    explicit CFlatToggleButton(QWidget* parent = nullptr) : CFlatButton(parent) {}
    // Stores the state, repaints and returns the previous state.
    bool SetChecked(bool checked);
    bool IsChecked() const { return m_bChecked; }

protected:
    bool IsDrawnPressed() const override { return m_bChecked || isDown(); }

private:
    bool m_bChecked = false;
};
