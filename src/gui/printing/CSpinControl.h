// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An up-down control attached to an edit field: it holds a position in a range, wraps around at
// the ends, answers the arrow keys in its field and reports every step.
#include <QWidget>

class QLineEdit;
class QToolButton;

class CSpinControl : public QWidget {
    Q_OBJECT
public:
    explicit CSpinControl(QWidget* parent = nullptr);
    void SetRange(int low, int high);
    // Kept inside the range; reports nothing.
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    // The field whose Up and Down keys step the control.
    void SetBuddy(QLineEdit* edit);
    // One step up (+1) or down (−1), wrapping around; reports the new position.
    void Step(int delta);
    QToolButton* UpButton() const { return m_pUp; }

signals:
    void Scrolled(int pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_nLow = 0;
    int m_nHigh = 100;
    int m_nPos = 0;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};
