// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Print Setup: the printer to use and its paper (size and orientation). Without an installed
// printer the only choice is a PDF file, which is then asked for when printing.
#include <QDialog>

class QComboBox;
class QPrinter;
class QRadioButton;

class CPrintSetupDialog : public QDialog {
    Q_OBJECT
public:
    CPrintSetupDialog(QPrinter& printer, QWidget* parent);
    // Stores the choices in the printer.
    void accept() override;

    QComboBox* PrinterBox() const { return m_pPrinter; }
    QComboBox* PaperBox() const { return m_pPaper; }
    QRadioButton* LandscapeButton() const { return m_pLandscape; }

private:
    QPrinter& m_printer;
    QComboBox* m_pPrinter;
    QComboBox* m_pPaper;
    QRadioButton* m_pPortrait;
    QRadioButton* m_pLandscape;
};
