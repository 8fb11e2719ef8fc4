// The desktop's print path into a PDF (Qt's PDF printer, no print server): pages as the grid
// says, and neither grid dots nor selection colours on paper.
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

#include "../core/support/RunShell.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "printing/CPagedPrinting.h"
#include "printing/CPrintInfo.h"
#include "view/CHarrisMatrixView.h"

namespace {
std::string Shell(const std::string& cmd) { return HM_RunShell(cmd).second; }

// The pixels of a binary PPM (P6) as written by pdftoppm.
std::vector<unsigned char> ReadPpm(const std::string& path, int& w, int& h)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    std::vector<unsigned char> data(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}
}  // namespace

TEST(PrintPdf, DesktopPrintPathWritesTheGridOfPagesWithoutScreenMarks)
{
    if (Shell("command -v pdftoppm").empty() || Shell("command -v pdfinfo").empty())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Colours that appear nowhere else: the grid green, every selection colour orange.
    HM_AppContext& app = HM_GetApp();
    HM_AppContext saved = app;
    app.m_diagramColors[12] = HM_RGB(0, 255, 0);
    for (int i : {1, 3, 5, 7, 9, 11, 15, 17})
        app.m_diagramColors[i] = HM_RGB(255, 128, 0);

    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(std::string(VELMOR_TEST_DATA) + "/../../examples/excavation.hm"));
    CHarrisMatrixView view(nullptr, &doc);
    HMCStratum* selected = nullptr;
    for (HMCObject* node : doc.m_nodeList)
        if ((selected = dynamic_cast<HMCStratum*>(node)))
            break;
    ASSERT_TRUE(selected);
    view.SelectObjectNow(selected);
    view.Core().m_bShowGrid = true;

    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A6));
    CPrintInfo info;
    info.m_pDocument = &doc;
    {
        CPrinterMeasureContext measure(printer);
        ASSERT_TRUE(view.Printing().OnPreparePrinting(info, measure));
    }
    ASSERT_TRUE(HM_PrintPages(printer, view.Printing(), info));
    app = saved;
    const int pages = static_cast<int>(info.GetMaxPage());
    EXPECT_EQ(pages, view.Printing().GetGrid().columns * view.Printing().GetGrid().rows);
    EXPECT_FALSE(view.Core().m_bPrinting);
    EXPECT_EQ(view.Core().m_pSelectedStratum, selected);

    std::smatch m;
    const std::string pdfInfo = Shell("pdfinfo '" + pdf.toStdString() + "'");
    ASSERT_TRUE(std::regex_search(pdfInfo, m, std::regex("Pages:\\s+(\\d+)")));
    EXPECT_EQ(std::stoi(m[1]), pages);

    Shell("pdftoppm -r 60 '" + pdf.toStdString() + "' '" + dir.filePath("page").toStdString() + "'");
    long ink = 0;
    for (int i = 1; i <= pages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, pages >= 10 ? "page-%02d.ppm" : "page-%d.ppm", i);
        int w = 0, h = 0;
        const auto px = ReadPpm(dir.filePath(name).toStdString(), w, h);
        ASSERT_GT(w * h, 0) << name;
        for (std::size_t k = 0; k + 2 < px.size(); k += 3) {
            const int r = px[k], g = px[k + 1], b = px[k + 2];
            ASSERT_FALSE(g > 150 && r < 100 && b < 100) << "grid colour on " << name;
            ASSERT_FALSE(r > 200 && g > 90 && g < 170 && b < 60) << "selection colour on " << name;
            ink += r + g + b < 300;
        }
    }
    EXPECT_GT(ink, 100);  // the diagram and the texts are there
}
