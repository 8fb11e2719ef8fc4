// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text form of a logical font in the settings store: fourteen comma-separated fields (face
// name, height, width, escapement, orientation, weight, italic, underline, strike-out, character
// set, output precision, clipping precision, quality, pitch and family).
#include <string>

#include "platform/LogFont.h"

// Clears the record, then fills it from the fields present; empty or missing fields stay 0 and
// the 8-bit members keep the low 8 bits of their numbers.
void ParseFontString(HM_LogFont& font, const std::string& text);
std::string FormatFontString(const HM_LogFont& font);
