// SPDX-License-Identifier: GPL-3.0-or-later
// The print commands of the diagram window: the print dialog, printing without it and the
// preview, all on the application's printer. With no printer installed the printer writes a PDF.
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "render/CPagedPrinting.h"
#include "render/PdfPrintFile.h"
#include "platform/UserServices.h"
#include "printing/CPrintInfo.h"
#include "view/CHarrisMatrixView.h"

namespace {
// A PDF printer needs a file: ask for one when none was chosen yet.
bool EnsureOutputFile(QPrinter& printer, QWidget* parent, const std::string& title)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    QString name = QtFromCp1252(title);
    if (name.endsWith(".hm", Qt::CaseInsensitive))
        name.chop(3);
    const QString path = QFileDialog::getSaveFileName(parent, QString(), name + ".pdf", "PDF (*.pdf)");
    if (path.isEmpty())
        return false;
    printer.setOutputFileName(path);
    return true;
}

// The printer's PDF file written as the printer would, but through the safe output file: the
// printer's own writer would truncate the old file first and not notice a failed write.
HM_PdfPrintFile PdfFileOf(const QPrinter& printer, const std::string& title)
{
    HM_PdfPrintFile file;
    file.target = printer.outputFileName().toStdString();
    file.layout = printer.pageLayout();
    file.resolution = printer.resolution();
    file.creator = printer.creator().isEmpty() ? QtFromCp1252(HM_GetApp().m_strAppName) : printer.creator();
    file.title = printer.docName().isEmpty() ? QtFromCp1252(title) : printer.docName();
    return file;
}
}  // namespace

void CHarrisMatrixView::OnFilePrint(int id)
{
    CHarrisMatrixDoc* doc = GetDocument();
    CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
    if (!doc || !app)
        return;
    QPrinter& printer = app->Printer();
    CPrintInfo info;
    info.m_pDocument = doc;
    info.m_nScreenDpi = m_nDpi;
    info.m_bDirect = id == ID_FILE_PRINT_DIRECT;
    info.m_bPreview = id == ID_FILE_PRINT_PREVIEW;

    // The page count on the current printer, or on letter paper at the screen's resolution when
    // there is no usable printer.
    {
        CPrinterMeasureContext device(printer);
        if (!printer.isValid() || device.GetDeviceCaps().horzRes <= 0) {
            CQtDrawingContext screen(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
            CViewPrinting::UseScreenPaper(screen);
            if (!m_printing.OnPreparePrinting(info, screen))
                return;
        } else if (!m_printing.OnPreparePrinting(info, device)) {
            return;
        }
    }

    if (info.m_bPreview) {
        QPrintPreviewDialog preview(&printer, window());
        preview.setWindowTitle(QtFromCp1252(doc->GetTitle()));
        // The preview asks again whenever its paper or orientation changes.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, doc](QPrinter* target) {
            CPrintInfo job;
            job.m_pDocument = doc;
            job.m_nScreenDpi = m_nDpi;
            job.m_bPreview = true;
            HM_PrintPages(*target, m_printing, job);
        });
        preview.resize(900, 700);
        preview.exec();
        InvalidateAll();
        return;
    }

    uint32_t from = 1, to = info.GetMaxPage();
    if (!info.m_bDirect) {
        printer.setFromTo(0, 0);
        QPrintDialog dialog(&printer, window());
        dialog.setMinMax(1, static_cast<int>(info.GetMaxPage()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = static_cast<uint32_t>(printer.fromPage());
            to = static_cast<uint32_t>(std::max(printer.toPage(), printer.fromPage()));
        }
    }
    if (!EnsureOutputFile(printer, window(), doc->GetTitle()))
        return;
    CWaitCursor wait;
    // Any printer with an output file (the PDF printer, or a print server's printer told to print
    // to a file) writes a PDF there.
    if (!printer.outputFileName().isEmpty())
        HM_PrintToPdfFile(PdfFileOf(printer, doc->GetTitle()), m_printing, info, from, to);
    else
        HM_PrintPages(printer, m_printing, info, from, to);
    InvalidateAll();
}
