// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Colors" dialog: the 18 diagram colours by category and item, chosen from a palette of
// sixteen, with a sample picture. It edits a working copy; the caller takes it over on OK.
#include "dialogs/CExDialog.h"
#include "document/HM_AppContext.h"

class QListWidget;
class CColorPalette;
class CColorSample;

class CColorsDialog : public CExDialog {
    Q_OBJECT
public:
    explicit CColorsDialog(QWidget* parent = nullptr);

    void SetColors(const HM_COLORREF* colors);
    const HM_COLORREF* GetColors() const { return m_colors; }

    QListWidget* Categories() const { return m_pCategories; }
    QListWidget* Items() const { return m_pItems; }
    CColorPalette* Palette() const { return m_pPalette; }
    CColorSample* Sample() const { return m_pSample; }

    void OnCategoryChanged();
    void OnItemChanged();
    void OnPaletteChoice(int index, HM_COLORREF color);
    // Every colour as last saved in the settings store (or its default when none is saved).
    void OnSetDefault();

protected:
    bool OnInitDialog() override;

private:
    // Colour index of the selected item; -1 when none.
    int SelectedColorIndex() const;

    HM_COLORREF m_colors[HMCLR_COUNT] = {};
    QListWidget* m_pCategories;
    QListWidget* m_pItems;
    CColorPalette* m_pPalette;
    CColorSample* m_pSample;
};
