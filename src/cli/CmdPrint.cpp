// print: the diagram's pages, as the desktop prints them, into a PDF file.
#ifdef VELMOR_CLI_QT
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "app/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "printing/CPagedPrinting.h"
#include "printing/CPrintInfo.h"
#include "printing/CViewPrinting.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// Fonts need a Qt application; without a display it runs offscreen.
std::unique_ptr<QGuiApplication> StartQt()
{
    if (QGuiApplication::instance())
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velmor-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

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

    auto qt = StartQt();
    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;

    // The view measures its fonts as a screen at 96 dpi does, as the desktop's views do.
    CQtDrawingContext screen(nullptr, QSize(1, 1), 96, 96);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);

    const QString target = QString::fromStdString(files[1]);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "velmor-cli: %s: %s\n", files[1].c_str(), file.errorString().toUtf8().constData());
        return CLI_FAILED;
    }
    QPdfWriter writer(&file);
    writer.setCreator(QtFromCp1252(HM_GetApp().m_strAppName));
    writer.setTitle(QtFromCp1252(doc.GetTitle()));
    // The page layout's margins are the only ones: PDF paper has no unprintable border.
    writer.setPageLayout(QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));

    CViewPrinting printing(view);
    CPrintInfo info;
    info.m_pDocument = &doc;
    info.m_bDirect = true;
    CPrinterMeasureContext measure(writer);
    if (!printing.OnPreparePrinting(info, measure) || !HM_PrintPages(writer, printing, info)) {
        file.cancelWriting();
        return CLI_FAILED;
    }
    if (!file.commit()) {
        std::fprintf(stderr, "velmor-cli: %s: %s\n", files[1].c_str(), file.errorString().toUtf8().constData());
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
