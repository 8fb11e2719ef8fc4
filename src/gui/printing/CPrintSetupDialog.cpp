// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CPrintSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The papers offered: the common ones first, then what the chosen printer supports.
const QPageSize::PageSizeId kCommonPapers[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::A3,
                                               QPageSize::Legal,  QPageSize::A5,     QPageSize::Tabloid,
                                               QPageSize::B4,     QPageSize::B5};
}  // namespace

// Shows the printer's present settings as the starting choices. The dialog keeps a reference to
// the caller's printer, which must outlive it, and changes nothing in it before accept.
CPrintSetupDialog::CPrintSetupDialog(QPrinter& printer, QWidget* parent) : QDialog(parent), m_printer(printer)
{
    setWindowTitle(tr("Print Setup"));
    m_pPrinter = new QComboBox(this);
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        m_pPrinter->addItem(name, name);
    // An empty name stands for the PDF file.
    m_pPrinter->addItem(tr("PDF file"), QString());
    // The PDF entry was added last, so its index is count - 1. A printer name that is not in the
    // list gives -1, which is raised to 0 and selects the first entry; with no printers installed
    // that is the PDF entry.
    const int current = printer.outputFormat() == QPrinter::PdfFormat ? m_pPrinter->count() - 1
                                                                       : m_pPrinter->findData(printer.printerName());
    m_pPrinter->setCurrentIndex(std::max(current, 0));

    m_pPaper = new QComboBox(this);
    for (QPageSize::PageSizeId id : kCommonPapers)
        m_pPaper->addItem(QPageSize::name(id), static_cast<int>(id));
    const QPageSize::PageSizeId paper = printer.pageLayout().pageSize().id();
    // A current paper outside the common list, such as A6, is appended and selected, so that
    // pressing OK without a change keeps it.
    int paperIndex = m_pPaper->findData(static_cast<int>(paper));
    if (paperIndex < 0) {
        m_pPaper->addItem(QPageSize::name(paper), static_cast<int>(paper));
        paperIndex = m_pPaper->count() - 1;
    }
    m_pPaper->setCurrentIndex(paperIndex);

    auto* orientation = new QGroupBox(tr("Orientation"), this);
    // Sharing the group box as parent makes the two radio buttons exclude each other.
    m_pPortrait = new QRadioButton(tr("P&ortrait"), orientation);
    m_pLandscape = new QRadioButton(tr("L&andscape"), orientation);
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_pLandscape : m_pPortrait)->setChecked(true);
    auto* orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(m_pPortrait);
    orientationLayout->addWidget(m_pLandscape);

    auto* form = new QFormLayout;
    form->addRow(tr("&Printer:"), m_pPrinter);
    form->addRow(tr("Paper &size:"), m_pPaper);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so this connection reaches the override below, which applies the
    // choices.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(buttons);
}

void CPrintSetupDialog::accept()
{
    // The entry's data is read rather than its visible text, since only the data tells the PDF
    // entry, with its empty name, from a real printer.
    const QString name = m_pPrinter->currentData().toString();
    if (name.isEmpty()) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(name);
    }
    // Paper and orientation are set after the output format and printer, so they apply to the
    // target just chosen.
    m_printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(m_pPaper->currentData().toInt())));
    m_printer.setPageOrientation(m_pLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The base call closes the dialog with Accepted, after the printer has been updated. Cancel
    // goes to reject and leaves the printer as it was.
    QDialog::accept();
}
