// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The roundness part of the stratum and equal set dialogs: a caption, the corner preview and its
// two sliders, kept in step (the horizontal slider shows 100 − h, the vertical one v).
#include <QObject>

class CRoundnessPreview;
class QGridLayout;
class QLabel;
class QSlider;
class QWidget;

class CRoundnessGroup : public QObject {
public:
    // Makes the controls on `parent` with the ids of the caption, preview and the two sliders.
    CRoundnessGroup(QWidget* parent, int captionId, int previewId, int horizontalId, int verticalId);

    QGridLayout* Layout() const { return m_pLayout; }
    CRoundnessPreview* Preview() const { return m_pPreview; }
    QSlider* HorizontalSlider() const { return m_pHorizontal; }
    QSlider* VerticalSlider() const { return m_pVertical; }
    QLabel* Caption() const { return m_pCaption; }
    // Sets the preview (clamped to 0 … 100) and both sliders.
    void SetRoundness(int horizontal, int vertical);
    int GetHorizontal() const;
    int GetVertical() const;
    // Hides and disables the preview and sliders and hides the caption (surfaces).
    void HideAll();

private:
    void SyncSliders();

    QGridLayout* m_pLayout;
    QLabel* m_pCaption;
    CRoundnessPreview* m_pPreview;
    QSlider* m_pHorizontal;
    QSlider* m_pVertical;
    bool m_bSyncing = false;
};
