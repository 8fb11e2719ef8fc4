// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One line of header or footer text as printing and the page setup's previews draw it: exactly
// as given, so that an "&" that started no code, or one in a file name, shows as itself.
#include <string>

#include "platform/DrawingContext.h"

// Draws on one line without clipping, in a mapping whose y grows downward: aligned by
// `alignment` (centred when bit 1 is set, else right-aligned with bit 2, else left) at the top
// of `rect`, or at its bottom.
void HM_DrawTextLine(CDrawingContext& dc, const HM_Rect& rect, const std::string& text, int alignment, bool atBottom);
