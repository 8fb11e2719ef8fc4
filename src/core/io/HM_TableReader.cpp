#include "io/HM_TableReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Codepage.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strict enough to tell UTF-8 from a single-byte code page: lead bytes, continuation bytes and
// no overlong two-byte forms.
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
        auto c = static_cast<unsigned char>(s[i]);
        int extra;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c < 0xE0)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if (c >= 0xF0 && c < 0xF5)
            extra = 3;
        else
            return false;
        if (i + static_cast<std::size_t>(extra) >= n && extra > 0)
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The separator of the table: tab or semicolon when the first row holds one outside quotes (and,
// for the semicolon, more of them than commas), otherwise the comma.
char DetectDelimiter(std::string_view s)
{
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : s) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r') {
            if (commas + semicolons + tabs > 0)
                break;
        } else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    if (tabs > 0)
        return '\t';
    return semicolons > commas ? ';' : ',';
}
}  // namespace

HM_TableReader::HM_TableReader(std::string_view text) : m_text(text)
{
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_pos = 3;
    m_bUtf8 = IsUtf8(m_text.substr(m_pos));
    m_delimiter = DetectDelimiter(m_text.substr(m_pos));
}

bool HM_TableReader::LooksBinary() const { return m_text.find('\0') != std::string_view::npos; }

void HM_TableReader::Convert(std::string& field, Row& row) const
{
    if (!m_bUtf8)
        return;
    bool ascii = std::none_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (ascii)
        return;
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
    return true;
}
