// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows-1252 code page in which labels, comments and titles are held, and conversions to
// and from Unicode (characters outside the code page become '?').
#include <string>

std::string Cp1252FromUtf16(const std::u16string& text);
std::u16string Utf16FromCp1252(const std::string& text);
std::string Utf8FromCp1252(const std::string& text);
std::string Cp1252FromUtf8(const std::string& text);

// Whether two Windows-1252 texts are equal when letter case is ignored, accented letters
// (À/à, Š/š, Ÿ/ÿ, …) included.
bool Cp1252EqualNoCase(const std::string& a, const std::string& b);
// Whether `text` holds `part` when letter case is ignored as above; an empty part is held by none.
bool Cp1252ContainsNoCase(const std::string& text, const std::string& part);
// Natural order of Windows-1252 labels: runs of digits compare by their value (2 before 10, 007
// with 7), everything else letter by letter with case ignored as above; labels that tie so are
// ordered by their bytes.
bool Cp1252NaturalLess(const std::string& a, const std::string& b);
