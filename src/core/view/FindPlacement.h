// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a found stratum is shown when the Find window floats over the diagram window: centring
// it (as Find does) may put it right under the Find window, which then hides what was found.
#include "platform/DrawingContext.h"

// How far (in pixels, y downward) `target` should move inside `client` so that `cover` no longer
// hides it: to the middle of the largest part of the client area beside, above or below the
// cover that holds the target (or, when none does, of the largest part). {0, 0} when the cover
// leaves the target free already.
HM_Point HM_MoveClearOf(const HM_Rect& client, const HM_Rect& cover, const HM_Rect& target);
