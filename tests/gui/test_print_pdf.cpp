// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's print path into a PDF (Qt's PDF printer, no print server): pages as the grid
// says, lines as wide as on screen, and neither grid dots nor selection colours on paper; Print
// to a file and the export on a full disk.
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "../core/support/FullDisk.h"
#include "../core/support/PdfStrokes.h"
#include "../core/support/RunShell.h"
#include "DialogFixture.h"
#include "app/CImportExportDialog.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/FileError.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "render/CPagedPrinting.h"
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
    HM_Restore<HM_AppContext> colors(app);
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
    colors.Restore();
    const int pages = static_cast<int>(info.GetMaxPage());
    EXPECT_EQ(pages, view.Printing().GetGrid().columns * view.Printing().GetGrid().rows);
    EXPECT_FALSE(view.Core().m_bPrinting);
    EXPECT_EQ(view.Core().m_pSelectedStratum, selected);

    // Lines as wide as a pixel of the screen (96 dpi): 0.75 pt, not a pixel of the printer.
    std::ifstream in(pdf.toStdString(), std::ios::binary);
    const std::vector<double> widths =
        pdftest::StrokeWidths(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_FALSE(widths.empty());
    for (double w : widths)
        ASSERT_NEAR(w, 0.75, 0.005);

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

namespace {
// The desktop with the example open, printing onto a PDF printer at A6 into `pdf`.
class Desktop {
public:
    explicit Desktop(const QString& pdf) : m_app(m_dir.filePath("Velmor.ini"))
    {
        HM_SetUserServices(&services);
        ok = m_app.InitInstance({QStringLiteral(VELMOR_TEST_DATA "/../../examples/excavation.hm")});
        QPrinter& printer = m_app.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A6));
    }
    ~Desktop()
    {
        CImportExportDialog::SetTestAnswer(nullptr);
        HM_SetUserServices(nullptr);
    }
    bool Run(int command) { return m_app.GetMainFrame()->ExecuteCommand(command); }
    // File > Export into `path` as a PDF picture.
    bool ExportPdf(const QString& path)
    {
        CImportExportDialog::SetTestAnswer([path](CImportExportDialog& d) {
            for (const QString& filter : d.nameFilters())
                if (filter.contains("*.pdf"))
                    d.selectNameFilter(filter);
            d.selectFile(path);
            return true;
        });
        return Run(ID_FILE_EXPORT);
    }

    DialogServices services;
    bool ok = false;

private:
    QTemporaryDir m_dir;
    CHarrisMatrixApp m_app;
};

std::string Bytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Print (to a file, as the printer is a PDF printer) and File > Export > PDF onto a disk with
// 8 KB free: the file error is shown for each, the old files stay as they were and nothing else is
// left. The desktop runs in a child process of this test on the full disk of the preloaded
// library; the parent makes the old files and checks them afterwards.
TEST(PrintPdf, PrintToAFileAndExportOnAFullDiskKeepTheOldFiles)
{
    if (const char* full = std::getenv("VELMOR_FULL_DISK_DIR")) {
        const QDir folder(QString::fromLocal8Bit(full));
        const QString pdf = folder.filePath("old.pdf"), picture = folder.filePath("picture.pdf");
        Desktop desktop(pdf);
        ASSERT_TRUE(desktop.ok);
        desktop.Run(ID_FILE_PRINT_DIRECT);
        desktop.ExportPdf(picture);
        ASSERT_EQ(desktop.services.messages.size(), 2u);
        const std::string cause = HM_FileErrorCause(CFileException(CFileException::diskFull), true);
        EXPECT_EQ(desktop.services.messages[0], HM_FormatMessage(5035, {pdf.toStdString()}) + "\n" + cause);
        EXPECT_EQ(desktop.services.messages[1], HM_FormatMessage(2003, {picture.toStdString()}) + "\n" + cause);
        return;
    }
    QTemporaryDir dir;
    const QDir folder(dir.filePath("full"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString pdf = folder.filePath("old.pdf"), picture = folder.filePath("picture.pdf");
    {
        // The same commands on a disk with room write the old files.
        Desktop desktop(pdf);
        ASSERT_TRUE(desktop.ok);
        ASSERT_TRUE(desktop.Run(ID_FILE_PRINT_DIRECT));
        ASSERT_TRUE(desktop.ExportPdf(picture));
        EXPECT_TRUE(desktop.services.messages.empty()) << desktop.services.messages.front();
    }
    const std::string oldPdf = Bytes(pdf), oldPicture = Bytes(picture);
    ASSERT_EQ(oldPdf.rfind("%PDF-", 0), 0u);
    ASSERT_EQ(oldPicture.rfind("%PDF-", 0), 0u);

    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto [status, output] =
        HM_RunShell(fulldisk::Prefix(folder.path().toStdString(), 8192) + HM_ShellQuote(self) + " --gtest_filter=" +
                    test->test_suite_name() + "." + test->name() + " 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[       OK ] " + std::string(test->test_suite_name()) + "." + test->name()), std::string::npos)
        << output;
    EXPECT_TRUE(Bytes(pdf) == oldPdf);
    EXPECT_TRUE(Bytes(picture) == oldPicture);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System), (QStringList{"old.pdf", "picture.pdf"}));
}
