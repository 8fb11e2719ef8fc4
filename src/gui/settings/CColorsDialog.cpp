// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CColorsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <algorithm>

#include "app/AppSettings.h"
#include "render/QtText.h"
#include "platform/StringTable.h"
#include "settings/CColorPalette.h"
#include "settings/CColorSample.h"
#include "settings/ColorPalette.h"

namespace {
// Edits a working copy of the diagram colours through two linked lists. Choosing a category
// refills the item list and sets the kind of sample; choosing an item marks its colour in the
// palette; a palette choice writes into m_colors at the index stored with the item. SetColors
// should run before the dialog is shown, since it only copies and refreshes no control.
QString S(unsigned id) { return QtFromCp1252(HM_LoadString(id)); }
}  // namespace

CColorsDialog::CColorsDialog(QWidget* parent) : CExDialog(28430, parent)
{
    setWindowTitle(QStringLiteral("Colors"));
    m_pCategories = Control(new QListWidget, 1088);
    m_pItems = Control(new QListWidget, 1089);
    // Both lists keep their entries in alphabetical order.
    m_pCategories->setSortingEnabled(true);
    // Sorting means that a row says nothing about the order of insertion, so entries are
    // identified by their Qt::UserRole data.
    m_pItems->setSortingEnabled(true);
    m_pPalette = Control(new CColorPalette, 1091);
    // The sample keeps a pointer to m_colors, so later writes to the array need only an update()
    // of the sample.
    m_pSample = Control(new CColorSample(m_colors), 1090);
    auto* setDefault = Control(new QPushButton(QStringLiteral("&Set default")), 7200);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Control(buttons->button(QDialogButtonBox::Ok), 1);
    Control(buttons->button(QDialogButtonBox::Cancel), 2);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Category:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Item:")), 0, 1);
    grid->addWidget(m_pCategories, 1, 0);
    grid->addWidget(m_pItems, 1, 1);
    grid->addWidget(m_pPalette, 1, 2);
    grid->addWidget(m_pSample, 2, 0, 1, 3);
    grid->addWidget(setDefault, 3, 0, Qt::AlignLeft);
    grid->addWidget(buttons, 3, 1, 1, 2);
    m_pCategories->setMinimumWidth(150);
    m_pItems->setMinimumWidth(260);

    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { OnCategoryChanged(); });
    connect(m_pItems, &QListWidget::currentRowChanged, this, [this] { OnItemChanged(); });
    connect(m_pPalette, &CColorPalette::colorChosen, this, &CColorsDialog::OnPaletteChoice);
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CColorsDialog::SetColors(const HM_COLORREF* colors)
{
    // The source must hold HMCLR_COUNT entries.
    std::copy(colors, colors + HMCLR_COUNT, m_colors);
}

bool CColorsDialog::OnInitDialog()
{
    // With signals blocked, setCurrentRow does not run OnCategoryChanged, and the explicit call
    // below runs it exactly once.
    const QSignalBlocker block(m_pCategories);
    for (const HM_ColorCategory& c : HM_ColorCategories()) {
        auto* item = new QListWidgetItem(S(c.nNameId));
        item->setData(Qt::UserRole, static_cast<int>(c.nNameId));
        m_pCategories->addItem(item);
    }
    // Row 0 is the first category by alphabet, which need not be the first in
    // HM_ColorCategories().
    m_pCategories->setCurrentRow(0);
    OnCategoryChanged();
    return true;
}

void CColorsDialog::OnCategoryChanged()
{
    // Clearing and refilling would otherwise call OnItemChanged while the list is incomplete.
    const QSignalBlocker block(m_pItems);
    m_pItems->clear();
    QListWidgetItem* current = m_pCategories->currentItem();
    const HM_ColorCategory* category = nullptr;
    if (current)
        for (const HM_ColorCategory& c : HM_ColorCategories())
            if (static_cast<int>(c.nNameId) == current->data(Qt::UserRole).toInt())
                category = &c;
    if (!category) {
        m_pPalette->SetSelection(-1);
        m_pSample->SetKind(0);
        return;
    }
    for (auto [nameId, index] : category->items) {
        auto* item = new QListWidgetItem(S(nameId));
        // The index into m_colors, which SelectedColorIndex reads back.
        item->setData(Qt::UserRole, index);
        m_pItems->addItem(item);
        // Each category names the item to start with. If none matches, no item is current and the
        // palette shows no selection.
        if (nameId == category->nSelectedItemId)
            m_pItems->setCurrentItem(item);
    }
    // Called by hand because the list's signals are still blocked here.
    OnItemChanged();
    m_pSample->SetKind(category->nSampleKind);
}

int CColorsDialog::SelectedColorIndex() const
{
    QListWidgetItem* item = m_pItems->currentItem();
    // An item can be current without being selected, for instance after a Ctrl+click on it, and
    // then counts as none.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void CColorsDialog::OnItemChanged()
{
    const int index = SelectedColorIndex();
    // Called without notify, so that marking the colour does not come back through OnPaletteChoice
    // as a choice by the user.
    m_pPalette->SetSelection(index >= 0 ? HM_PaletteIndexOf(m_colors[index]) : -1);
}

void CColorsDialog::OnPaletteChoice(int, HM_COLORREF color)
{
    const int index = SelectedColorIndex();
    // Without a selected item there is no entry to write to, and the choice changes no colour.
    if (index < 0)
        return;
    m_colors[index] = color;
    m_pSample->update();
}

void CColorsDialog::OnSetDefault()
{
    const QColor window = QApplication::palette().color(QPalette::Base);
    HM_LoadDiagramColors(m_colors, HM_RGB(window.red(), window.green(), window.blue()));
    // The selected item's colour may have changed with the reload, so the palette mark is looked
    // up again.
    OnItemChanged();
    m_pSample->update();
}
