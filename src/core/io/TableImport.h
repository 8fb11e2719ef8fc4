#pragma once
// Reading a spreadsheet table of stratigraphic relations into a new document: a relations table
// or a per-unit table, comma-, semicolon- or tab-separated.
#include <filesystem>
#include <istream>

class CHarrisMatrixDoc;

// Whether the import reads the file at `path` (open in `in`, left where it was) as a table rather
// than a list file: .csv and .tsv, and .txt when its first line is tab-separated.
bool HM_IsTableFile(const std::filesystem::path& path, std::istream& in);
// Reads the table into `doc` through its editing operations as the list import does, leaving the
// problems as the pending error (code 6). Throws CArchiveException for text that is no table at
// all, CFileException on a read error.
void HM_ReadTableFile(CHarrisMatrixDoc& doc, std::istream& in);
