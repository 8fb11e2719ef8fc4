// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search fields of the Find window: a stratum by its label, or a relation by the labels of
// its later and earlier strata, in the diagram of the active view.
#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class CHarrisMatrixView;

class CFindDialog : public QDialog {
    Q_OBJECT
public:
    using ViewProvider = std::function<CHarrisMatrixView*()>;
    // `activeView` names the view searched by Find Next (null: none).
    CFindDialog(QWidget* parent, ViewProvider activeView);

    // Controls → fields, or fields → controls.
    void UpdateData(bool save);
    // Enables the "To" field for relations and sets the caption of the "From" field.
    void OnScopeChanged();
    // Searches the active view; false when nothing was found (the dialog says so) or there is no
    // view. What was found is kept out from under the Find window.
    bool OnFindNext();
    // What the last search said: empty after a match.
    QString Status() const;

    std::string m_strFrom;
    std::string m_strTo;
    int m_nScope = 0;  // 0 strata, 1 relations
    // Labels that hold the texts match too (off: a label must equal them).
    bool m_bPart = false;

protected:
    void reject() override;

private:
    void KeepClear(QWidget* frame, const QRect& found);

    ViewProvider m_activeView;
    QLabel* m_pFromLabel;
    QLineEdit* m_pFrom;
    QLineEdit* m_pTo;
    QRadioButton* m_pStrata;
    QRadioButton* m_pRelations;
    QCheckBox* m_pPart;
    QLabel* m_pStatus;
};
