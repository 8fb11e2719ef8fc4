// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Splits the text of a spreadsheet table into rows of fields: comma-, semicolon- or tab-separated
// (told by the first row), fields optionally in double quotes with doubled quotes inside, line
// ends LF, CR LF or CR. Text is UTF-8, with or without a byte-order mark, and comes out in
// Windows-1252; a file without the mark that is not UTF-8 throughout is taken as Windows-1252
// already, as older spreadsheets write it. UTF-16 text is made UTF-8 first (DecodeUtf16).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HM_TableReader {
public:
    struct Row {
        std::vector<std::string> fields;
        // 1-based, as a spreadsheet numbers its rows; a quoted line break does not start a row.
        uint64_t number = 0;
        // The row ended inside a quoted field (at the end of the text).
        bool unclosedQuote = false;
        // The fields, as read, that had characters without a Windows-1252 form ('?' now).
        std::vector<std::string> lossy;
        // The fields, as read, of a UTF-8 file that had bytes that are not UTF-8 ('?' now).
        std::vector<std::string> invalid;
        // On the row the separator was told from, when it holds both commas and semicolons
        // outside quotes: how many of each (the separator may be the wrong one).
        std::size_t commas = 0;
        std::size_t semicolons = 0;
    };

    // The first row of the relations table export. A table that starts with it is taken as one of
    // the export's own: its cells that start with apostrophes and then one of = + - @ tab CR (which
    // a spreadsheet would take for a formula) lose the first apostrophe, and its U+2400 signs are
    // NUL characters again.
    static constexpr std::string_view kExportHeader = "unit,related unit,relation";
    static constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    // The sign the export writes for a NUL, which no table can hold.
    static constexpr std::string_view kNulSign = "\xE2\x90\x80";

    // Makes UTF-16 text (told by its byte-order mark, or by a NUL beside most characters of its
    // start), as spreadsheets save "Unicode text", UTF-8 with a byte-order mark; lone surrogates
    // become U+FFFD. Other text is left as it is. True when the text was UTF-16.
    static bool DecodeUtf16(std::string& text);

    // `text` stays the caller's and must outlive the reader.
    explicit HM_TableReader(std::string_view text);
    HM_TableReader(const HM_TableReader&) = delete;
    HM_TableReader& operator=(const HM_TableReader&) = delete;

    // A table never holds NUL bytes: such a file is something else.
    bool LooksBinary() const;
    char Delimiter() const { return m_delimiter; }
    // No table has more columns than this; the fields past it are read over and dropped, so
    // that one endless line cannot make a string of every comma.
    static constexpr std::size_t kMaxFields = 1000;
    // The next row, blank rows included; false at the end of the text.
    bool ReadRow(Row& row);
    // Bytes consumed so far, for the progress display.
    std::size_t Offset() const { return m_pos; }

private:
    // Reads one field from m_pos; true when the row ends after it.
    bool ReadField(std::string& field, Row& row);
    void Convert(std::string& field, Row& row) const;
    // Undoes the export's escapes in a field of its own table (the NUL signs only in UTF-8).
    static void Unescape(std::string& field, bool utf8);
    void DetectDelimiter();

    std::string_view m_text;
    std::size_t m_pos = 0;
    uint64_t m_nRow = 0;
    char m_delimiter = ',';
    bool m_bUtf8 = true;
    // The whole text is UTF-8 (not only declared so by its byte-order mark).
    bool m_bValidUtf8 = true;
    bool m_bExport = false;
    // The row the separator was told from, and its separators.
    uint64_t m_nDelimiterRow = 0;
    std::size_t m_nCommas = 0;
    std::size_t m_nSemicolons = 0;
};
