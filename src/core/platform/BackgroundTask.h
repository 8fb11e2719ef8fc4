#pragma once
// One piece of work run on a second thread while the caller goes on, for the steps of a large
// layout that read the same arrays but write different ones. Join waits for it and passes on
// an exception it threw. With a single processor, or when threads cannot be had, the work runs
// at once in the caller's thread.
#include <exception>
#include <functional>
#include <thread>

class BackgroundTask {
public:
    BackgroundTask() = default;
    explicit BackgroundTask(std::function<void()> work) { Start(std::move(work)); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Start(std::function<void()> work);
    // Waits for the work; rethrows what it threw.
    void Join();

    // Whether a second thread is worth starting on this machine.
    static bool Available();

private:
    std::function<void()> m_work;
    std::thread m_thread;
    std::exception_ptr m_error;
};
