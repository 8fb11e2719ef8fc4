// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_TableReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Codepage.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length of the UTF-8 sequence at s[i], 0 when the bytes there are none: overlong forms,
// surrogates and code points past U+10FFFF are refused, so that no NUL or other character can
// hide in a longer form.
std::size_t SequenceLength(std::string_view s, std::size_t i)
{
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned char c = byte(0);
    if (c < 0x80)
        return 1;
    std::size_t extra;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c < 0xE0) {
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        low = c == 0xE0 ? 0xA0 : low;
        high = c == 0xED ? 0x9F : high;
    } else if (c >= 0xF0 && c < 0xF5) {
        extra = 3;
        low = c == 0xF0 ? 0x90 : low;
        high = c == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (i + extra >= s.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k <= extra; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return extra + 1;
}

// Strict enough to tell UTF-8 from a single-byte code page.
bool IsUtf8(std::string_view s)
{
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        // Plain ASCII in blocks of eight, the common case.
        while (i + 8 <= n) {
            uint64_t block;
            std::memcpy(&block, s.data() + i, 8);
            if (block & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        std::size_t length = SequenceLength(s, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// The text with every byte that starts no UTF-8 sequence made '?'.
std::string ValidUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t length = SequenceLength(s, i);
        if (length == 0) {
            out += '?';
            ++i;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | u >> 6);
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | u >> 18);
        out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// UTF-16 without a byte-order mark: a table starts with a character of the Latin range, and in
// the first kilobyte most characters have a NUL as their other byte. `bigEndian` tells which
// byte is the NUL.
bool LooksLikeUtf16(std::string_view s, bool& bigEndian)
{
    const std::size_t units = std::min<std::size_t>(s.size(), 1024) / 2;
    if (units == 0)
        return false;
    for (bool big : {false, true}) {
        auto latin = [&](std::size_t u) {
            char high = s[2 * u + (big ? 0 : 1)], low = s[2 * u + (big ? 1 : 0)];
            return high == '\0' && low != '\0';
        };
        if (!latin(0))
            continue;
        std::size_t count = 0;
        for (std::size_t u = 0; u < units; ++u)
            count += latin(u) ? 1 : 0;
        if (count * 4 >= units * 3) {
            bigEndian = big;
            return true;
        }
    }
    return false;
}

// Counts the separators `d` of the row at `pos` outside quotes, taking fields as ReadField does
// with `d` as the separator; `end` becomes the start of the next row.
std::size_t CountSeparators(std::string_view s, std::size_t pos, char d, std::size_t& end)
{
    const std::size_t n = s.size();
    std::size_t count = 0;
    for (;;) {
        while (pos < n && IsBlank(s[pos]) && s[pos] != d)
            ++pos;
        if (pos < n && s[pos] == '"') {
            // Only a quote that opens a field quotes; doubled quotes stay inside.
            for (++pos;;) {
                std::size_t quote = s.find('"', pos);
                if (quote == std::string_view::npos) {
                    end = n;
                    return count;
                }
                pos = quote + 1;
                if (pos < n && s[pos] == '"') {
                    ++pos;
                    continue;
                }
                break;
            }
        }
        while (pos < n && s[pos] != d && s[pos] != '\n' && s[pos] != '\r')
            ++pos;
        if (pos < n && s[pos] == d) {
            ++count;
            ++pos;
            continue;
        }
        if (pos < n && s[pos] == '\r')
            ++pos;
        if (pos < n && s[pos] == '\n')
            ++pos;
        end = pos;
        return count;
    }
}
}  // namespace

bool HM_TableReader::DecodeUtf16(std::string& text)
{
    std::string_view s(text);
    bool big = false;
    if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") {
        big = s[0] == '\xFE';
        s.remove_prefix(2);
    } else if (!LooksLikeUtf16(s, big)) {
        return false;
    }
    auto unit = [&](std::size_t i) -> char32_t {
        auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
        return big ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out = "\xEF\xBB\xBF";
    out.reserve(s.size() * 3 / 2 + 3);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        if (i + 1 == s.size()) {
            AppendUtf8(out, 0xFFFD);  // half a character at the end
            break;
        }
        char32_t u = unit(i);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < s.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    text = std::move(out);
    return true;
}

HM_TableReader::HM_TableReader(std::string_view text) : m_text(text)
{
    const bool bom = m_text.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom)
        m_pos = 3;
    m_bValidUtf8 = IsUtf8(m_text.substr(m_pos));
    // A byte-order mark says UTF-8 whatever a damaged byte says.
    m_bUtf8 = bom || m_bValidUtf8;
    DetectDelimiter();
}

// The separator of the table: the tab, or the semicolon or the comma, whichever the first row
// with any of them holds more often outside quotes (the comma when they tie).
void HM_TableReader::DetectDelimiter()
{
    uint64_t row = 1;
    for (std::size_t pos = m_pos; pos < m_text.size(); ++row) {
        std::size_t end = pos, unused;
        const std::size_t commas = CountSeparators(m_text, pos, ',', end);
        const std::size_t semicolons = CountSeparators(m_text, pos, ';', unused);
        const std::size_t tabs = CountSeparators(m_text, pos, '\t', unused);
        if (tabs > 0) {
            m_delimiter = '\t';
            return;
        }
        if (commas + semicolons > 0) {
            m_delimiter = semicolons > commas ? ';' : ',';
            m_nDelimiterRow = row;
            m_nCommas = commas;
            m_nSemicolons = semicolons;
            return;
        }
        // A row without any of them ends at the same place for every separator.
        pos = end;
    }
}

bool HM_TableReader::LooksBinary() const { return m_text.find('\0') != std::string_view::npos; }

void HM_TableReader::Unescape(std::string& field, bool utf8)
{
    std::size_t k = field.find_first_not_of('\'');
    if (k != 0 && k != std::string::npos && kFormulaStarts.find(field[k]) != std::string_view::npos)
        field.erase(0, 1);
    if (!utf8)
        return;
    for (std::size_t at = field.find(kNulSign); at != std::string::npos; at = field.find(kNulSign, at + 1))
        field.replace(at, kNulSign.size(), 1, '\0');
}

void HM_TableReader::Convert(std::string& field, Row& row) const
{
    if (m_bExport)
        Unescape(field, m_bUtf8);
    if (!m_bUtf8)
        return;
    bool ascii = std::none_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii)
        return;
    if (!m_bValidUtf8 && !IsUtf8(field)) {
        field = Cp1252FromUtf8(ValidUtf8(field));
        row.invalid.push_back(field);
        return;
    }
    // Characters without a form in the code page come back as '?': more of them than before
    // means something was lost.
    auto marks = std::count(field.begin(), field.end(), '?');
    std::string converted = Cp1252FromUtf8(field);
    if (std::count(converted.begin(), converted.end(), '?') > marks)
        row.lossy.push_back(converted);
    field = std::move(converted);
}

bool HM_TableReader::ReadField(std::string& field, Row& row)
{
    const std::size_t n = m_text.size();
    auto atRowEnd = [&]() {
        // Consumes the line end and says whether the row ends here.
        if (m_pos >= n)
            return true;
        char c = m_text[m_pos];
        if (c == '\n') {
            ++m_pos;
            return true;
        }
        if (c == '\r') {
            ++m_pos;
            if (m_pos < n && m_text[m_pos] == '\n')
                ++m_pos;
            return true;
        }
        return false;
    };
    auto skipBlanks = [&]() {
        while (m_pos < n && IsBlank(m_text[m_pos]) && m_text[m_pos] != m_delimiter)
            ++m_pos;
    };

    field.clear();
    skipBlanks();
    if (m_pos < n && m_text[m_pos] == '"') {
        ++m_pos;
        for (;;) {
            std::size_t quote = m_text.find('"', m_pos);
            if (quote == std::string_view::npos) {
                field.append(m_text.substr(m_pos));
                m_pos = n;
                row.unclosedQuote = true;
                return true;
            }
            field.append(m_text.substr(m_pos, quote - m_pos));
            m_pos = quote + 1;
            if (m_pos < n && m_text[m_pos] == '"') {
                field += '"';
                ++m_pos;
                continue;
            }
            break;
        }
        // Anything between the closing quote and the separator is kept, as spreadsheets do.
        std::size_t from = m_pos;
        while (m_pos < n && m_text[m_pos] != m_delimiter && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        std::string_view rest = m_text.substr(from, m_pos - from);
        while (!rest.empty() && IsBlank(rest.back()))
            rest.remove_suffix(1);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        field.append(rest);
    } else {
        std::size_t from = m_pos;
        while (m_pos < n && m_text[m_pos] != m_delimiter && m_text[m_pos] != '\n' && m_text[m_pos] != '\r')
            ++m_pos;
        std::string_view text = m_text.substr(from, m_pos - from);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        field.assign(text);
    }
    Convert(field, row);
    if (m_pos < n && m_text[m_pos] == m_delimiter) {
        ++m_pos;
        return false;
    }
    return atRowEnd();
}

bool HM_TableReader::ReadRow(Row& row)
{
    if (m_pos >= m_text.size())
        return false;
    row.number = ++m_nRow;
    row.unclosedQuote = false;
    row.lossy.clear();
    row.invalid.clear();
    const bool mixed = row.number == m_nDelimiterRow && m_nCommas > 0 && m_nSemicolons > 0;
    row.commas = mixed ? m_nCommas : 0;
    row.semicolons = mixed ? m_nSemicolons : 0;
    std::size_t count = 0;
    bool end = false;
    std::string dropped;
    while (!end) {
        if (count == kMaxFields) {
            end = ReadField(dropped, row);
            continue;
        }
        if (count == row.fields.size())
            row.fields.emplace_back();
        end = ReadField(row.fields[count], row);
        ++count;
    }
    row.fields.resize(count);
    if (row.number == 1)
        m_bExport = row.fields.size() == 3 && row.fields[0] + ',' + row.fields[1] + ',' + row.fields[2] == kExportHeader;
    return true;
}
