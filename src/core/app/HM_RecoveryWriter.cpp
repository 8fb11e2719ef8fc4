// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HM_RecoveryWriter.h"

#include <system_error>
#include <utility>

#include "io/FileError.h"
#include "platform/StringTable.h"

// Carries out recovery jobs one at a time on a worker thread. Write and Remove both go through
// Queue, Run takes jobs from the front, and Do applies them to the store. One mutex guards the
// queue, the busy and stop flags and the error text, but is not held during store work. If the
// thread cannot start, Queue calls Do directly, leaving Flush nothing to wait for.
HM_RecoveryWriter::HM_RecoveryWriter(HM_RecoveryStore& store) : m_store(store)
{
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        m_bInline = true;
    }
}

HM_RecoveryWriter::~HM_RecoveryWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void HM_RecoveryWriter::Write(int slot, std::vector<uint8_t> bytes, HM_RecoveryInfo info)
{
    Job job;
    job.slot = slot;
    job.bytes = std::move(bytes);
    job.info = std::move(info);
    Queue(std::move(job));
}

void HM_RecoveryWriter::Remove(int slot)
{
    Job job;
    job.slot = slot;
    job.bRemove = true;
    Queue(std::move(job));
}

void HM_RecoveryWriter::Queue(Job job)
{
    if (m_bInline) {
        Do(job);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With slots 2 and 5 waiting, a new job for 2 leaves 5, then 2; a job Run has already
        // taken still completes.
        std::erase_if(m_jobs, [&](const Job& waiting) { return waiting.slot == job.slot; });
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void HM_RecoveryWriter::Flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_bBusy; });
}

std::string HM_RecoveryWriter::TakeError()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_strError, std::string());
}

void HM_RecoveryWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
        if (m_jobs.empty())
            return;  // stopping, with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set under the same lock as the pop, so Flush cannot see an empty queue while this job is
        // unfinished.
        m_bBusy = true;
        lock.unlock();
        Do(job);
        lock.lock();
        m_bBusy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

void HM_RecoveryWriter::Do(const Job& job)
{
    if (job.bRemove) {
        m_store.Remove(job.slot);
        return;
    }
    try {
        m_store.Write(job.slot, job.bytes, job.info);
    } catch (const std::exception& e) {
        // Half a copy is worse than the last whole one: the safe output file left that in place.
        const std::string text = HM_FileErrorText(m_store.FileOf(job.slot), e, true, IDS_RECOVERY_WRITE_FAILED);
        // Callers must not hold m_mutex when calling Do, or this would deadlock; a later failure
        // replaces an unread one.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strError = text;
    }
}
