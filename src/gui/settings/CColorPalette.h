// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sixteen-colour chooser of the Colors dialog: a 4 × 4 grid of swatches; a click selects a
// swatch and tells the dialog.
#include <QWidget>

#include "platform/Color.h"

class CColorPalette : public QWidget {
    Q_OBJECT
public:
    explicit CColorPalette(QWidget* parent = nullptr);

    // -1 for none; `notify` also tells the dialog, as a click does.
    void SetSelection(int index, bool notify = false);
    int GetSelection() const { return m_nSelected; }

signals:
    void colorChosen(int index, HM_COLORREF color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_nSelected = -1;
};
