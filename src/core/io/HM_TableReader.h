#pragma once
// Splits the text of a spreadsheet table into rows of fields: comma-, semicolon- or tab-separated
// (told by the first row), fields optionally in double quotes with doubled quotes inside, line
// ends LF, CR LF or CR. Text is UTF-8, with or without a byte-order mark, and comes out in
// Windows-1252; a file that is not UTF-8 throughout is taken as Windows-1252 already, as older
// spreadsheets write it.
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
    };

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

    std::string_view m_text;
    std::size_t m_pos = 0;
    uint64_t m_nRow = 0;
    char m_delimiter = ',';
    bool m_bUtf8 = true;
};
