// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <gtest/gtest.h>

#include <sstream>

#include "io/FileError.h"
#include "support/CliRun.h"
#include "support/FullDisk.h"
#include "support/ListTestUtil.h"
#include "support/RunShell.h"
#include "platform/StringTable.h"

using namespace listtest;

namespace {
// A small diagram saved as OUT: two strata, one below the other, and a third equal to the second.
void SaveSample(const std::filesystem::path& out)
{
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    CreateStratumRequest r;
    r.nFlags = CSR_LABEL | CSR_COMMENT;
    r.bNotify = false;
    r.nPosition = 2;
    const char* labels[] = {"12", "13", "14"};
    HMCStratum* s[3];
    for (int i = 0; i < 3; ++i) {
        r.nLevel = i;
        r.strLabel = labels[i];
        r.strComment = std::string("layer ") + labels[i];
        s[i] = doc.CreateStratum(r);
        ASSERT_NE(s[i], nullptr);
    }
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, s[0], s[1]));
    ASSERT_TRUE(doc.CreateRelation(REL_EQUAL, s[1], s[2]));
    ASSERT_TRUE(doc.OnSaveDocument(out));
}

std::string Expected(const std::filesystem::path& hm, bool report)
{
    CHarrisMatrixDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(hm));
    std::ostringstream out;
    if (report)
        doc.WriteTextReport(out);
    else
        doc.WriteListFile(out);
    return out.str();
}
}  // namespace

TEST(CliExport, WritesListOrReportByExtension)
{
    RecordingServices ui;
    ScratchDir dir("cli_export");
    SaveSample(dir / "in.hm");
    std::string in = Quote((dir / "in.hm").string());

    // The extension chooses the writer, whatever its case.
    CliResult r = RunCli("export " + in + " " + Quote((dir / "OUT.LST").string()), dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "OUT.LST"), Expected(dir / "in.hm", false));
    r = RunCli("export " + in + " " + Quote((dir / "report.Txt").string()), dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadAll(dir / "report.Txt"), Expected(dir / "in.hm", true));

    r = RunCli("export " + in + " " + Quote((dir / "x.xyz").string()), dir.Path());
    EXPECT_EQ(r.status, 2);
}

TEST(CliExport, FailuresKeepTheTarget)
{
    RecordingServices ui;
    ScratchDir dir("cli_export_fail");
    SaveSample(dir / "in.hm");
    std::string in = Quote((dir / "in.hm").string());

    // An output folder that does not exist: the file error's message, status 1.
    std::filesystem::path target = dir / "missing" / "x.lst";
    CliResult r = RunCli("export " + in + " " + Quote(target.string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    // One line, named like every other failure, whatever line breaks the message holds.
    EXPECT_EQ(r.err.rfind("velmor-cli: " + HM_FormatMessage(2003, {target.string()}), 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

    // An input that cannot be read leaves an existing target as it was.
    { std::ofstream(dir / "keep.lst") << "old"; }
    r = RunCli("export " + Quote((dir / "none.hm").string()) + " " + Quote((dir / "keep.lst").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadAll(dir / "keep.lst"), "old");
}

TEST(CliExport, PicturesSayNothingOnSuccessWhateverTheEnvironment)
{
    // Batch runs often have no runtime folder; the drawing platform's notices about it (or about
    // fonts) must not reach standard error, where a caller reads our one-line errors.
    ScratchDir dir("cli_export_quiet");
    SaveSample(dir / "in.hm");
    const std::string in = Quote((dir / "in.hm").string());
    for (const char* name : {"out.png", "out.pdf", "out.svg"}) {
        CliResult r = RunCli("export " + in + " " + Quote((dir / name).string()), dir.Path(), "env -u XDG_RUNTIME_DIR ");
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
}

// A box a billion columns out (a place the file format allows) makes a drawing wider than any
// device's coordinates: every format that draws refuses it with one line and writes nothing,
// printing too; the list, report and relations table are written as ever.
TEST(CliExport, DrawingsTooLargeForADeviceAreRefused)
{
    ScratchDir dir("cli_export_too_large");
    {
        CHarrisMatrixDoc doc;
        doc.OnNewDocument();
        CreateStratumRequest r;
        r.nFlags = CSR_LABEL;
        r.bNotify = false;
        r.nLevel = 0;
        r.nPosition = 2;
        r.strLabel = "far";
        HMCStratum* s = doc.CreateStratum(r);
        ASSERT_NE(s, nullptr);
        s->m_nPosition = 1000000000;
        ASSERT_TRUE(doc.OnSaveDocument(dir / "far.hm"));
    }
    const std::string in = Quote((dir / "far.hm").string());
    for (const char* name : {"out.svg", "out.emf", "out.dxf", "out.dot", "out.graphml", "out.png", "out.pdf"}) {
        const std::filesystem::path target = dir / name;
        CliResult r = RunCli("export " + in + " " + Quote(target.string()), dir.Path());
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(r.err, "velmor-cli: " + HM_FormatMessage(2003, {target.string()}) + " " + HM_LoadString(2004) + "\n")
            << name;
        EXPECT_FALSE(std::filesystem::exists(target)) << name;
    }
    CliResult r = RunCli("print " + in + " " + Quote((dir / "print.pdf").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmor-cli: " + HM_LoadString(5034) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "print.pdf"));
    for (const char* name : {"out.lst", "out.txt", "out.csv"}) {
        EXPECT_EQ(RunCli("export " + in + " " + Quote((dir / name).string()), dir.Path()).status, 0) << name;
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
}

// Every format on a disk that fills up in the middle of the file, and with a commit that fails:
// status 1, one line with the cause, the old file as it was and nothing else left in the folder.
TEST(CliExport, EveryFormatOnAFullDiskKeepsTheOldFile)
{
    ScratchDir dir("cli_export_full");
    const std::filesystem::path full = dir / "full";
    std::filesystem::create_directories(full);
    const std::string in = Quote((std::filesystem::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm").string());
    for (const char* extension : {".lst", ".txt", ".dxf", ".emf", ".wmf", ".bmp", ".svg", ".pdf", ".png", ".csv",
                                  ".dot", ".gv", ".graphml", ".html"}) {
        const std::filesystem::path target = full / (std::string("old") + extension);
        { std::ofstream(target) << "old"; }
        for (bool failSync : {false, true}) {
            CliResult r = RunCli("export " + in + " " + Quote(target.string()), dir.Path(),
                                 fulldisk::Prefix(full, failSync ? 1 << 30 : 1024, failSync));
            EXPECT_EQ(r.status, 1) << extension;
            EXPECT_EQ(r.err.rfind("velmor-cli: " + HM_FormatMessage(2003, {target.string()}), 0), 0u) << r.err;
            const CFileException cause(failSync ? CFileException::hardIO : CFileException::diskFull);
            EXPECT_NE(r.err.find(HM_FileErrorCause(cause, true)), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(ReadAll(target), "old") << extension;
            EXPECT_EQ(fulldisk::Names(full), std::set<std::string>{target.filename().string()});
        }
        std::filesystem::remove(target);
    }
}

// A file name with letters beyond ASCII reaches the printed header (&F) and the PDF's title as
// itself, not as the bytes of its UTF-8 form read one by one.
TEST(CliPrintNames, ANonAsciiFileNameIsPrintedAsItIs)
{
    ScratchDir dir("cli_print_name");
    const std::filesystem::path in = dir / "S\xC3\xBC" "d.hm";
    std::filesystem::copy_file(std::filesystem::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm", in);
    CHarrisMatrixDoc doc;
    doc.OnOpenDocument(in);
    EXPECT_EQ(doc.GetTitle(), "S\xFC" "d.hm");
    ASSERT_EQ(RunCli("print " + Quote(in.string()) + " " + Quote((dir / "out.pdf").string()) + " --paper A4",
                     dir.Path()).status, 0);
    const std::string info = HM_RunShell("pdfinfo " + Quote((dir / "out.pdf").string())).second;
    EXPECT_NE(info.find("S\xC3\xBC" "d.hm"), std::string::npos) << info;
    EXPECT_EQ(info.find("S\xC3\x83\xC2\xBC"), std::string::npos) << info;
    const std::string text = HM_RunShell("pdftotext " + Quote((dir / "out.pdf").string()) + " -").second;
    EXPECT_NE(text.find("S\xC3\xBC" "d.hm"), std::string::npos) << text;
}

// What the page setup sets, from the command line: margins, header, footer, centring; a paper
// it does not know is refused with the list of those it does.
TEST(CliPrintNames, PageSetupOptions)
{
    ScratchDir dir("cli_print_setup");
    const std::string in =
        Quote((std::filesystem::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm").string());
    const std::string out = Quote((dir / "out.pdf").string());
    CliResult r = RunCli("print " + in + " " + out + " --paper A4 --margins 1cm --header \"Trench &F, page &P of &N\"" +
                             " --footer \"Site record\" --center",
                         dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = HM_RunShell("pdftotext " + out + " -").second;
    EXPECT_NE(text.find("Trench excavation.hm, page 1 of 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Site record"), std::string::npos) << text;
    // Wide margins on every side take room: the same diagram needs more pages.
    auto pages = [&] { return HM_RunShell("pdfinfo " + out + " | grep Pages:").second; };
    const std::string narrow = pages();
    r = RunCli("print " + in + " " + out + " --paper A4 --margins 6cm,6cm,6cm,6cm", dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(pages(), narrow);
    for (const char* bad : {"--margins 1,2,3", "--margins wide", "--header", "--paper Foolscap"}) {
        r = RunCli("print " + in + " " + out + " " + bad, dir.Path());
        EXPECT_EQ(r.status, 2) << bad;
    }
    EXPECT_NE(r.err.find("A4, A5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Letter"), std::string::npos) << r.err;
}
