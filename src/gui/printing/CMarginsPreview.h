// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sketch of a page on the margins page: guide lines for the six distances, the one being
// edited drawn black with arrowheads, and a small diagram symbol placed as the centring asks.
#include <QImage>
#include <QWidget>

class CMarginsPreview : public QWidget {
    Q_OBJECT
public:
    // Field numbers of SetFocusedField.
    enum { FIELD_NONE, FIELD_TOP, FIELD_BOTTOM, FIELD_LEFT, FIELD_RIGHT, FIELD_HEADER, FIELD_FOOTER };

    explicit CMarginsPreview(QWidget* parent = nullptr);
    void SetFocusedField(int field);
    int GetFocusedField() const { return m_nFocusedField; }
    // Bits: 1 centre horizontally, 2 right, 4 centre vertically, 8 bottom.
    void SetLayoutAlignment(int alignment);
    int GetLayoutAlignment() const { return m_nLayoutAlignment; }
    // Where the symbol's top-left corner lands in a client area of `size`.
    QPoint SymbolPosition(QSize size) const;

    // The diagram symbol (38 × 30): a small black tree of boxes joined by lines, on white.
    static QImage SymbolImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nFocusedField = FIELD_NONE;
    int m_nLayoutAlignment = 0;
    QImage m_symbol;
};
