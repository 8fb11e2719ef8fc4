// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview of a header (the upper part of a sheet) or a footer (its lower part): the line of
// text in its font, aligned, in proportion to the width of an 8.5-inch page.
#include <QWidget>

#include "platform/LogFont.h"

class CHeaderFooterPreview : public QWidget {
    Q_OBJECT
public:
    CHeaderFooterPreview(bool header, QWidget* parent = nullptr);

    // 0 left, 1 centred, 2 right (3 is kept); no repaint.
    void SetAlignment(int alignment) { m_nAlignment = alignment & 3; }
    int GetAlignment() const { return m_nAlignment & 3; }
    // A font whose height holds a size in points; the preview keeps it in screen pixels.
    void SetFontPoints(const HM_LogFont& font);
    HM_LogFont GetFontPoints() const;
    const HM_LogFont& GetFont() const { return m_font; }
    bool IsHeader() const { return m_bHeader; }
    // The text shown (codes already expanded), drawn as it is.
    void SetText(const QString& text);
    QString GetText() const { return m_strText; }
    int PageWidthPixels() const { return m_nPageWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int ScreenDpiY() const;
    bool m_bHeader;
    int m_nAlignment = 0;
    int m_nPageWidth;
    bool m_bHasFont = true;
    HM_LogFont m_font;
    QString m_strText;
};
