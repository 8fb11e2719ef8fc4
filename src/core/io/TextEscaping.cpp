// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/TextEscaping.h"

#include "platform/Codepage.h"

namespace {
// Turns Windows-1252 text into escaped XML or DOT text in one pass over its characters. XML is
// built from UTF-8 bytes, DOT from UTF-16 units, so that a non-ASCII character can be written as
// its number. HM_DotQuoted hands whole escapes to HM_DotString::Add, which begins a new quoted
// piece when the next unit would not fit.
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
}  // namespace

void HM_DotString::Add(std::string_view unit)
{
    // With 8,190 bytes in the piece, the five of "&amp;" would make 8,195, over 8,192, so the
    // piece is closed first. The test for a non-empty piece keeps an oversized unit from leaving
    // an empty one before it.
    if (m_nPiece > 0 && m_nPiece + unit.size() > kMaxPiece) {
        m_text += "\" +\n    \"";
        m_nPiece = 0;
    }
    m_text += unit;
    m_nPiece += unit.size();
}

std::string HM_XmlText(const std::string& cp1252, HM_XmlBreaks breaks)
{
    const std::string utf8 = Utf8FromCp1252(cp1252);
    const bool blank = breaks == HM_XmlBreaks::Blank;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r':
            // In blank mode a CR before LF writes nothing and the LF writes the blank: "a\r\nb"
            // becomes "a b".
            if (!blank)
                out += "&#13;";
            else if (i + 1 >= utf8.size() || utf8[i + 1] != '\n')  // CR LF is one break
                out += ' ';
            break;
        case '\n':
        case '\t': out += blank ? ' ' : c; break;
        default:
            // Without the cast, the bytes of a multi-byte character would be negative where char
            // is signed, and would be replaced as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                out += kReplacement;
            else
                out += c;
        }
    }
    return out;
}

std::string HM_DotQuoted(const std::string& cp1252)
{
    HM_DotString out;
    std::u16string text = Utf16FromCp1252(cp1252);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == '"' || c == '\\') {
            const char escaped[] = {'\\', static_cast<char>(c)};
            out.Add(std::string_view(escaped, 2));
        } else if (c == '&') {
            out.Add("&amp;");
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.Add("\\n");
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c < 0x80) {
            const char plain = static_cast<char>(c);
            out.Add(std::string_view(&plain, 1));
        } else {
            // The euro sign, byte 0x80 in Windows-1252, is U+20AC and becomes "&#8364;".
            out.Add("&#" + std::to_string(static_cast<unsigned>(c)) + ";");
        }
    }
    return out.Close();
}
