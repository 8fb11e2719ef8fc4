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
};

void* RunJob(void* p)
{
    Job* job = static_cast<Job*>(p);
    t_onDeepStack = true;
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
    Job job{&fn, nullptr};
    pthread_attr_t attr;
    pthread_t thread;
    bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kDeepStackSize) == 0 &&
                   pthread_create(&thread, &attr, RunJob, &job) == 0;
    pthread_attr_destroy(&attr);
    if (!started) {
        // No thread to be had: run here; the stack guard still turns deep recursion into an error.
        fn();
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
