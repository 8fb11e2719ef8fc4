// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's phases, run in this order by Alg_Sugiyama::Run, each in a file of its
// own with what it reads and writes of the layout's state (Alg_SugiyamaState.h):
//   levels      Alg_SugiyamaLevels.h     levels from the top, width-bounded
//   routing     Alg_SugiyamaRouting.h    dummies and segments; for a large diagram a sweep on
//                                        two threads (Alg_SugiyamaRouteSweep.h) and the memory
//                                        of everything to come (Alg_SugiyamaMemory.h)
//   crossings   Alg_SugiyamaOrder.h      layer-by-layer sweeps, counted on a second thread
//                                        (Alg_SugiyamaCrossings.h)
//   placement   Alg_SugiyamaPlacement.h  the priority method
//   tracks      Alg_SugiyamaTracks.h     the grid and every segment's track
// The route objects of a deferred layout (Alg_SugiyamaObjects.h) are made beside placement
// and the tracks phase, on the other thread (Alg_SugiyamaDeferred.h).
#include "layout/Alg_SugiyamaLevels.h"
#include "layout/Alg_SugiyamaOrder.h"
#include "layout/Alg_SugiyamaPlacement.h"
#include "layout/Alg_SugiyamaRouting.h"
#include "layout/Alg_SugiyamaTracks.h"
