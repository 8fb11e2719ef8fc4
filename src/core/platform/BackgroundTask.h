// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One piece of work run on a second thread while the caller goes on, for the steps of a large
// layout that read the same arrays but write different ones. Join waits for it and passes on
// an exception it threw. With a single processor, or when threads cannot be had, the work runs
// at once in the caller's thread.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

class BackgroundTask {
public:
    BackgroundTask() = default;
    explicit BackgroundTask(std::function<void()> work, bool inThread = true) { Start(std::move(work), inThread); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // With `inThread` false (work too small to be worth a thread) it runs at once, here.
    void Start(std::function<void()> work, bool inThread = true);
    // Waits for the work; rethrows what it threw.
    void Join();

    // Whether a second thread is worth starting on this machine.
    static bool Available();

private:
    std::function<void()> m_work;
    std::thread m_thread;
    std::exception_ptr m_error;
};

// Thrown by a half of HM_RunPaired that stopped waiting because the other half failed: not a
// failure of its own.
struct HM_Abandoned {};

// Two halves of one step that wait on each other: `there` on a second thread (unless
// `inThread` is false: then before `here`) and `here` on this one. A half that fails calls
// `abandon` first, so that the other stops waiting for it. Once both have stopped, this
// thread's failure is rethrown, otherwise the other's.
void HM_RunPaired(const std::function<void()>& there, const std::function<void()>& here,
                  const std::function<void()>& abandon, bool inThread = true);

// Waits for another thread, spinning briefly and then yielding, until `ready()` holds; gives up
// (false) as soon as `abandoned()` holds.
template <class Ready, class Abandoned>
bool HM_WaitUntil(Ready ready, Abandoned abandoned)
{
    for (unsigned spins = 0; !ready(); ++spins) {
        if (abandoned())
            return false;
        if (spins >= 64)
            std::this_thread::yield();
    }
    return !abandoned();
}

// The items of one loop (0 .. count - 1), taken a few at a time by whichever thread comes for
// them, for steps whose items are independent of each other. The loop opens once what it
// needs is ready; if a thread working on it fails, it is abandoned and no one waits on it.
class SharedLoop {
public:
    explicit SharedLoop(std::size_t count, std::size_t chunk = 4) : m_count(count), m_chunk(chunk) {}
    SharedLoop(const SharedLoop&) = delete;
    SharedLoop& operator=(const SharedLoop&) = delete;

    void Open() { m_open.store(true, std::memory_order_release); }
    void Abandon() { m_abandoned.store(true, std::memory_order_release); }
    // Does items until none is left to take (once the loop is open); false when abandoned.
    template <class F>
    bool Work(F&& f)
    {
        if (!WaitFor([this]() { return m_count == 0 || m_open.load(std::memory_order_acquire); }))
            return false;
        for (;;) {
            const std::size_t first = m_next.fetch_add(m_chunk, std::memory_order_relaxed);
            if (first >= m_count)
                return !m_abandoned.load(std::memory_order_acquire);
            const std::size_t last = first + m_chunk < m_count ? first + m_chunk : m_count;
            for (std::size_t i = first; i < last; ++i)
                f(i);
            m_done.fetch_add(last - first, std::memory_order_acq_rel);
        }
    }
    // Waits until every item is done; false when abandoned.
    bool Wait() const
    {
        return WaitFor([this]() { return m_done.load(std::memory_order_acquire) >= m_count; });
    }

private:
    template <class Ready>
    bool WaitFor(Ready ready) const
    {
        return HM_WaitUntil(ready, [this]() { return m_abandoned.load(std::memory_order_acquire); });
    }

    const std::size_t m_count;
    const std::size_t m_chunk;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_abandoned{false};
    alignas(64) std::atomic<std::size_t> m_next{0};
    alignas(64) std::atomic<std::size_t> m_done{0};
};
