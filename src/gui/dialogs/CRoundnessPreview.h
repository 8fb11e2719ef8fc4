// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The top-right corner of a box drawn with a given roundness, with a blue handle that the user
// drags to change it: to the right and up for sharp corners, to the left and down for round ones.
#include <QWidget>

class CRoundnessPreview : public QWidget {
    Q_OBJECT
public:
    explicit CRoundnessPreview(QWidget* parent = nullptr);

    // Both values clamped to 0 … 100.
    void SetRoundness(int horizontal, int vertical);
    int GetHorizontal() const { return m_nHorizontal; }
    int GetVertical() const { return m_nVertical; }
    // The drawing area (the widget shrunk by 5 pixels on every side) and the handle's square.
    QRect DrawingArea() const;
    QRect HandleRect() const;
    bool IsDragging() const { return m_bDragging; }

signals:
    // A drag of the handle ended with these values.
    void RoundnessChanged(int horizontal, int vertical);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nHorizontal = 0;
    int m_nVertical = 0;
    bool m_bDragging = false;
};
