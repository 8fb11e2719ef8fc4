// SPDX-License-Identifier: GPL-3.0-or-later
// Work on a second thread: its result and its failure reach the caller, and memory made ready
// ahead of use is resident afterwards without any of its contents being touched.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/BackgroundTask.h"
#include "platform/MemoryWarmer.h"

TEST(BackgroundTask, GivesItsResultAndPassesOnWhatItThrew)
{
    std::vector<int> squares(1000);
    BackgroundTask task([&]() {
        for (int i = 0; i < 1000; ++i)
            squares[i] = i * i;
    });
    task.Join();
    EXPECT_EQ(squares[999], 999 * 999);

    task.Start([]() { throw std::runtime_error("out of room"); });
    EXPECT_THROW(task.Join(), std::runtime_error);
    // Thrown once only, and the task can be started again.
    EXPECT_NO_THROW(task.Join());
    int ran = 0;
    task.Start([&]() { ran = 1; });
    task.Join();
    EXPECT_EQ(ran, 1);
}

TEST(MemoryWarmer, MakesMemoryResidentWhileItIsBeingFilled)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 64 * 1024 * 1024;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* memory = static_cast<unsigned char*>(map);
    MemoryWarmer warmer;
    // Not page aligned at either end, as the ranges of objects are.
    warmer.Add({memory + 100, bytes - 200});
    warmer.Start();
    // Filled meanwhile from the front, as the layout fills it.
    for (std::size_t i = 0; i < bytes / 4; i += 8)
        std::memset(memory + i, static_cast<int>((i / 8) & 0xff), 8);
    warmer.Finish();
    for (std::size_t i = 0; i < bytes / 4; i += 8)
        ASSERT_EQ(memory[i], (i / 8) & 0xff) << i;
    if (BackgroundTask::Available()) {
        std::vector<unsigned char> resident(bytes / page);
        ASSERT_EQ(mincore(map, bytes, resident.data()), 0);
        std::size_t in = 0;
        for (unsigned char r : resident)
            in += r & 1;
        // Every whole page of the range, though only a quarter was ever written.
        EXPECT_GE(in, resident.size() - 2);
    }
    // Looked at only now: reading would have brought the pages in by itself.
    for (std::size_t i = bytes / 4; i < bytes; i += page)
        ASSERT_EQ(memory[i + 50], 0) << i;
    munmap(map, bytes);
}

TEST(SharedLoop, EveryItemDoneOnceByWhicheverThreadComes)
{
    std::vector<std::atomic<int>> done(10000);
    SharedLoop loop(done.size(), 7);
    auto work = [&](std::size_t i) { done[i].fetch_add(1); };
    BackgroundTask other([&]() {
        loop.Open();
        loop.Work(work);
    });
    // Waits for the other thread to open it, then shares the items.
    EXPECT_TRUE(loop.Work(work));
    EXPECT_TRUE(loop.Wait());
    other.Join();
    for (std::size_t i = 0; i < done.size(); ++i)
        ASSERT_EQ(done[i].load(), 1) << i;

    // A loop whose preparation failed is never opened: no one waits on it for ever.
    SharedLoop failed(100);
    BackgroundTask failing([&]() {
        failed.Abandon();
        throw std::runtime_error("no room");
    });
    EXPECT_FALSE(failed.Work(work));
    EXPECT_FALSE(failed.Wait());
    EXPECT_THROW(failing.Join(), std::runtime_error);
    // An empty loop needs no opening.
    SharedLoop empty(0);
    EXPECT_TRUE(empty.Work(work));
    EXPECT_TRUE(empty.Wait());
}

// Each half waits for a signal of the other; a half that fails before giving it must not leave
// the other waiting, and the caller gets the failure, its own thread's first.
TEST(RunPaired, AFailureReleasesTheWaitingHalfAndReachesTheCaller)
{
    struct Case {
        bool thereFails, hereFails, inThread;
        const char* expected;  // what the caller gets, nullptr for nothing
    };
    const Case cases[] = {
        {false, false, true, nullptr}, {true, false, true, "there"}, {false, true, true, "here"},
        {true, true, true, "here"},    {true, false, false, "there"}, {false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        std::atomic<bool> thereSignalled{false}, hereSignalled{false}, abandoned{false};
        auto waitFor = [&](const std::atomic<bool>& signal) {
            if (!HM_WaitUntil([&]() { return signal.load(); }, [&]() { return abandoned.load(); }))
                throw HM_Abandoned();
        };
        int finished = 0;
        auto there = [&]() {
            if (c.thereFails)
                throw std::runtime_error("there");
            thereSignalled = true;
            // Run first when not in a thread: then it cannot wait for the other half.
            if (c.inThread)
                waitFor(hereSignalled);
            ++finished;
        };
        auto here = [&]() {
            if (c.hereFails)
                throw std::runtime_error("here");
            hereSignalled = true;
            waitFor(thereSignalled);
            ++finished;
        };
        std::string caught;
        try {
            HM_RunPaired(there, here, [&]() { abandoned = true; }, c.inThread);
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, c.expected ? c.expected : "") << c.thereFails << c.hereFails << c.inThread;
        EXPECT_EQ(abandoned.load(), c.expected != nullptr);
        if (!c.expected) {
            EXPECT_EQ(finished, 2);
        }
    }
}
