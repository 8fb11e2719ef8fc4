// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Object graphs are written and read depth-first, so a long chain of strata nests one call per
// object. These helpers run such work on a thread with a large stack and let the recursion
// notice when that stack is nearly used up, so that it can fail cleanly instead of crashing.
#include <functional>

// Runs fn on a thread with a stack of several hundred megabytes and waits for it; an exception
// thrown by fn is rethrown in the caller. Nested calls run fn directly.
void HM_RunWithDeepStack(const std::function<void()>& fn);

// Makes HM_RunWithDeepStack run its work directly on the calling thread (for callers that
// cannot afford a thread per call, such as a fuzzer); the stack guard still applies.
void HM_SetDeepStackThreads(bool enabled);

// True when less than a safety margin of the current thread's stack is left.
bool HM_StackNearlyExhausted();

// True while work of HM_RunWithDeepStack runs on less stack than it asked for, for want of
// memory: a recursion that runs out of stack then ran out of memory, not into a bad input.
bool HM_DeepStackReduced();
