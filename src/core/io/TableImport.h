// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a spreadsheet table of stratigraphic relations into a new document: a relations table
// or a per-unit table, comma-, semicolon- or tab-separated.
#include <filesystem>
#include <istream>

class CHarrisMatrixDoc;

enum class HM_TextKind { unknown, table, list };
// What the import reads the file at `path` (open in `in`, left where it was) as, by its final
// extension and, for .txt, by its content; unknown leaves the decision to the list-file rule.
HM_TextKind HM_KindOfTextFile(const std::filesystem::path& path, std::istream& in);
// Reads the table into `doc` through its editing operations as the list import does, leaving the
// problems as the pending error (code 6); false when no unit was found, so nothing was imported.
// Throws CArchiveException for text that is no table at all, CFileException on a read error.
bool HM_ReadTableFile(CHarrisMatrixDoc& doc, std::istream& in);
