// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Numbering of Strata": the label and comment templates of new strata and the counter that the
// number code takes its values from.
#include <cstdint>
#include <string>

#include "dialogs/CExPropertyPage.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class CNumberField;

class CNewStratumPropsPage : public CExPropertyPage {
    Q_OBJECT
public:
    explicit CNewStratumPropsPage(QWidget* parent = nullptr);

    bool UpdateData(bool save);
    void OnSetDefaults();
    // Appends the code of a menu item (32842 … 32847) to the field beside the button 7502 or
    // 7505, as choosing it from the button's menu does.
    void InsertCode(int buttonId, int menuItem);

    std::string m_strLabelTemplate = "&id";
    std::string m_strCommentTemplate;
    int32_t m_nNumberValue = 1;
    int32_t m_nNumberStep = 1;

    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;

private:
    void ShowCodeMenu(QToolButton* button);

    QLineEdit* m_pLabel;
    QPlainTextEdit* m_pComment;
    QToolButton* m_pLabelCodes;
    QToolButton* m_pCommentCodes;
    CNumberField* m_pStart;
    CNumberField* m_pStep;
};
