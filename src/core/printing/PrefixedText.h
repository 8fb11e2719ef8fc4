#pragma once
// One line of text with mnemonic prefixes, as headers, footers and their previews show it: "&x"
// draws x underlined, "&&" draws one "&", a lone "&" at the end is dropped.
#include <cstddef>
#include <string>

#include "platform/DrawingContext.h"

// The text as shown; `underline` becomes the index of the underlined character in it, or npos.
std::string HM_StripPrefixes(const std::string& text, std::size_t& underline);

// Draws on one line without clipping, in a mapping whose y grows downward: aligned by
// `alignment` (centred when bit 1 is set, else right-aligned with bit 2, else left) at the top
// of `rect`, or at its bottom.
void HM_DrawPrefixedLine(CDrawingContext& dc, const HM_Rect& rect, const std::string& text, int alignment,
                         bool atBottom);
