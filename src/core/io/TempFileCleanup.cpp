// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/TempFileCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace {
// Keeps a fixed table of temporary file paths that a signal handler can walk and unlink before it
// raises the signal again. Registering claims a free slot, copies the path and only then publishes
// it; releasing withdraws the publication first and frees the slot after. The handlers are
// installed once, at the first registration.
constexpr int kSlots = 32;

// A slot is written only while free and then published; the handler reads published slots
// alone, with no lock and no allocation.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> published{false};
    char path[PATH_MAX];
};
Slot g_slots[kSlots];

// The default action is restored before the raise, so the signal ends the process as usual instead
// of coming back here. The signal is blocked while its handler runs, so the raised one takes
// effect on return.
void RemoveAndRaise(int sig)
{
    for (Slot& slot : g_slots)
        if (slot.published.load(std::memory_order_acquire))
            ::unlink(slot.path);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
            // An ignored signal, such as SIGHUP under nohup, is not at SIG_DFL either and so stays
            // ignored.
            struct sigaction current {};
            if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction action {};
            action.sa_handler = RemoveAndRaise;
            sigemptyset(&action.sa_mask);
            ::sigaction(sig, &action, nullptr);
        }
    });
}
}  // namespace

int HM_RegisterTempFile(const char* path)
{
    InstallHandlers();
    const std::size_t length = std::strlen(path);
    if (length >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        // A failed exchange sets this to true, so every slot needs a fresh false.
        bool expected = false;
        if (!g_slots[i].used.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(g_slots[i].path, path, length + 1);
        g_slots[i].published.store(true, std::memory_order_release);
        return i;
    }
    return -1;
}

void HM_ReleaseTempFile(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return;
    // In the other order a new registration could claim and publish the slot, only to have its
    // publication withdrawn here.
    g_slots[slot].published.store(false, std::memory_order_release);
    g_slots[slot].used.store(false, std::memory_order_release);
}
