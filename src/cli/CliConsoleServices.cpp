// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliConsoleServices.h"

#include <cstdio>

#include "document/HM_Error.h"
#include "platform/Codepage.h"

namespace {
// One entry, one line: the line breaks inside a problem text become blanks.
std::string OneLine(const std::string& text)
{
    std::string out = Utf8FromCp1252(text);
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}
}  // namespace

int CCliConsoleServices::MessageBox(const std::string& text, unsigned type, unsigned helpId)
{
    // A message box stands for a failure of the command: one line, named like every other.
    ++m_nMessages;
    std::fprintf(stderr, "velmor-cli: %s\n", OneLine(text).c_str());
    return (type & 0xF) == MB_YESNO || (type & 0xF) == MB_YESNOCANCEL ? IDYES : IDOK;
}

int CCliConsoleServices::ShowErrorDetails(const HM_Error& error)
{
    ++m_nMessages;
    std::fprintf(stderr, "%s\n", OneLine(error.m_strText).c_str());
    if (error.m_pLines)
        for (const std::string& line : *error.m_pLines)
            std::fprintf(stderr, "%s\n", OneLine(line).c_str());
    return IDOK;
}
