// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copies: which ones a new start may offer (only those of programs that ended
// without closing, each to one program only), what a copy remembers, and the writer thread.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/HM_RecoveryStore.h"
#include "app/HM_RecoveryWriter.h"
#include "support/CliRun.h"

namespace fs = std::filesystem;
using listtest::ReadAll;
using listtest::ScratchDir;

namespace {
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The stamp stays at its default. An empty original stands for a diagram that has no file yet.
HM_RecoveryInfo Info(const std::string& original, const std::string& title)
{
    HM_RecoveryInfo info;
    info.original = original;
    info.title = title;
    return info;
}

// A program that writes two copies and is then killed, as a crash would end it.
void CrashedSession(const fs::path& folder)
{
    const pid_t child = ::fork();
    // An ASSERT leaves only this function, not the calling test, which then fails on its own
    // checks of the copies.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is opened in the child, so the session belongs to the process that dies.
        // SIGKILL cannot be caught and runs no destructors, so the lock and the copies stay
        // behind.
        HM_RecoveryStore store(folder);
        // A normal exit with 3 fails the signal check in the parent, which prints the status.
        if (!store.Open())
            ::_exit(3);
        store.Write(1, Bytes("first diagram"), Info("/digs/a.hm", "a.hm"));
        store.Write(2, Bytes("second diagram"), Info("", "Harris2"));
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    // Waiting also makes sure the child is dead before a test looks for its copies; a living
    // program's copies are not offered.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to be comparable. Names
    // with a leading dot are listed too.
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(RecoveryStore, FolderFollowsXdgDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the pointer from getenv; later the pointer is
    // only tested for null.
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/velmor-data", 1);
    EXPECT_EQ(HM_RecoveryStore::DefaultFolder(), fs::path("/tmp/velmor-data/Velmor/recovery"));
    // A relative value is not a data folder: the user's default applies.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    const char* home = std::getenv("HOME");
    if (home) {
        EXPECT_EQ(HM_RecoveryStore::DefaultFolder(), fs::path(home) / ".local/share/Velmor/recovery");
    }
    // A variable that was not set is removed again and not left empty, so that later tests find
    // the environment as it was.
    if (saved)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(RecoveryStore, InfoKeepsOddNamesAndTheStamp)
{
    ScratchDir dir("recovery_info");
    const fs::path original = dir / "dig.hm";
    { std::ofstream(original) << "x"; }
    // The info is stored as lines of text, so line breaks and backslashes in names must be
    // escaped. The title holds a backslash followed by n, which must not come back as a line
    // break, and a byte that is not ASCII.
    HM_RecoveryInfo info = Info(original.string() + "\nline\\two", "T\xe9l\\n\r");
    info.originalStamp = HM_FileStamp::Of(original);
    // Without a real stamp the comparison below would only show that two empty stamps are equal.
    ASSERT_TRUE(info.originalStamp.bExists);
    HM_RecoveryInfo back;
    ASSERT_TRUE(HM_RecoveryInfo::FromText(info.ToText(), back));
    EXPECT_EQ(back.original, info.original);
    EXPECT_EQ(back.title, info.title);
    EXPECT_EQ(back.originalStamp, info.originalStamp);
    // A text with a foreign first line is refused, even though a valid looking title follows.
    EXPECT_FALSE(HM_RecoveryInfo::FromText("something else\ntitle=x\n", back));
    // An incomplete stamp reads as that of a missing file, not as a partly filled one.
    EXPECT_FALSE(HM_FileStamp::FromText("12 34").bExists);
    EXPECT_FALSE(HM_FileStamp::FromText("none").bExists);
}

TEST(FileStamp, NoticesRewriteAndReplacement)
{
    ScratchDir dir("file_stamp");
    const fs::path file = dir / "d.hm";
    EXPECT_FALSE(HM_FileStamp::Of(file).bExists);
    { std::ofstream(file) << "version 1"; }
    const HM_FileStamp first = HM_FileStamp::Of(file);
    EXPECT_EQ(HM_FileStamp::Of(file), first);
    // The text form must keep the stamp exactly, since a stamp read from a recovery info is
    // compared with a fresh one.
    EXPECT_EQ(HM_FileStamp::FromText(first.ToText()), first);

    // Same size, written again at another time.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(5));
    const HM_FileStamp older = HM_FileStamp::Of(file);
    EXPECT_NE(older, first);
    // Replaced by a file of the same size and time, as a program saving through a rename does.
    const fs::path other = dir / "other";
    { std::ofstream(other) << "version 2"; }
    // Both files hold 9 bytes and now share one time, so the stamp needs more than size and time
    // to tell them apart. They exist side by side before the rename and so cannot be the same file
    // on disk.
    fs::last_write_time(other, fs::last_write_time(file));
    fs::rename(other, file);
    EXPECT_NE(HM_FileStamp::Of(file), older);
}

TEST(RecoveryStore, CleanCloseLeavesNothing)
{
    ScratchDir dir("recovery_clean");
    // Neither of the two folders exists yet; Open has to create both.
    const fs::path folder = dir / "Velmor" / "recovery";
    {
        HM_RecoveryStore store(folder);
        ASSERT_TRUE(store.Open());
        // Only the owner may enter the folder, as the copies hold the user's diagrams.
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
        store.Write(1, Bytes("one"), Info("", "Harris1"));
        store.Write(3, Bytes("three"), Info("/x.hm", "x.hm"));
        EXPECT_EQ(ReadAll(store.FileOf(3)), "three");
        EXPECT_EQ(Names(folder).size(), 5u);  // lock, two copies, two infos
        // Removing a slot takes its copy and its info: 5 files become 3.
        store.Remove(1);
        EXPECT_FALSE(fs::exists(store.FileOf(1)));
        EXPECT_EQ(Names(folder).size(), 3u);
    }
    // The store's destructor is the clean close: it also removes the copy still in slot 3 and the
    // lock.
    EXPECT_TRUE(Names(folder).empty());
}

TEST(RecoveryStore, OnlyCopiesOfEndedProgramsAreOfferedAndToOneProgramOnly)
{
    ScratchDir dir("recovery_orphans");
    const fs::path folder = dir / "recovery";
    // A program still running keeps its copies to itself.
    HM_RecoveryStore running(folder);
    // Opened before the crash and kept open to the end. All stores of this test share one process,
    // so locks and claims must hold between stores and not just between processes.
    ASSERT_TRUE(running.Open());
    running.Write(1, Bytes("running"), Info("/r.hm", "r.hm"));
    CrashedSession(folder);

    HM_RecoveryStore next(folder);
    ASSERT_TRUE(next.Open());
    std::vector<HM_RecoveredDiagram> copies = next.ClaimOrphans();
    ASSERT_EQ(copies.size(), 2u);
    // Sorted by slot, so the checks by index do not depend on the order of the claim.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    EXPECT_EQ(copies[0].info.original, fs::path("/digs/a.hm"));
    EXPECT_EQ(copies[0].info.title, "a.hm");
    EXPECT_EQ(ReadAll(copies[0].file), "first diagram");
    EXPECT_EQ(copies[1].info.title, "Harris2");
    EXPECT_TRUE(copies[1].info.original.empty());
    EXPECT_GT(copies[0].written, 0);

    // A third program started meanwhile finds them claimed; the running one finds none.
    HM_RecoveryStore third(folder);
    ASSERT_TRUE(third.Open());
    // The store next still holds its claims here; they must not be released before this check.
    EXPECT_TRUE(third.ClaimOrphans().empty());
    EXPECT_TRUE(running.ClaimOrphans().empty());

    // One taken over, one discarded: the crashed session is gone.
    ASSERT_TRUE(next.Adopt(copies[0], 5));
    EXPECT_EQ(ReadAll(next.FileOf(5)), "first diagram");
    next.Discard(copies[1]);
    // Every file of a session carries the session's name, so searching for it finds a leftover
    // lock, copy or info.
    const std::string crashed = copies[0].session;
    for (const std::string& name : Names(folder))
        EXPECT_EQ(name.find(crashed), std::string::npos) << name;
    EXPECT_EQ(ReadAll(running.FileOf(1)), "running");
}

TEST(RecoveryStore, CopiesLeftForLaterAreOfferedAgain)
{
    ScratchDir dir("recovery_later");
    const fs::path folder = dir / "recovery";
    CrashedSession(folder);
    // A write that the crash cut short leaves its temporary file; the claim removes it.
    std::string session;
    // The crashed session is the only one in the folder, so the one lock file gives its name. The
    // length test keeps the subtraction from wrapping around and rules out an empty name.
    for (const std::string& name : Names(folder))
        if (name.size() > 5 && name.substr(name.size() - 5) == ".lock")
            session = name.substr(0, name.size() - 5);
    ASSERT_FALSE(session.empty());
    { std::ofstream(folder / ("." + session + "-1.hm.Ab12Cd")) << "half"; }
    {
        HM_RecoveryStore store(folder);
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.ClaimOrphans().size(), 2u);
        // Releasing gives the copies back without deleting them. The temporary file stays gone, as
        // half a copy is of no use to a later start.
        store.ReleaseClaims();
        EXPECT_FALSE(fs::exists(folder / ("." + session + "-1.hm.Ab12Cd")));
    }
    HM_RecoveryStore again(folder);
    ASSERT_TRUE(again.Open());
    std::vector<HM_RecoveredDiagram> copies = again.ClaimOrphans();
    // Still two copies: the first claim and the closing of its store lost nothing.
    ASSERT_EQ(copies.size(), 2u);
    // A copy whose info is lost is still offered, under its own name.
    fs::remove(folder / (session + "-2.info"));
    // The claims must be released first, or the third store would be offered nothing.
    again.ReleaseClaims();
    HM_RecoveryStore third(folder);
    ASSERT_TRUE(third.Open());
    copies = third.ClaimOrphans();
    ASSERT_EQ(copies.size(), 2u);
    // With the info gone, the title falls back to the name of the copy's file.
    EXPECT_TRUE(std::any_of(copies.begin(), copies.end(),
                            [&](const auto& c) { return c.info.title == session + "-2.hm"; }));
}

TEST(RecoveryStore, SessionEndedWithoutCopiesIsTidiedAway)
{
    ScratchDir dir("recovery_empty");
    const fs::path folder = dir / "recovery";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HM_RecoveryStore store(folder);
        store.Open();
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    ::waitpid(child, nullptr, 0);
    // Only the dead session's lock is left. This also shows that the child did open its store, as
    // it does not report a failure.
    ASSERT_EQ(Names(folder).size(), 1u);
    HM_RecoveryStore store(folder);
    ASSERT_TRUE(store.Open());
    EXPECT_TRUE(store.ClaimOrphans().empty());
    // The claim removed the old lock although it had no copies to offer; the remaining one belongs
    // to the store still open.
    EXPECT_EQ(Names(folder), std::vector<std::string>{store.Session() + ".lock"});
}

TEST(RecoveryStore, FolderThatCannotBeMadeTurnsRecoveryOff)
{
    ScratchDir dir("recovery_nofolder");
    { std::ofstream(dir / "file") << "x"; }
    // The parent is a plain file, so the folder cannot be created whatever rights the test runs
    // with, even as root.
    HM_RecoveryStore store(dir / "file" / "recovery");
    std::string error;
    EXPECT_FALSE(store.Open(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.IsOpen());
    store.Write(1, Bytes("x"), Info("", "t"));  // nothing happens, nothing throws
    // A store that is not open can be used without a check by the caller: writing does nothing and
    // claiming offers nothing.
    EXPECT_TRUE(store.ClaimOrphans().empty());
}

TEST(RecoveryWriter, LatestRequestWinsAndFailuresAreReported)
{
    ScratchDir dir("recovery_writer");
    HM_RecoveryStore store(dir / "recovery");
    ASSERT_TRUE(store.Open());
    {
        // The writer uses the store by reference and must end before it, which the inner block
        // ensures.
        HM_RecoveryWriter writer(store);
        // How many of the 50 versions reach the disk depends on the thread's timing; only the last
        // one, v49, is certain.
        for (int i = 0; i < 50; ++i)
            writer.Write(1, Bytes("v" + std::to_string(i)), Info("", "Harris1"));
        writer.Write(2, Bytes("two"), Info("", "Harris2"));
        // The removal must win over the write queued just before it, or a closed diagram's copy
        // would come back.
        writer.Remove(2);
        // Waits for the queue; without it the checks below would race with the writer's thread.
        writer.Flush();
        EXPECT_EQ(ReadAll(store.FileOf(1)), "v49");
        EXPECT_FALSE(fs::exists(store.FileOf(2)));
        EXPECT_EQ(writer.TakeError(), "");

        // A copy that cannot be written keeps the last good one and says why, once.
        fs::remove(store.FileOf(3));
        // A folder in the copy's place makes the write fail even for root, which taking away write
        // permission would not.
        fs::create_directories(store.FileOf(3));
        writer.Write(3, Bytes("x"), Info("", "Harris3"));
        writer.Flush();
        const std::string error = writer.TakeError();
        // Only the beginning is compared, because the reason that follows comes from the system.
        EXPECT_EQ(error.rfind("Could not write the recovery copy " + store.FileOf(3).string() + ".", 0), 0u) << error;
        // Taking the error clears it, so one failure is not reported twice.
        EXPECT_EQ(writer.TakeError(), "");
        fs::remove(store.FileOf(3));

        // What is still queued when the writer ends is written.
        writer.Write(4, Bytes("last"), Info("", "Harris4"));
    }
    // There was no Flush after the last write, so the writer's destructor must have finished the
    // queue before its thread ended.
    EXPECT_EQ(ReadAll(store.FileOf(4)), "last");
}
