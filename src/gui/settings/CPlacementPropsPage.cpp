// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CPlacementPropsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "settings/CDiagramPreview.h"
#include "settings/CDiagramProperties.h"
#include "settings/CNumberField.h"
#include "settings/SettingsPreview.h"

namespace {
// Edits the strata placement settings held in the public members and shows a preview of the
// setting being changed. UpdateData(false) fills the controls from the members; UpdateData(true),
// run by OnKillActive, checks the numbers and copies them back. A number field's changed() signal
// leads to FieldChanged, which reduces the input to one preview value, while the slider sets the
// preview itself. m_bInitializing keeps the fields quiet while they are filled, and m_bSliderMoved
// lets a stored placement of 0 survive.
QLabel* Buddy(const char* text, CNumberField* field)
{
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setBuddy(field->Edit());
    return label;
}

// max − min with both clamped to lo … hi; 0 when the maximum is the smaller.
int Span(CNumberField* minField, CNumberField* maxField, int lo, int hi)
{
    // Peek leaves its argument alone when the text is no number, so an unreadable field counts as
    // `lo`. With limits 2 and 50, an empty minimum and a maximum of 10 give 8.
    int a = lo, b = lo;
    minField->Peek(a);
    maxField->Peek(b);
    // Typed text is not held to the arrows' range, hence the clamping: 1 and 80 within 2 … 50
    // become 2 and 50, a span of 48.
    a = std::clamp(a, lo, hi);
    b = std::clamp(b, lo, hi);
    return b < a ? 0 : b - a;
}
}  // namespace

CPlacementPropsPage::CPlacementPropsPage(QWidget* parent)
    : CExPropertyPage(28428, QStringLiteral("Strata Placement"), parent)
{
    auto* label = new QLabel(QStringLiteral("Horizontal placement of strata"));
    m_pSlider = Control(new QSlider(Qt::Horizontal), 7422);
    m_pSlider->setRange(1, 50);
    m_pSlider->setTickInterval(5);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    m_pValue = Control(new QLabel, 7423);
    m_pValue->setMinimumWidth(24);
    // The ranges given to these five fields are repeated in FieldChanged and UpdateData; a change
    // to one has to be made in all three places.
    m_pIncrement = new CNumberField(7406, 7407, 0, 50);
    m_pMinHeight = new CNumberField(7410, 7411, 2, 50);
    m_pMaxHeight = new CNumberField(7413, 7414, 2, 50);
    m_pMinStrata = new CNumberField(7417, 7418, 1, 1000);
    m_pMaxStrata = new CNumberField(7420, 7421, 1, 1000);
    m_pPreview = new CDiagramPreview;
    auto* defaults = Control(new QPushButton(QStringLiteral("&Set defaults")), 7200);

    auto* levels = new QHBoxLayout;
    levels->addWidget(Buddy("&insert", m_pIncrement));
    levels->addWidget(m_pIncrement);
    levels->addWidget(new QLabel(QStringLiteral("intermediate levels")));
    levels->addStretch();
    auto* height = new QGroupBox(QStringLiteral("Height of level"));
    auto* heightLayout = new QGridLayout(height);
    heightLayout->addWidget(Buddy("&min:", m_pMinHeight), 0, 0);
    heightLayout->addWidget(m_pMinHeight, 0, 1);
    heightLayout->addWidget(Buddy("m&ax:", m_pMaxHeight), 1, 0);
    heightLayout->addWidget(m_pMaxHeight, 1, 1);
    auto* strata = new QGroupBox(QStringLiteral("Strata in each level"));
    auto* strataLayout = new QGridLayout(strata);
    strataLayout->addWidget(Buddy("mi&n:", m_pMinStrata), 0, 0);
    strataLayout->addWidget(m_pMinStrata, 0, 1);
    strataLayout->addWidget(Buddy("ma&x:", m_pMaxStrata), 1, 0);
    strataLayout->addWidget(m_pMaxStrata, 1, 1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0, 1, 2);
    grid->addWidget(m_pSlider, 1, 0);
    grid->addWidget(m_pValue, 1, 1);
    grid->addLayout(levels, 2, 0, 1, 2);
    auto* groups = new QHBoxLayout;
    groups->addWidget(height);
    groups->addWidget(strata);
    grid->addLayout(groups, 3, 0, 1, 2);
    grid->addWidget(defaults, 4, 0, Qt::AlignLeft);
    grid->addWidget(m_pPreview, 0, 2, 5, 1);
    grid->setRowStretch(5, 1);

    connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
        m_pValue->setText(QString::number(value));
        // The number label follows every change, but the preview changes only while the slider has
        // the focus, so filling the page normally leaves the picture alone.
        if (m_pSlider->hasFocus())
            m_pPreview->Set(PREVIEW_PLACEMENT, value);
    });
    // Qt emits actionTriggered for user actions such as dragging or keys, not for setValue, so
    // UpdateData(false) does not set the flag.
    connect(m_pSlider, &QSlider::actionTriggered, this, [this] { m_bSliderMoved = true; });
    connect(m_pIncrement, &CNumberField::changed, this, [this] { FieldChanged(PREVIEW_LEVELS); });
    // Minimum and maximum share one preview kind, because the preview gets the difference between
    // them.
    for (CNumberField* f : {m_pMinHeight, m_pMaxHeight})
        connect(f, &CNumberField::changed, this, [this] { FieldChanged(PREVIEW_LEVEL_HEIGHT); });
    for (CNumberField* f : {m_pMinStrata, m_pMaxStrata})
        connect(f, &CNumberField::changed, this, [this] { FieldChanged(PREVIEW_LEVEL_WIDTH); });
    connect(defaults, &QPushButton::clicked, this, [this] { OnSetDefaults(); });
}

bool CPlacementPropsPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

// Works on unfinished input and never shows a message. An unreadable increment counts as 0, and
// one of 80 is previewed as 50.
void CPlacementPropsPage::FieldChanged(int kind)
{
    if (m_bInitializing)
        return;
    int value = 0;
    if (kind == PREVIEW_LEVELS) {
        m_pIncrement->Peek(value);
        value = std::clamp(value, 0, 50);
    } else if (kind == PREVIEW_LEVEL_HEIGHT) {
        value = Span(m_pMinHeight, m_pMaxHeight, 2, 50);
    } else {
        value = Span(m_pMinStrata, m_pMaxStrata, 1, 1000);
    }
    m_pPreview->Set(kind, value);
}

bool CPlacementPropsPage::UpdateData(bool save)
{
    if (!save) {
        // SetValue emits changed() synchronously when the text differs. Without this flag, filling
        // the fields would drive the preview through one field after another.
        m_bInitializing = true;
        // Cleared with each fill, so only a move made after the values were loaded counts.
        m_bSliderMoved = false;
        m_pSlider->setValue(std::clamp(m_nHorizontalPlacement, 1, 50));
        // Set explicitly because valueChanged stays silent when the value does not change. The
        // slider starts at 1, so a stored 1 would otherwise leave the label blank.
        m_pValue->setText(QString::number(m_pSlider->value()));
        m_pIncrement->SetValue(m_nLevelIncrement);
        m_pMinHeight->SetValue(m_nMinLevelHeight);
        m_pMaxHeight->SetValue(m_nMaxLevelHeight);
        m_pMinStrata->SetValue(m_nMinStrataPerLevel);
        m_pMaxStrata->SetValue(m_nMaxStrataPerLevel);
        m_bInitializing = false;
        return true;
    }
    // Checked in the order of the page; nothing is taken over unless every field is good.
    int increment = 0, minHeight = 0, maxHeight = 0, minStrata = 0, maxStrata = 0;
    // The || chain runs left to right, so each minimum is already read when it becomes the lower
    // limit of its maximum. With a minimum height of 10, a maximum of 8 is refused because it must
    // lie in 10 … 50. The first failure ends the chain, so one message appears.
    if (!m_pIncrement->Validate(0, 50, increment) || !m_pMinHeight->Validate(2, 50, minHeight) ||
        !m_pMaxHeight->Validate(minHeight, 50, maxHeight) || !m_pMinStrata->Validate(1, 1000, minStrata) ||
        !m_pMaxStrata->Validate(minStrata, 1000, maxStrata))
        return false;
    // The slider cannot show 0, which only a file or the settings store can hold: it is kept
    // unless the user moved the slider.
    if (m_nHorizontalPlacement != 0 || m_bSliderMoved)
        m_nHorizontalPlacement = m_pSlider->value();
    m_nLevelIncrement = increment;
    m_nMinLevelHeight = minHeight;
    m_nMaxLevelHeight = maxHeight;
    m_nMinStrataPerLevel = minStrata;
    m_nMaxStrataPerLevel = maxStrata;
    return true;
}

// Passes on the result of the check, so a refused number makes this return false with the members
// unchanged.
bool CPlacementPropsPage::OnKillActive()
{
    return UpdateData(true);
}

// Sets the members directly, without checking what the controls held, and then refills the
// controls from them.
void CPlacementPropsPage::OnSetDefaults()
{
    const CDiagramProperties defaults;
    m_nHorizontalPlacement = defaults.m_nHorizontalPlacement;
    m_nLevelIncrement = defaults.m_nLevelIncrement;
    m_nMinLevelHeight = defaults.m_nMinLevelHeight;
    m_nMaxLevelHeight = defaults.m_nMaxLevelHeight;
    m_nMinStrataPerLevel = defaults.m_nMinStrataPerLevel;
    m_nMaxStrataPerLevel = defaults.m_nMaxStrataPerLevel;
    UpdateData(false);
    // Comes last so that it also replaces a picture the slider's handler may have set during the
    // fill.
    m_pPreview->Set(PREVIEW_NONE, 0);
}
