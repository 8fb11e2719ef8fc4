// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CRelationPropsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "settings/CDiagramPreview.h"
#include "settings/CDiagramProperties.h"
#include "settings/CHeuristicsDialog.h"
#include "settings/SettingsPreview.h"

// Edits the crossing reduction passes, the heuristic of each pass and the two relation options,
// with a preview of the option last touched. UpdateData moves passes and options between members
// and controls, and OnKillActive saves them. The heuristics have no control here: OnHeuristics
// edits them in a separate dialog and OnSetDefaults resets them, both writing the member array
// directly.
CRelationPropsPage::CRelationPropsPage(QWidget* parent)
    : CExPropertyPage(28425, QStringLiteral("Later/Earlier Relations"), parent)
{
    // The array has no initialiser in the class, unlike the other settings, so it must be filled
    // before the dialog can read it.
    std::fill(std::begin(m_nHeuristic), std::end(m_nHeuristic), 1);
    auto* label = new QLabel(QStringLiteral("Reduce &crossings of relations"));
    m_pSlider = Control(new QSlider(Qt::Horizontal), 7301);
    label->setBuddy(m_pSlider);
    m_pSlider->setRange(0, 50);
    m_pSlider->setTickInterval(5);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    m_pValue = Control(new QLabel, 7304);
    m_pValue->setMinimumWidth(24);
    auto* settings = Control(new QPushButton(QStringLiteral("S&ettings...")), 7305);
    m_pReduce = Control(new QCheckBox(QStringLiteral("&reduce excess relations")), 7307);
    m_pMerge = Control(new QCheckBox(QStringLiteral("&merge relations")), 7308);
    m_pPreview = new CDiagramPreview;
    auto* defaults = Control(new QPushButton(QStringLiteral("&Set defaults")), 7200);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("None")), 1, 0);
    grid->addWidget(m_pSlider, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Best possible")), 1, 2);
    grid->addWidget(m_pValue, 1, 3);
    grid->addWidget(settings, 2, 0);
    grid->addWidget(m_pReduce, 3, 0, 1, 3);
    grid->addWidget(m_pMerge, 4, 0, 1, 3);
    grid->addWidget(defaults, 5, 0);
    grid->addWidget(m_pPreview, 0, 4, 6, 1);
    grid->setRowStretch(6, 1);

    connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
        m_pValue->setText(QString::number(value));
        // Integer division maps the slider to six pictures: 0 … 9 gives 0, 37 gives 3, and only 50
        // gives 5.
        if (m_pSlider->hasFocus())
            m_pPreview->Set(PREVIEW_CROSSINGS, std::min(value / 10, 5));
    });
    // clicked is emitted for the user's clicks but not for setChecked, so filling the page does
    // not touch the preview.
    connect(m_pReduce, &QCheckBox::clicked, this, [this](bool on) { m_pPreview->Set(PREVIEW_REDUCTION, on); });
    connect(m_pMerge, &QCheckBox::clicked, this, [this](bool on) { m_pPreview->Set(PREVIEW_MERGE, on); });
    connect(settings, &QPushButton::clicked, this, [this] { OnHeuristics(); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnSetDefaults(); });
}

bool CRelationPropsPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CRelationPropsPage::UpdateData(bool save)
{
    if (save) {
        m_nPasses = m_pSlider->value();
        m_bReduceRelations = m_pReduce->isChecked();
        m_bMergeRelations = m_pMerge->isChecked();
        return;
    }
    m_pSlider->setValue(std::clamp(m_nPasses, 0, 50));
    // The slider starts at 0 and emits nothing when set to 0 again, so the label is written here
    // as well.
    m_pValue->setText(QString::number(m_pSlider->value()));
    m_pReduce->setChecked(m_bReduceRelations);
    m_pMerge->setChecked(m_bMergeRelations);
}

// Always succeeds, as a slider and two check boxes cannot hold an invalid value.
bool CRelationPropsPage::OnKillActive()
{
    UpdateData(true);
    return true;
}

void CRelationPropsPage::OnSetDefaults()
{
    const CDiagramProperties defaults;
    m_nPasses = defaults.m_nPasses;
    // Copies the whole source array, so m_nHeuristic must have at least as many elements as the
    // one in CDiagramProperties.
    std::copy(std::begin(defaults.m_nHeuristic), std::end(defaults.m_nHeuristic), m_nHeuristic);
    m_bReduceRelations = defaults.m_bReduceRelations;
    m_bMergeRelations = defaults.m_bMergeRelations;
    UpdateData(false);
    m_pPreview->Set(PREVIEW_NONE, 0);
}

void CRelationPropsPage::OnHeuristics()
{
    // Takes the slider's current position, because m_nPasses is not updated until UpdateData(true)
    // and may lag behind it.
    CHeuristicsDialog dialog(m_nHeuristic, m_pSlider->value(), this);
    // GetHeuristics points into the dialog, so the 50 values are copied while it still exists.
    // They reach the member at once on OK; after Cancel the array is unchanged.
    if (dialog.exec() == QDialog::Accepted)
        std::copy(dialog.GetHeuristics(), dialog.GetHeuristics() + 50, m_nHeuristic);
}
