// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number typed into an edit field with an up-down button beside it, as the settings pages use
// them. The text is checked only when the page is left: a text that is not a whole number, or
// one outside the field's range, is refused with a message and the focus goes back to it.
#include <QWidget>

class QLineEdit;
class QSpinBox;

class CNumberField : public QWidget {
    Q_OBJECT
public:
    // `editId` and `spinId` name the two controls; the up-down button covers spinMin … spinMax.
    CNumberField(int editId, int spinId, int spinMin, int spinMax, QWidget* parent = nullptr);

    void SetValue(int value);
    QLineEdit* Edit() const { return m_pEdit; }
    QSpinBox* Spin() const { return m_pSpin; }
    // The value if the text is a whole number (blanks around it allowed); false otherwise.
    bool Peek(int& value) const;
    // Checks the text against min … max (no range when `ranged` is false); on failure shows the
    // message, selects the text, gives it the focus and returns false.
    bool Validate(int min, int max, int& value, bool ranged = true);

signals:
    void changed();

private:
    QLineEdit* m_pEdit;
    QSpinBox* m_pSpin;
};

// The integer in `text` if it is one (optional blanks and sign, then digits, nothing else).
bool HM_ParseInteger(const QString& text, int& value);
