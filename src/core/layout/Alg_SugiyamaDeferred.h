// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads of a large deferred classic layout: its route objects are made on one thread
// while the other works on the working copy alone. The document is never shared.
#include <functional>

struct Alg_SugiyamaState;

// Runs `place` while a second thread makes the nodes' objects in their final order
// (Alg_MakeNodes) and prepares what the tracks and the crowding measure need of the order
// alone; returns when both are done.
void Alg_MakeNodesBeside(Alg_SugiyamaState& state, const std::function<void()>& place);
// The route objects of a deferred layout: the segments with their tracks, the dummies linked
// to them, and the crowding angles. The tracks and the angles read only the working copy and
// are shared gap by gap and level by level between both threads, while this thread makes the
// objects.
void Alg_MakeRoutes(Alg_SugiyamaState& state);
