// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The DXF drawing's numbers as "%15.8lf" writes them, without the cost of the C library's
// general conversion for the common case of whole numbers.
#include <cstddef>

// Writes `value` into `out` (at least 64 bytes) and returns the length written.
std::size_t HM_FormatDxfNumber(double value, char* out);
