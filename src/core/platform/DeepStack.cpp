// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DeepStack.h"

#include <pthread.h>

#include <cstdint>
#include <exception>

namespace {
constexpr std::size_t kDeepStackSize = std::size_t(1) << 30;
constexpr std::size_t kSafetyMargin = std::size_t(1) << 20;

struct StackBounds {
    bool known = false;
    std::uintptr_t limit = 0;  // lowest address the recursion may reach
};
thread_local StackBounds t_bounds;
thread_local bool t_onDeepStack = false;
// The work runs on a smaller stack than asked for, because the memory for the full one was not
// to be had.
thread_local bool t_reducedStack = false;
bool g_threadsEnabled = true;

void LearnCurrentStack()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return;
    void* base = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && size > 2 * kSafetyMargin) {
        t_bounds.limit = reinterpret_cast<std::uintptr_t>(base) + kSafetyMargin;
        t_bounds.known = true;
    }
    pthread_attr_destroy(&attr);
}

struct Job {
    const std::function<void()>* fn;
    std::exception_ptr error;
    bool reduced;
};

void* RunJob(void* p)
{
    Job* job = static_cast<Job*>(p);
    t_onDeepStack = true;
    t_reducedStack = job->reduced;
    try {
        (*job->fn)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}
}  // namespace

void HM_RunWithDeepStack(const std::function<void()>& fn)
{
    if (t_onDeepStack || !g_threadsEnabled) {
        fn();
        return;
    }
    // Under a tight address-space limit the full stack cannot be mapped: smaller ones still
    // carry most diagrams.
    Job job{&fn, nullptr, false};
    pthread_t thread;
    bool started = false;
    for (std::size_t size = kDeepStackSize; !started && size >= (std::size_t(16) << 20); size /= 4) {
        pthread_attr_t attr;
        job.reduced = size != kDeepStackSize;
        started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, size) == 0 &&
                  pthread_create(&thread, &attr, RunJob, &job) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        // No thread to be had: run here; the stack guard still turns deep recursion into an error.
        const bool reduced = t_reducedStack;
        t_reducedStack = true;
        try {
            fn();
        } catch (...) {
            t_reducedStack = reduced;
            throw;
        }
        t_reducedStack = reduced;
        return;
    }
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

void HM_SetDeepStackThreads(bool enabled) { g_threadsEnabled = enabled; }

bool HM_StackNearlyExhausted()
{
    if (!t_bounds.known) {
        LearnCurrentStack();
        if (!t_bounds.known)
            return false;
    }
    char probe;
    return reinterpret_cast<std::uintptr_t>(&probe) < t_bounds.limit;
}

bool HM_DeepStackReduced() { return t_reducedStack; }
