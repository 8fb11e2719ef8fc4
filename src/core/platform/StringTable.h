// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every user-visible text of the program, addressed by numeric id.
#include <initializer_list>
#include <string>

// The text of an id, or an empty string when the id does not exist.
std::string HM_LoadString(unsigned id);
bool HM_HasString(unsigned id);
// Replaces %1 … %9 by the arguments (positional substitution).
std::string HM_FormatMessage(const std::string& pattern, std::initializer_list<std::string> args);
std::string HM_FormatMessage(unsigned id, std::initializer_list<std::string> args);
// printf-style formatting (%s, %d, …) into a string.
std::string HM_Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
