// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample picture of the Colors dialog, painted with the dialog's working colours and the
// application's diagram font.
#include <QWidget>

#include "settings/ColorSample.h"

class CColorSample : public QWidget {
    Q_OBJECT
public:
    // `colors` are the dialog's 18 working colours, read at every paint.
    CColorSample(const HM_COLORREF* colors, QWidget* parent = nullptr);

    // Repaints only when the kind changes.
    void SetKind(int kind);
    int GetKind() const { return m_nKind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const HM_COLORREF* m_pColors;
    int m_nKind = 0;
    HM_ColorSampleTexts m_texts;
};
