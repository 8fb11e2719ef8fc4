// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Margins page of the page setup sheet: the six distances in centimetres, each an edit field
// with a spin control, the centring boxes and the sketch of the page.
#include <QWidget>

#include "dialogs/ContextHelp.h"

#include "printing/CMarginsPreview.h"

class QCheckBox;
class QLineEdit;
class CSpinControl;

class CPrintMarginsPage : public QWidget, public CContextHelpHost {
    Q_OBJECT
public:
    enum { IDD = 22112 };
    explicit CPrintMarginsPage(QWidget* parent = nullptr);

    // Checks the fields in the order Top, Right, Header, Footer, Bottom, Left and takes them
    // over; on the first bad one tells the user, focuses it and returns false.
    bool OnKillActive();
    // The field and spin control of a distance (ids 7001 … 7016 as on the page).
    QLineEdit* Field(int id) const;
    CSpinControl* Spin(int fieldId) const;
    QCheckBox* HorizontalBox() const { return m_pHorizontal; }
    QCheckBox* VerticalBox() const { return m_pVertical; }
    CMarginsPreview& Preview() { return *m_pPreview; }
    bool IsInitialised() const { return m_bInitialised; }

    double m_dTop = 0;
    double m_dRight = 0;
    double m_dHeader = 0;
    double m_dFooter = 0;
    double m_dBottom = 0;
    double m_dLeft = 0;

    // Context help as the other property pages give it.
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return true; }

signals:
    // "Print..." or "Print preview" (57607, 57609) for the sheet.
    void PrintCommand(int id);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Distance {
        int fieldId;
        int previewField;
        double CPrintMarginsPage::*value;
        QLineEdit* edit = nullptr;
        CSpinControl* spin = nullptr;
    };
    void OnInitDialog();
    Distance* DistanceOf(const QObject* edit);

    Distance m_distances[6];
    CMarginsPreview* m_pPreview;
    QCheckBox* m_pHorizontal;
    QCheckBox* m_pVertical;
    bool m_bUpdating = true;
    bool m_bInitialised = false;
};
