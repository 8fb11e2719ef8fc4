// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Substitution codes such as "&F" in user templates (new stratum labels, page headers).
#include <functional>
#include <string>
#include <vector>

// Scans the text from the left: where one of the codes begins (compared without regard to case,
// the first in list order wins) it is replaced by value(index of the code); any other character
// is copied. Empty codes never match.
std::string HM_ExpandCodes(const std::string& text, const std::vector<std::string>& codes,
                           const std::function<std::string(int)>& value);

// The current local date or time formatted with strftime (e.g. "%x", "%X").
std::string HM_FormatLocalTime(const char* format);
