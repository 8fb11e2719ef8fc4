// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the recovery copies on a thread of its own, so that editing never waits for the disk:
// the caller hands over a diagram already serialized in memory and goes on. A newer request
// for a slot replaces one still waiting; requests for one slot are done in the order given, so
// a removal is never undone by an older write.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/HM_RecoveryStore.h"

class HM_RecoveryWriter {
public:
    // The report of a failed write: "Could not write the recovery copy %1." and the cause.
    enum : unsigned { IDS_RECOVERY_WRITE_FAILED = 61480 };

    explicit HM_RecoveryWriter(HM_RecoveryStore& store);
    // Finishes what is queued, then ends the thread.
    ~HM_RecoveryWriter();
    HM_RecoveryWriter(const HM_RecoveryWriter&) = delete;
    HM_RecoveryWriter& operator=(const HM_RecoveryWriter&) = delete;

    void Write(int slot, std::vector<uint8_t> bytes, HM_RecoveryInfo info);
    void Remove(int slot);
    // Waits until everything queued so far is done.
    void Flush();
    // The report of the last write that failed, once; empty when none failed since.
    std::string TakeError();

private:
    struct Job {
        int slot = 0;
        bool bRemove = false;
        std::vector<uint8_t> bytes;
        HM_RecoveryInfo info;
    };
    void Queue(Job job);
    void Run();
    void Do(const Job& job);

    HM_RecoveryStore& m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_bBusy = false;
    bool m_bStop = false;
    bool m_bInline = false;  // no thread could be had: the work runs in the caller's
    std::string m_strError;
    std::thread m_thread;
};
