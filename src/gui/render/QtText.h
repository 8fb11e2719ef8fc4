// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversion between the program's Windows-1252 texts and Qt's strings, at the Qt boundary.
#include <QString>
#include <string>

#include "platform/Codepage.h"

inline QString QtFromCp1252(const std::string& text)
{
    std::u16string u = Utf16FromCp1252(text);
    return QString::fromUtf16(u.data(), static_cast<qsizetype>(u.size()));
}

inline std::string Cp1252FromQt(const QString& text)
{
    return Cp1252FromUtf16(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}
