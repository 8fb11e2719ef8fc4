// SPDX-License-Identifier: GPL-3.0-or-later
// print: the diagram's pages, as the desktop prints them, into a PDF file.
#ifdef VELMOR_CLI_QT
#include <QGuiApplication>
#include <QPageSize>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliRendering.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "render/PdfPrintFile.h"
#include "printing/CPrintInfo.h"
#include "printing/CViewPrinting.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// A paper size by its usual name ("A4", "letter"), or an invalid size.
QPageSize PaperByName(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto size = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(size).compare(wanted, Qt::CaseInsensitive) == 0)
            return QPageSize(size);
    }
    return QPageSize();
}

int RunPrint(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    QPageSize paper(QPageSize::A4);
    bool landscape = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--landscape") {
            landscape = true;
        } else if (args[i] == "--paper") {
            if (++i >= args.size())
                return CliUsageError("print", "--paper needs a paper name such as A4 or Letter");
            paper = PaperByName(args[i]);
            if (!paper.isValid())
                return CliUsageError("print", "unknown paper \"" + args[i] + "\" (try A4, A3, A5, Letter, Legal)");
        } else if (args[i].rfind("--", 0) == 0) {
            return CliUsageError("print", "unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return CliUsageError("print", "print takes a diagram and an output PDF file");

    CliInstallRendering();
    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;

    std::unique_ptr<CDrawingContext> screen = CliMeasureContext();
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), *screen);

    HM_PdfPrintFile file;
    file.target = files[1];
    file.creator = QtFromCp1252(HM_GetApp().m_strAppName);
    file.title = QtFromCp1252(doc.GetTitle());
    // The page layout's margins are the only ones: PDF paper has no unprintable border.
    file.layout = QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));

    CViewPrinting printing(view);
    CPrintInfo info;
    info.m_pDocument = &doc;
    info.m_bDirect = true;
    info.m_nScreenDpi = screen->GetDeviceDpiY();
    const int before = services.m_nMessages;
    if (!HM_PrintToPdfFile(file, printing, info)) {
        // Every failure has shown its message; one that did not still needs a line.
        if (services.m_nMessages == before)
            std::fprintf(stderr, "velmor-cli: %s: the diagram could not be printed\n", files[1].c_str());
        return CLI_FAILED;
    }
    const HM_PageGrid& grid = printing.GetGrid();
    std::printf("%u pages (%d columns, %d rows)\n", info.GetMaxPage(), grid.columns, grid.rows);
    return CLI_OK;
}

const CliRegistrar printCommand({"print", "IN.hm OUT.pdf [--paper A4|Letter|...] [--landscape]",
                                 "prints a diagram into a PDF file: its pages, headers and footers as on paper",
                                 RunPrint});
}  // namespace
#endif
