// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The phases of a diagram, stored after the diagram settings as a trailer of our own: a reader
// that stops after the settings block still opens the file, and a file without phases has no
// trailer and stays what it always was.
//
//   4 bytes "VLPH", WORD version (1), DWORD length of the payload, payload:
//   count of phases; per phase: string name, string period, string dating, DWORD colour;
//   count of assignments; per assignment: DWORD node-list index, DWORD phase index,
//   in ascending node order.
//
// A later version may append fields to the payload; the length lets this reader skip them.
class CArchive;
class CHarrisMatrixDoc;

// Writes the trailer when the document has phases, nothing otherwise.
void HM_WritePhaseTrailer(const CHarrisMatrixDoc& doc, CArchive& ar);
// Reads the trailer when the bytes after the settings block begin with its mark (other bytes
// there are left alone, as they always were). A damaged trailer throws a bad-index archive
// error; the node list must be read already.
void HM_ReadPhaseTrailer(CHarrisMatrixDoc& doc, CArchive& ar);
