// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CRoundnessGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "dialogs/CRoundnessPreview.h"
#include "dialogs/ContextHelp.h"

// Ties a corner preview to two sliders. The preview holds the only copy of the values: the getters
// read it, the slider handlers write to it, and SyncSliders copies it back to the sliders when it
// reports a change or SetRoundness is called. m_bSyncing marks that copying, so that the sliders
// do not answer it by writing to the preview again. The controls belong to the parent widget.
CRoundnessGroup::CRoundnessGroup(QWidget* parent, int captionId, int previewId, int horizontalId, int verticalId)
    : QObject(parent)
{
    m_pCaption = new QLabel(tr("Roundness of corners:"), parent);
    m_pPreview = new CRoundnessPreview(parent);
    m_pHorizontal = new QSlider(Qt::Horizontal, parent);
    m_pVertical = new QSlider(Qt::Vertical, parent);
    CContextHelp::SetControlId(m_pCaption, captionId);
    CContextHelp::SetControlId(m_pPreview, previewId);
    CContextHelp::SetControlId(m_pHorizontal, horizontalId);
    CContextHelp::SetControlId(m_pVertical, verticalId);
    for (QSlider* slider : {m_pHorizontal, m_pVertical}) {
        slider->setRange(0, 100);
        slider->setTickPosition(QSlider::NoTicks);
    }
    // 0 at the top, as the preview's handle.
    m_pVertical->setInvertedAppearance(true);
    // Turns the keys round along with the picture, so that Up still moves the handle up, now
    // towards 0.
    m_pVertical->setInvertedControls(true);

    // Made without a parent: the dialog has to add it to its own layout, which then takes it over.
    m_pLayout = new QGridLayout;
    m_pLayout->addWidget(m_pCaption, 0, 0, 1, 2);
    m_pLayout->addWidget(m_pPreview, 1, 0);
    m_pLayout->addWidget(m_pVertical, 1, 1);
    m_pLayout->addWidget(m_pHorizontal, 2, 0);

    // A move of either slider moves the handle; the end of a drag of the handle moves the sliders.
    connect(m_pHorizontal, &QSlider::valueChanged, this, [this](int value) {
        // Only the horizontal value changes, mirrored: slider 70 gives roundness 30.
        if (!m_bSyncing)
            m_pPreview->SetRoundness(100 - value, m_pPreview->GetVertical());
    });
    connect(m_pVertical, &QSlider::valueChanged, this, [this](int value) {
        if (!m_bSyncing)
            m_pPreview->SetRoundness(m_pPreview->GetHorizontal(), value);
    });
    connect(m_pPreview, &CRoundnessPreview::RoundnessChanged, this, [this] { SyncSliders(); });
}

void CRoundnessGroup::SetRoundness(int horizontal, int vertical)
{
    m_pPreview->SetRoundness(horizontal, vertical);
    // Reads the values back from the preview rather than using the arguments, so the sliders show
    // what it really holds.
    SyncSliders();
}

int CRoundnessGroup::GetHorizontal() const { return m_pPreview->GetHorizontal(); }

int CRoundnessGroup::GetVertical() const { return m_pPreview->GetVertical(); }

void CRoundnessGroup::SyncSliders()
{
    m_bSyncing = true;
    // setValue emits valueChanged at once, hence the flag around both calls. Roundness 25 and 60
    // puts the sliders at 75 and 60.
    m_pHorizontal->setValue(100 - m_pPreview->GetHorizontal());
    m_pVertical->setValue(m_pPreview->GetVertical());
    m_bSyncing = false;
}

void CRoundnessGroup::HideAll()
{
    // The casts give the list one element type. The values stay readable through the getters after
    // hiding.
    for (QWidget* w : {static_cast<QWidget*>(m_pPreview), static_cast<QWidget*>(m_pHorizontal),
                       static_cast<QWidget*>(m_pVertical)}) {
        w->hide();
        w->setEnabled(false);
    }
    m_pCaption->hide();
}
