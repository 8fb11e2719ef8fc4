// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Header/Footer page of the page setup sheet: the two lines with their codes menus,
// alignment and font buttons, each with a live preview.
#include <QImage>
#include <QStringList>
#include <QWidget>

#include "dialogs/ContextHelp.h"

#include "printing/CFlatButton.h"
#include "printing/CHeaderFooterPreview.h"

class QAbstractButton;
class QLineEdit;
class QMenu;

// A button showing images for its up, down, focused and disabled states.
class CCodesButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CCodesButton(QWidget* parent);
    // The images "IDB_SPREVU", "IDB_SPREVD", "IDB_SPREVF", "IDB_SPREVX", drawn anew: a button face
    // with a black triangle pointing right.
    static QImage Image(char state);
    void LoadBitmaps();
    QSize sizeHint() const override { return {20, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_images[4];
};

class CPrintHeaderFooterPage : public QWidget, public CContextHelpHost {
    Q_OBJECT
public:
    enum { IDD = 22113 };
    // The code menu's items, in the order of the menu.
    enum { ID_CODE_APP = 32813, ID_CODE_FILE, ID_CODE_PAGE, ID_CODE_PAGES, ID_CODE_TIME, ID_CODE_DATE };
    explicit CPrintHeaderFooterPage(QWidget* parent = nullptr);

    // The sample expansion of the codes the previews show.
    virtual QString ExpandSampleText(const QString& text) const;
    // Takes the two texts over from their fields.
    bool OnKillActive();
    // A chosen code menu item: appends its code to the line whose menu is open.
    void OnCodeCommand(int id);
    // The menu of codes a codes button opens (built when first asked for).
    QMenu* CodesMenu();
    // Presses an alignment button of the header (true) or footer line: 0 left, 1 centre, 2 right.
    void OnAlignment(bool header, int alignment);

    QLineEdit* HeaderEdit() const { return m_pHeaderEdit; }
    QLineEdit* FooterEdit() const { return m_pFooterEdit; }
    CHeaderFooterPreview& HeaderPreview() { return *m_pHeaderPreview; }
    CHeaderFooterPreview& FooterPreview() { return *m_pFooterPreview; }
    CFlatToggleButton* AlignButton(bool header, int alignment) const { return m_align[header ? 0 : 1][alignment]; }
    CFlatButton* FontButton(bool header) const { return header ? m_pHeaderFont : m_pFooterFont; }
    CCodesButton* CodesButton(bool header) const { return header ? m_pHeaderCodes : m_pFooterCodes; }
    bool IsInitialised() const { return m_bInitialised; }

    QString m_strHeader;
    QString m_strFooter;
    QStringList m_codes;
    QStringList m_sampleValues;
    bool m_bHeaderMenu = false;
    bool m_bFooterMenu = false;

    // Context help as the other property pages give it.
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return true; }

signals:
    void PrintCommand(int id);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OpenCodesMenu(bool header);
    void ChooseFont(bool header);

    CHeaderFooterPreview* m_pHeaderPreview;
    CHeaderFooterPreview* m_pFooterPreview;
    QLineEdit* m_pHeaderEdit;
    QLineEdit* m_pFooterEdit;
    CFlatButton* m_pHeaderFont;
    CFlatButton* m_pFooterFont;
    CFlatToggleButton* m_align[2][3];
    CCodesButton* m_pHeaderCodes;
    CCodesButton* m_pFooterCodes;
    QMenu* m_pCodesMenu = nullptr;
    bool m_bInitialised = false;
};
