// SPDX-License-Identifier: GPL-3.0-or-later
// The fixture files written by the independent format tool, through the API and the CLI.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "document/CHarrisMatrixDoc.h"
#include "io/FileError.h"
#include "platform/Codepage.h"

namespace fs = std::filesystem;

namespace {
// Runs stored sample files through the document class and the command-line program. Valid files
// have to load and reach a stable saved form; invalid ones have to fail with the cause listed for
// them and leave the document without nodes. The program is started through a shell by RunCli,
// which gathers its exit status and both output streams, and a file it writes is opened again
// through the document class.
const fs::path kData = VELMOR_TEST_DATA;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

CliRun RunCli(const std::string& args)
{
    fs::path errFile = fs::temp_directory_path() / ("velmor_cli_err_" + std::to_string(::getpid()));
    // The pipe from popen carries standard output alone, so standard error goes to a file. Its
    // name holds the process id, which keeps parallel test processes apart, but calls within one
    // process share it and must not overlap.
    std::string cmd = std::string(VELMOR_CLI) + " " + args + " 2>" + errFile.string();
    CliRun r{0, "", ""};
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int status = ::pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit; -1 marks the rest and matches no
    // expected status.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after pclose has waited for the command, so the text is complete.
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(errFile);
    return r;
}
}  // namespace

TEST(Fixtures, ValidFilesLoadAndSaveStably)
{
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(kData / "valid")) {
        if (entry.path().extension() != ".hm")
            continue;
        ++seen;
        CHarrisMatrixDoc doc;
        ASSERT_NO_THROW(doc.OnOpenDocument(entry.path())) << entry.path();
        EXPECT_FALSE(doc.m_nodeList.IsEmpty()) << entry.path();
        // The save is compared with a save of its own reload and not with the file on disk, whose
        // layout may be an older one.
        std::vector<uint8_t> once = doc.SaveToMemory();
        CHarrisMatrixDoc again;
        again.LoadFromMemory(once.data(), once.size());
        EXPECT_EQ(again.SaveToMemory(), once) << entry.path();
    }
    // Without this count an empty directory would pass.
    EXPECT_GE(seen, 5);

    CHarrisMatrixDoc legacy;
    legacy.OnOpenDocument(kData / "valid" / "legacy_basic.hm");
    EXPECT_EQ(legacy.m_nLevels, 6);
    EXPECT_EQ(legacy.m_relationList.GetCount(), 2u);
    EXPECT_EQ(legacy.m_groupList.GetHead()->m_strName, "7");
    EXPECT_EQ(legacy.m_properties.m_strLabelTemplate, "&id");

    CHarrisMatrixDoc wide;
    wide.OnOpenDocument(kData / "valid" / "current_wide_strings.hm");
    bool found = false;
    for (HMCObject* node : wide.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            found |= s->m_strLabel == "103 \xE9\x80";
    EXPECT_TRUE(found);
}

TEST(Fixtures, InvalidFilesFailWithTheirCause)
{
    std::ifstream list(kData / "invalid" / "causes.tsv");
    std::string line;
    int seen = 0;
    while (std::getline(list, line)) {
        std::size_t tab = line.find('\t');
        fs::path path = kData / "invalid" / line.substr(0, tab);
        std::string cause = line.substr(tab + 1);
        ++seen;
        CHarrisMatrixDoc doc;
        try {
            doc.OnOpenDocument(path);
            ADD_FAILURE() << path << " opened";
        } catch (const std::exception& e) {
            EXPECT_EQ(HM_FileErrorCause(e, false), cause) << path;
        }
        // A load that throws midway must not leave behind the nodes it had already read.
        EXPECT_TRUE(doc.m_nodeList.IsEmpty());
    }
    EXPECT_GE(seen, 8);
}

TEST(Cli, CallsFailuresAndOutput)
{
    // Status 2 stands for a wrong call, here no command, a missing path or an unknown command; 1
    // is for a well-formed call that fails, as with the bad file below.
    EXPECT_EQ(RunCli("--help").status, 0);
    EXPECT_EQ(RunCli("").status, 2);
    EXPECT_EQ(RunCli("info").status, 2);
    EXPECT_EQ(RunCli("save only-one.hm").status, 2);
    EXPECT_EQ(RunCli("frobnicate x").status, 2);

    fs::path out = fs::temp_directory_path() / ("velmor_cli_out_" + std::to_string(::getpid()) + ".hm");
    fs::path bad = kData / "invalid" / "unknown_class.hm";
    CliRun r = RunCli("save " + bad.string() + " " + out.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmor-cli: " + bad.string() + ": Unexpected file format.\n");
    EXPECT_FALSE(fs::exists(out));

    CliRun info = RunCli("info " + (kData / "valid" / "current_rich.hm").string());
    EXPECT_EQ(info.status, 0);
    // Windows-1252 text comes out as UTF-8, with quotes and tabs escaped.
    EXPECT_NE(info.out.find("\"label\": \"103 \xC3\xA9\xE2\x82\xAC\""), std::string::npos);
    EXPECT_NE(info.out.find("\"comment\": \"wall \\\"north\\\"\\tline\""), std::string::npos);
    EXPECT_NE(info.out.find("\"kind\": \"surface\""), std::string::npos);
    EXPECT_NE(info.out.find("\"members\": [\n"), std::string::npos);

    ASSERT_EQ(RunCli("new " + out.string()).status, 0);
    CHarrisMatrixDoc doc;
    doc.OnOpenDocument(out);
    EXPECT_EQ(doc.m_nLevels, 15);
    EXPECT_EQ(doc.m_properties.m_strLabelTemplate, "&n");  // first-start default, not the constructed one
    fs::remove(out);
}
