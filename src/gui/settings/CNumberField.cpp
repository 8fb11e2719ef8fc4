// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CNumberField.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "render/QtText.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// Joins a line edit and a spin box into one number control in which the edit's text is the value.
// SetValue writes that text, Peek and Validate parse it, and two handlers keep text and arrows in
// step. A change of the text emits changed(), whether it came from typing, the arrows or SetValue.
// Only Validate shows messages.
enum : unsigned { IDS_PARSE_INT = 61712, IDS_PARSE_INT_RANGE = 61713 };
}

// Leaves `value` untouched on failure, so callers can preset a fallback. " 12 " gives 12; an empty
// text, "12a" and 2147483648, which overflows an int, all fail.
bool HM_ParseInteger(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

CNumberField::CNumberField(int editId, int spinId, int spinMin, int spinMax, QWidget* parent) : QWidget(parent)
{
    m_pEdit = new QLineEdit;
    m_pEdit->setObjectName(QString::number(editId));
    m_pEdit->setMaximumWidth(70);
    m_pSpin = new QSpinBox;
    m_pSpin->setObjectName(QString::number(spinId));
    m_pSpin->setRange(spinMin, spinMax);
    // Only the arrows are shown: the edit beside it holds the text.
    m_pSpin->setFixedWidth(18);
    m_pSpin->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pEdit);
    layout->addWidget(m_pSpin);
    layout->addStretch();
    connect(m_pSpin, &QSpinBox::valueChanged, this, [this](int v) {
        m_pEdit->setText(QString::number(v));
    });
    connect(m_pEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        int v = 0;
        if (HM_ParseInteger(text, v)) {
            // Without the blocker the spin box would write its value back into the edit during
            // typing: "007" would turn into "7", and a number beyond the spin range into the
            // nearest limit.
            const QSignalBlocker block(m_pSpin);
            m_pSpin->setValue(v);
        }
        emit changed();
    });
}

void CNumberField::SetValue(int value)
{
    m_pEdit->setText(QString::number(value));
}

bool CNumberField::Peek(int& value) const
{
    return HM_ParseInteger(m_pEdit->text(), value);
}

// `value` is written only on success. With `ranged` false, `min` and `max` are ignored, so callers
// may pass zeros.
bool CNumberField::Validate(int min, int max, int& value, bool ranged)
{
    int v = 0;
    std::string message;
    unsigned id = 0;
    if (!Peek(v)) {
        id = IDS_PARSE_INT;
        message = HM_LoadString(id);
    } else if (ranged && (v < min || v > max)) {
        id = IDS_PARSE_INT_RANGE;
        message = HM_FormatMessage(id, {std::to_string(min), std::to_string(max)});
    } else {
        value = v;
        return true;
    }
    HM_GetUserServices().MessageBox(message, MB_OK | MB_ICONWARNING, id);
    m_pEdit->setFocus();
    m_pEdit->selectAll();
    return false;
}
