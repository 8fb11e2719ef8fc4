// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram font chooser: face, style and effects only. The height is not offered: it stays
// that of the current diagram font (points, as the views read it), and zooming changes the size
// the views draw at.
#include <QDialog>

#include "platform/LogFont.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

class HM_FontDialog : public QDialog {
    Q_OBJECT
public:
    HM_FontDialog(const HM_LogFont& font, QWidget* parent);

    // The font as chosen: the given record with face, weight, italic, underline and strike-out
    // replaced; every other member, the height included, as given.
    HM_LogFont GetLogFont() const;
    // The font the sample shows: the chosen face and style at the diagram font's point size.
    QFont SampleFont() const;

    // Chooses a face and a style as the user would (false when the face is not offered).
    bool SelectFace(const QString& face);
    bool SelectStyle(const QString& style);

private:
    void FillStyles();
    void UpdateSample();

    HM_LogFont m_font;
    QLineEdit* m_pFace;
    QListWidget* m_pFaces;
    QLineEdit* m_pStyle;
    QListWidget* m_pStyles;
    QCheckBox* m_pStrikeOut;
    QCheckBox* m_pUnderline;
    QLabel* m_pSample;
};
