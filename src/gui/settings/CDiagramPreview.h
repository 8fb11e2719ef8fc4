// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small picture on the first two settings pages (control 7202). It keeps a kind and a value
// and repaints only when either changes.
#include <QWidget>

class CDiagramPreview : public QWidget {
    Q_OBJECT
public:
    explicit CDiagramPreview(QWidget* parent = nullptr);
    void Set(int kind, int value);
    int GetKind() const { return m_nKind; }
    int GetValue() const { return m_nValue; }
    // Times it has been painted (to see that unchanged settings do not repaint it).
    int m_nPaints = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nKind = 0;
    int m_nValue = 0;
};
