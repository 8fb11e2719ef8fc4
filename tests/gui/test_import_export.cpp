// SPDX-License-Identifier: GPL-3.0-or-later
// File ▸ Import and File ▸ Export as the user runs them, the dialog answered by the test.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/CChildFrame.h"
#include "app/CImportExportDialog.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Error.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "render/QtPictureExport.h"
#include "view/CHarrisMatrixView.h"

namespace {
class RecordingServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        texts.push_back(text);
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error& error) override
    {
        details.push_back(error.m_pLines ? *error.m_pLines : std::vector<std::string>{});
        return IDOK;
    }
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> details;
};

// The picture's size: the extent widened by 50 units on either side, in pixels of the view's
// resolution.
HM_Rect PictureDevice(CHarrisMatrixView& view)
{
    HM_Rect area = view.Core().DiagramExtent();
    area.left -= 50;
    area.right += 50;
    auto measure = HM_MakeQtMeasureContext(view.logicalDpiY());
    measure->SetMapMode(HM_MM_HIENGLISH);
    HM_Rect device = measure->LPtoDP(area);
    device.NormalizeRect();
    return device;
}

const QString kExamples = QStringLiteral(VELMOR_TEST_DATA "/../../examples/");

class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<CHarrisMatrixApp>(m_dir.filePath("Velmor.ini"));
        HM_SetUserServices(&m_services);
        ASSERT_TRUE(m_app->InitInstance({kExamples + "excavation.hm"}));
    }
    void TearDown() override
    {
        CImportExportDialog::SetTestAnswer(nullptr);
        m_app.reset();
        HM_SetUserServices(nullptr);
    }
    // The next dialog picks filter entry `index` and the file `name` in the test's folder (or
    // is cancelled when `name` is empty); it records what the dialog proposed.
    void Answer(int index, const QString& name)
    {
        CImportExportDialog::SetTestAnswer([=, this](CImportExportDialog& d) {
            m_title = d.windowTitle();
            m_filters = d.nameFilters();
            m_firstSelected = d.selectedNameFilter() == d.nameFilters().value(0);
            m_proposed = d.selectedFiles().value(0);
            if (name.isEmpty())
                return false;
            d.selectNameFilter(d.nameFilters().value(index - 1));
            d.selectFile(QFileInfo(name).isAbsolute() ? name : m_dir.filePath(name));
            return true;
        });
    }
    CHarrisMatrixDoc* Doc() { return m_app->GetMainFrame()->GetActiveDocument(); }
    QStringList Files() { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir m_dir;
    RecordingServices m_services;
    std::unique_ptr<CHarrisMatrixApp> m_app;
    QString m_title, m_proposed;
    QStringList m_filters;
    bool m_firstSelected = false;
};
}  // namespace

TEST(ImportExportDialog, TextsAndFilters)
{
    CImportExportDialog exportDialog(false);
    EXPECT_EQ(exportDialog.windowTitle(), "Export");
    EXPECT_EQ(exportDialog.labelText(QFileDialog::Accept), "&Export");
    EXPECT_EQ(exportDialog.labelText(QFileDialog::Reject), "Cancel");
    EXPECT_EQ(exportDialog.labelText(QFileDialog::LookIn), "Look &in:");
    EXPECT_EQ(exportDialog.labelText(QFileDialog::FileName), "File &name:");
    EXPECT_EQ(exportDialog.labelText(QFileDialog::FileType), "Files of &type:");
    EXPECT_EQ(exportDialog.acceptMode(), QFileDialog::AcceptSave);
    CImportExportDialog importDialog(true);
    EXPECT_EQ(importDialog.windowTitle(), "Import");
    EXPECT_EQ(importDialog.labelText(QFileDialog::Accept), "&Import");
    EXPECT_EQ(importDialog.fileMode(), QFileDialog::ExistingFile);
}

TEST_F(ImportExportTest, ExportWritesEveryFormatAndLeavesTheDocument)
{
    CHarrisMatrixDoc* doc = Doc();
    doc->SetTitle("excavation site.hm");
    doc->SetModifiedFlag(true);
    const std::vector<uint8_t> before = doc->SaveToMemory();
    const auto path = doc->GetPathName();

    const char* extensions[] = {".lst", ".emf", ".wmf", ".bmp", ".txt", ".dxf", ".svg", ".pdf", ".png",
                                ".csv", ".dot", ".graphml", ".html"};
    for (int index = 1; index <= 13; ++index) {
        Answer(index, QString("out%1").arg(index));
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(ID_FILE_EXPORT)) << index;
        EXPECT_TRUE(QFile::exists(m_dir.filePath(QString("out%1").arg(index) + extensions[index - 1]))) << index;
    }
    EXPECT_EQ(m_title, "Export");
    ASSERT_EQ(m_filters.size(), 13);
    EXPECT_EQ(m_filters.front(), "Bonn program (*.lst)");
    EXPECT_EQ(m_filters[8], "PNG image (*.png)");
    EXPECT_EQ(m_filters[11], "GraphML (*.graphml)");
    EXPECT_EQ(m_filters.back(), "Web page (*.html)");
    EXPECT_TRUE(m_firstSelected);
    // The whole title, without the diagram's own extension.
    EXPECT_EQ(QFileInfo(m_proposed).fileName(), "excavation site");
    EXPECT_TRUE(m_services.texts.empty()) << m_services.texts.front();

    // The same content, title, path and modified mark.
    EXPECT_EQ(doc->SaveToMemory(), before);
    EXPECT_EQ(doc->GetTitle(), "excavation site.hm");
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(HM_GetApp().m_bExporting);

    // An extension in capitals is kept; another one gets the chosen one appended; ".wmf" is an
    // enhanced metafile.
    Answer(6, "plan.DXF");
    m_app->OnExport();
    Answer(6, "plan.lst");
    m_app->OnExport();
    EXPECT_TRUE(QFile::exists(m_dir.filePath("plan.DXF")));
    EXPECT_TRUE(QFile::exists(m_dir.filePath("plan.lst.dxf")));
    QFile wmf(m_dir.filePath("out3.wmf"));
    ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
    EXPECT_EQ(wmf.readAll().mid(40, 4), QByteArray(" EMF"));

    // Cancel writes nothing.
    const QStringList files = Files();
    Answer(1, QString());
    EXPECT_FALSE(m_app->OnExport());
    EXPECT_EQ(Files(), files);
}

TEST_F(ImportExportTest, BitmapHasTheExtentAndTheOutlineColour)
{
    CHarrisMatrixView* view = m_app->GetMainFrame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    Answer(4, "picture.bmp");
    ASSERT_TRUE(m_app->OnExport());
    const QString file = m_dir.filePath("picture.bmp");

    CHarrisMatrixViewCore& core = view->Core();
    auto measure = HM_MakeQtMeasureContext(view->logicalDpiY());
    measure->SetMapMode(HM_MM_HIENGLISH);
    const HM_Rect device = PictureDevice(*view);
    QImage image(file, "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(device.Width(), device.Height()));

    // ImageMagick reads the same size and, in the middle of a box's upper edge, its colour.
    const HMCObject* first = Doc()->m_nodeList.GetHead();
    const HM_Rect box = core.NodeRect(first);
    const HM_Point edge = measure->LPtoDP(HM_Point{(box.left + box.right) / 2, box.top});
    const QString probe = QString("convert '%1' -format '%w %h %[fx:int(255*p{%2,%3}.r)],%[fx:int(255*p{%2,%3}.g)],"
                                  "%[fx:int(255*p{%2,%3}.b)]' info:")
                              .arg(file)
                              .arg(edge.x - device.left)
                              .arg(edge.y - device.top);
    FILE* p = ::popen(probe.toLocal8Bit().constData(), "r");
    ASSERT_NE(p, nullptr);
    char buffer[128] = {};
    std::fgets(buffer, sizeof buffer, p);
    ::pclose(p);
    const HM_COLORREF c = core.m_colors[HMCLR_STRATUM];
    EXPECT_EQ(std::string(buffer), QString("%1 %2 %3,%4,%5")
                                       .arg(device.Width())
                                       .arg(device.Height())
                                       .arg(HM_GetRValue(c))
                                       .arg(HM_GetGValue(c))
                                       .arg(HM_GetBValue(c))
                                       .toStdString());
}

TEST_F(ImportExportTest, FailedPicturesKeepTheTarget)
{
    // A new, empty diagram: both picture kinds say so and leave an existing file alone.
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(ID_FILE_NEW));
    QFile keep(m_dir.filePath("keep.bmp"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("old");
    keep.close();
    Answer(4, "keep.bmp");
    EXPECT_FALSE(m_app->OnExport());
    Answer(2, "none.emf");
    EXPECT_FALSE(m_app->OnExport());
    ASSERT_EQ(m_services.texts.size(), 2u);
    EXPECT_EQ(m_services.texts[0], "Failed to export the diagram to " + m_dir.filePath("keep.bmp").toStdString() +
                                       ".\nThe diagram is empty.");
    EXPECT_EQ(m_services.texts[1].substr(m_services.texts[1].find('\n')), "\nThe diagram is empty.");
    ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
    EXPECT_EQ(keep.readAll(), QByteArray("old"));
    EXPECT_EQ(Files(), QStringList{"keep.bmp"});
}

TEST_F(ImportExportTest, TooLargeRasterNamesItsSizeTheLimitAndTheWayOut)
{
    // One stratum far below and to the right of the others makes a picture of over a billion pixels.
    CreateStratumRequest rq;
    rq.nLevel = Doc()->m_nLevels + 1500;
    rq.nPosition = 4000;
    rq.nFlags = CSR_LABEL;
    rq.strLabel = "far";
    ASSERT_NE(Doc()->CreateStratum(rq), nullptr);
    CHarrisMatrixView* view = m_app->GetMainFrame()->GetActiveView();
    view->OnUpdate(nullptr, 0, nullptr);
    const HM_Rect device = PictureDevice(*view);
    const long long pixels = static_cast<long long>(device.Width()) * device.Height();
    ASSERT_GT(pixels, kMaxExportPixels);
    for (const char* name : {"big.png", "big.bmp"}) {
        m_services.texts.clear();
        Answer(QString(name).endsWith(".png") ? 9 : 4, name);
        EXPECT_FALSE(m_app->OnExport()) << name;
        ASSERT_EQ(m_services.texts.size(), 1u);
        const std::string& text = m_services.texts[0];
        const std::string size = std::to_string(device.Width()) + " x " + std::to_string(device.Height()) + " pixels";
        EXPECT_NE(text.find(size), std::string::npos) << text;
        EXPECT_NE(text.find("at most 400 million pixels"), std::string::npos) << text;
        EXPECT_NE(text.find("smaller zoom"), std::string::npos) << text;
        EXPECT_NE(text.find("SVG"), std::string::npos) << text;
    }
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(ImportExportTest, ImportMakesALaidOutModifiedDiagram)
{
    const std::size_t before = m_app->Documents().size();
    // Cancelling leaves no new window.
    Answer(1, QString());
    EXPECT_FALSE(m_app->OnImport());
    EXPECT_EQ(m_app->Documents().size(), before);
    EXPECT_EQ(m_title, "Import");
    // Qt's dialog separates the patterns of an entry with blanks.
    EXPECT_EQ(m_filters, (QStringList{"Bonn program (*.lst)", "All Files (*.*)", "Relations table (*.csv *.tsv)",
                                      "Graph files (*.graphml *.gv *.dot *.json)"}));

    Answer(1, kExamples + "excavation.lst");
    ASSERT_TRUE(m_app->OnImport());
    ASSERT_EQ(m_app->Documents().size(), before + 1);
    CHarrisMatrixDoc* doc = Doc();
    EXPECT_EQ(doc, m_app->Documents().back());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_FALSE(doc->GetTitle().empty());
    EXPECT_GT(doc->m_nodeList.GetCount(), 20u);
    EXPECT_FALSE(doc->Undo());  // nothing of the import can be undone
    EXPECT_FALSE(m_app->FramesOf(doc).empty());

    // A list file with problems is still imported; its problems are shown as a list.
    QFile bad(m_dir.filePath("bad.lst"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("               Stratigraphic Dataset Bad\r\n\r\n  Name\r\nA           first\r\n            below: Z, B\r\n"
              "B           second\r\n");
    bad.close();
    Answer(1, bad.fileName());
    EXPECT_TRUE(m_app->OnImport());
    ASSERT_EQ(m_services.details.size(), 1u);
    EXPECT_FALSE(m_services.details[0].empty());
    EXPECT_EQ(m_app->Documents().size(), before + 2);

    // A relations table through its own entry, with its problems as a list; it names no site,
    // so the diagram is titled after the file, and the status bar says what was made.
    Answer(3, QStringLiteral(VELMOR_TEST_DATA "/tables/excavation_relations.csv"));
    EXPECT_TRUE(m_app->OnImport());
    ASSERT_EQ(m_services.details.size(), 2u);
    EXPECT_EQ(m_app->Documents().size(), before + 3);
    EXPECT_GT(Doc()->m_nodeList.GetCount(), 200u);
    EXPECT_EQ(Doc()->GetTitle(), "excavation_relations");
    EXPECT_EQ(m_app->GetMainFrame()->GetStatusBar()->GetMessageText().toStdString(),
              QString("Imported 241 strata, %1 relations, %2 problems.")
                  .arg(Doc()->m_relationList.GetCount())
                  .arg(m_services.details[1].size())
                  .toStdString());

    // A table from which nothing is read shows why and leaves no window.
    Answer(3, QStringLiteral(VELMOR_TEST_DATA "/tables/layouts/header_only.csv"));
    EXPECT_FALSE(m_app->OnImport());
    ASSERT_EQ(m_services.details.size(), 3u);
    EXPECT_EQ(m_app->Documents().size(), before + 3);

    // A file that cannot be read fails with a message and leaves no window.
    const std::size_t messages = m_services.texts.size();
    Answer(1, m_dir.filePath("gone.lst"));
    EXPECT_FALSE(m_app->OnImport());
    EXPECT_EQ(m_app->Documents().size(), before + 3);
    EXPECT_EQ(m_services.texts.size(), messages + 1);

    // A graph file through its entry; one that gives no unit shows what was left out and that
    // nothing came of it, and opens no empty window.
    Answer(4, QStringLiteral(VELMOR_TEST_DATA "/graphs/yed_matrix.graphml"));
    EXPECT_TRUE(m_app->OnImport());
    EXPECT_EQ(m_app->Documents().size(), before + 4);
    EXPECT_GT(Doc()->m_nodeList.GetCount(), 5u);
    QFile phases(m_dir.filePath("phases.json"));
    ASSERT_TRUE(phases.open(QIODevice::WriteOnly));
    phases.write("[{\"data\": {\"id\": \"p\", \"label\": \"Roman\", \"class\": \"phase\"}}]");
    phases.close();
    const std::size_t lists = m_services.details.size();
    Answer(4, phases.fileName());
    EXPECT_FALSE(m_app->OnImport());
    EXPECT_EQ(m_app->Documents().size(), before + 4);
    ASSERT_EQ(m_services.details.size(), lists + 1);
    EXPECT_EQ(m_services.details.back().back(), HM_LoadString(1955));
    EXPECT_EQ(m_services.texts.size(), messages + 1);
}
