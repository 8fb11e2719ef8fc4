// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers typed into the page setup's distance fields (centimetres, no unit).
#include <string>

// A decimal number with nothing but blanks and tabs around it; false for anything else, and for
// a text that reads as 0 without starting with the digit 0 (such as "-0").
bool HM_ParseFieldNumber(const std::string& text, double& value);

// The decimal number at the start of the text (after blanks), 0 when there is none: what a spin
// control follows while the user types.
double HM_LeadingNumber(const std::string& text);

// A length as the fields show it at first: up to 15 significant digits, no trailing zeros.
std::string HM_FormatFieldNumber(double value);
