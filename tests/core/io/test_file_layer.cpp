// SPDX-License-Identifier: GPL-3.0-or-later
// File errors and their texts, the safe output file, and opening and saving documents on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>

#include <csignal>

#include <fstream>
#include <set>

#include "support/FormatTestUtil.h"
#include "io/FileError.h"
#include "io/CSafeOutputFile.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

using namespace fmt_test;
namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir()
    {
        char name[] = "/tmp/velmor_fileXXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RecordingServices : CConsoleUserServices {
    std::string text;
    unsigned type = 0;
    unsigned help = 0;
    int MessageBox(const std::string& t, unsigned ty, unsigned h) override
    {
        text = t;
        type = ty;
        help = h;
        return IDOK;
    }
};
}  // namespace

TEST(FileErrors, CauseTextsFollowTheErrorKind)
{
    using A = CArchiveException;
    using F = CFileException;
    struct Case {
        std::exception_ptr error;
        bool writing;
        std::string cause;
    } cases[] = {
        {std::make_exception_ptr(A(A::generic)), false, "Unspecified error. Please, contact your software support."},
        {std::make_exception_ptr(A(A::readOnly)), true, "Tried to write into an archive opened for loading."},
        {std::make_exception_ptr(A(A::writeOnly)), false, "Tried to read from an archive opened for storing."},
        {std::make_exception_ptr(A(A::endOfFile)), false, "Reached end of file while reading an object."},
        {std::make_exception_ptr(A(A::badIndex)), false, "Unexpected file format."},
        {std::make_exception_ptr(A(A::badSchema)), false, "Unexpected file format."},
        {std::make_exception_ptr(F(F::hardIO)), false,
         "An unspecified error occurred. Please, contact your software support."},
        {std::make_exception_ptr(F(F::badPath)), false,
         "Cannot find the file.\nPlease verify that the correct path and file name are given."},
        {std::make_exception_ptr(F(F::accessDenied)), false,
         "Unable to read from the file, it is opened by someone else."},
        {std::make_exception_ptr(F(F::accessDenied)), true,
         "Unable to write to the file, it is read-only or opened by someone else."},
        {std::make_exception_ptr(F(F::diskFull)), true, "Destination disk is full."},
        {std::make_exception_ptr(F(F::sharingViolation)), true, ""},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            EXPECT_EQ(HM_FileErrorCause(e, c.writing), c.cause) << e.what();
        }
    }
}

TEST(FileErrors, ReportShowsMessageWithPathAndCauseAsWarning)
{
    RecordingServices rec;
    HM_SetUserServices(&rec);
    std::string longPath = "/data/" + std::string(300, 'p');
    ReportFileError(longPath, CArchiveException(CArchiveException::badClass), false, 1900);
    EXPECT_EQ(rec.text, HM_FormatMessage(1900, {longPath.substr(0, 259)}) + "\nUnexpected file format.");
    EXPECT_EQ(rec.type, unsigned(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(rec.help, 1900u);

    rec.text = "untouched";
    ReportFileError("/x.lst", CFileException(CFileException::lockViolation), false, 1900);
    EXPECT_EQ(rec.text, HM_FormatMessage(1900, {"/x.lst"}));
    rec.text = "untouched";
    ReportFileError("/x.lst", CUserException(), false, 1900);
    EXPECT_EQ(rec.text, "untouched");
    HM_SetUserServices(nullptr);
}

TEST(SafeOutputFile, CommitReplacesKeepingModeAndDiscardLeavesTheTargetAlone)
{
    TempDir dir;
    fs::path target = dir.path / "d.hm";
    { std::ofstream(target) << "old"; }
    ::chmod(target.c_str(), 0640);

    CSafeOutputFile file;
    ASSERT_TRUE(OpenOutputFile(file, target));
    file.Write("half");
    CloseOutputFile(file, false);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    ASSERT_TRUE(OpenOutputFile(file, target));
    file.Write("new content");
    EXPECT_EQ(Slurp(target), "old");  // nothing visible before the commit
    CloseOutputFile(file, true);
    EXPECT_EQ(Slurp(target), "new content");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    {  // an abandoned file is discarded when it goes out of scope
        CSafeOutputFile dropped;
        dropped.Open(dir.path / "new.hm");
        dropped.Write("x");
    }
    EXPECT_FALSE(fs::exists(dir.path / "new.hm"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(SafeOutputFile, OpeningFailuresDescribeTheCause)
{
    TempDir dir;
    fs::path readOnly = dir.path / "ro.hm";
    { std::ofstream(readOnly) << "keep"; }
    ::chmod(readOnly.c_str(), 0444);
    struct Case {
        fs::path path;
        CFileException::Cause cause;
    } cases[] = {
        {dir.path / "missing" / "d.hm", CFileException::fileNotFound},
        {readOnly / "d.hm", CFileException::badPath},
        {readOnly, CFileException::accessDenied},
        {dir.path, CFileException::accessDenied},
        // Only plain files are replaced: a pipe (or a device) would become a plain file.
        {dir.path / "fifo", CFileException::accessDenied},
    };
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases) {
        CSafeOutputFile file;
        CFileException error(CFileException::none);
        EXPECT_FALSE(OpenOutputFile(file, c.path, &error)) << c.path;
        EXPECT_EQ(error.m_cause, c.cause) << c.path;
    }
    EXPECT_EQ(Slurp(readOnly), "keep");
    EXPECT_TRUE(fs::is_fifo(dir.path / "fifo"));
}

// A folder given where a file belongs is named as a folder, whether it was to be read, written
// or opened as a diagram.
TEST(FileErrors, AFolderIsCalledAFolder)
{
    TempDir dir;
    const std::string folder = "The name belongs to a folder, not to a file.";
    CSafeOutputFile file;
    CFileException error(CFileException::none);
    EXPECT_FALSE(OpenOutputFile(file, dir.path, &error));
    EXPECT_EQ(HM_FileErrorCause(error, true), folder);
    try {
        HM_ReadFile(dir.path);
        ADD_FAILURE() << "a folder was read";
    } catch (const CFileException& e) {
        EXPECT_EQ(HM_FileErrorCause(e, false), folder);
    }
    CHarrisMatrixDoc doc;
    try {
        doc.OnOpenDocument(dir.path);
        ADD_FAILURE() << "a folder was opened";
    } catch (const std::exception& e) {
        EXPECT_EQ(HM_FileErrorText(dir.path, e, false, 1900), HM_FormatMessage(1900, {dir.path.string()}) + "\n" + folder);
    }
    // Access refused for any other reason keeps its own text.
    EXPECT_EQ(HM_FileErrorCause(CFileException(CFileException::accessDenied, "x", EACCES), true),
              "Unable to write to the file, it is read-only or opened by someone else.");
}
namespace {
// Starts a write of `target` in a child that gets `sig` in the middle of it; the child's id.
pid_t InterruptedWriter(const fs::path& target, int sig)
{
    pid_t child = ::fork();
    if (child == 0) {
        CSafeOutputFile file;
        file.Open(target);
        file.Write("half of it");
        ::raise(sig);
        ::_exit(0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    return child;
}
}  // namespace

TEST(SafeOutputFile, LinksLongNamesAndSignals)
{
    TempDir dir;
    // A dangling link writes the file it names and stays a link; so does a chain of links.
    fs::create_symlink("made.hm", dir.path / "link.hm");
    fs::create_symlink(dir.path / "link.hm", dir.path / "chain.hm");
    for (const char* name : {"link.hm", "chain.hm"}) {
        CSafeOutputFile file;
        ASSERT_TRUE(OpenOutputFile(file, dir.path / name)) << name;
        file.Write(name);
        CloseOutputFile(file, true);
        EXPECT_TRUE(fs::is_symlink(dir.path / name));
        EXPECT_EQ(Slurp(dir.path / "made.hm"), name);
    }

    // The longest name a folder takes leaves no room for a suffix: the temporary name is cut.
    const fs::path longest = dir.path / std::string(255, 'n');
    {
        CSafeOutputFile file;
        CFileException error(CFileException::none);
        ASSERT_TRUE(OpenOutputFile(file, longest, &error)) << error.m_cause;
        file.Write("long");
        CloseOutputFile(file, true);
    }
    EXPECT_EQ(Slurp(longest), "long");

    // A signal in the middle of a write takes the temporary file with it; the target stays.
    // Written under a hidden name, as where the file system has no unnamed files.
    const fs::path target = dir.path / "target.hm";
    { std::ofstream(target) << "old"; }
    CSafeOutputFile::AllowUnnamedFiles(false);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        InterruptedWriter(target, sig);
        EXPECT_EQ(Slurp(target), "old");
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_NE(entry.path().filename().string().rfind(".target.hm.", 0), 0u) << entry.path();
    }
    CSafeOutputFile::AllowUnnamedFiles(true);
}

namespace {
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void WriteFile(const fs::path& target, const std::string& text)
{
    CSafeOutputFile file;
    file.Open(target);
    file.Write(text);
    file.Commit();
}
}  // namespace

TEST(SafeOutputFile, AKilledWriterLeavesNothingOrTheNextWriteRemovesIt)
{
    TempDir dir;
    const fs::path target = dir.path / "out.lst";
    { std::ofstream(target) << "old"; }

    // Unnamed, the file in progress has no entry in the folder, and none outlives a kill.
    const int probe = ::open(dir.path.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) {
        ::close(probe);
        CSafeOutputFile file;
        file.Open(target);
        file.Write("new");
        EXPECT_EQ(Names(dir.path), std::set<std::string>{"out.lst"});
        file.Commit();
        EXPECT_EQ(Slurp(target), "new");
        InterruptedWriter(target, SIGKILL);
        EXPECT_EQ(Names(dir.path), std::set<std::string>{"out.lst"});
        EXPECT_EQ(Slurp(target), "new");
    }

    // Under a hidden name the killed writer's file stays until the next write of that target,
    // which removes it, but not the file of a writer still running, another target's or a
    // user's own hidden file.
    CSafeOutputFile::AllowUnnamedFiles(false);
    const pid_t dead = InterruptedWriter(target, SIGKILL);
    std::set<std::string> left = Names(dir.path);
    left.erase("out.lst");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->rfind(".out.lst.velmor" + std::to_string(dead) + ".", 0), 0u) << *left.begin();
    const std::set<std::string> kept{".out.lst.velmor" + std::to_string(::getppid()) + ".AbC123",
                                     ".other.lst.velmor" + std::to_string(dead) + ".AbC123", ".out.lst.NhAs96",
                                     ".out.lst.velmor" + std::to_string(dead) + ".notes"};
    for (const std::string& name : kept)
        std::ofstream(dir.path / name) << "keep";
    WriteFile(target, "newer");
    std::set<std::string> expected = kept;
    expected.insert("out.lst");
    EXPECT_EQ(Names(dir.path), expected);
    EXPECT_EQ(Slurp(target), "newer");
    CSafeOutputFile::AllowUnnamedFiles(true);
}

TEST(DocumentFiles, SaveAndOpenOnDiskAndAFailedOpenReportsTheFileError)
{
    TempDir dir;
    fs::path path = dir.path / "site.hm";
    CHarrisMatrixDoc doc;
    MakeEmpty(doc);
    HMCStratum* a = AddStratum(doc, 0, 1, "A");
    HMCStratum* b = AddStratum(doc, 2, 1, "B");
    AddRelation(doc, a, b, 2);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());

    CHarrisMatrixDoc back;
    ASSERT_TRUE(back.OnOpenDocument(path));
    EXPECT_EQ(back.GetPathName(), path);
    EXPECT_EQ(back.m_nodeList.GetCount(), 3u);
    EXPECT_EQ(back.SaveToMemory(), doc.SaveToMemory());

    CHarrisMatrixDoc missing;
    try {
        missing.OnOpenDocument(dir.path / "none.hm");
        ADD_FAILURE() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }

    // A failed save leaves the existing file as it was.
    std::string before = Slurp(path);
    ::chmod(dir.path.c_str(), 0555);
    if (::access(dir.path.c_str(), W_OK) != 0) {  // not meaningful where permissions are ignored
        EXPECT_THROW(doc.OnSaveDocument(path), CFileException);
        EXPECT_EQ(Slurp(path), before);
    }
    ::chmod(dir.path.c_str(), 0755);
}
