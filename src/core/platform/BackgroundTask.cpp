// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BackgroundTask.h"

#include <system_error>

// Runs a function on a second thread, or at once in the caller, and keeps its exception until
// Join. HM_RunPaired builds on this for two halves that wait on each other. An unknown processor
// count is reported as 0 and so counts as no second thread.
bool BackgroundTask::Available()
{
    static const bool available = std::thread::hardware_concurrency() > 1;
    return available;
}

void BackgroundTask::Start(std::function<void()> work, bool inThread)
{
    // Finishes an earlier run first; its exception, if any, leaves from here.
    Join();
    m_work = std::move(work);
    auto run = [this]() {
        try {
            m_work();
        } catch (...) {
            m_error = std::current_exception();
        }
    };
    if (inThread && Available()) {
        try {
            m_thread = std::thread(run);
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the work runs here instead.
        }
    }
    run();
}

void BackgroundTask::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    m_work = nullptr;
    if (m_error) {
        std::exception_ptr error = m_error;
        // Cleared first, so that another Join does not throw it again.
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

void HM_RunPaired(const std::function<void()>& there, const std::function<void()>& here,
                  const std::function<void()>& abandon, bool inThread)
{
    auto guarded = [&abandon](const std::function<void()>& half) {
        try {
            half();
        } catch (const HM_Abandoned&) {
            // The other half failed; its own failure is the one passed on.
        } catch (...) {
            abandon();
            throw;
        }
    };
    BackgroundTask other([&]() { guarded(there); }, inThread);
    std::exception_ptr mine;
    try {
        guarded(here);
    } catch (...) {
        mine = std::current_exception();
    }
    try {
        // Joined even after a failure here, because the other half uses references into this
        // frame.
        other.Join();
    } catch (...) {
        if (!mine)
            throw;
    }
    if (mine)
        std::rethrow_exception(mine);
}
