// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Consistency checks and snapshots of a document for the editing tests.
#include <cstdint>
#include <string>
#include <vector>

class CHarrisMatrixDoc;

// Every structural rule of a document, its undo and redo lists included: the node list ordered
// by level and position with a free position between nodes, the level index exact, every link
// present from both sides, every object owned exactly once (by the document's lists or by one
// command), and no pointer to an object that has no owner. Returns the first problem found, or
// an empty string.
std::string CheckDocument(const CHarrisMatrixDoc& doc);

// A readable rendering of everything a file stores (objects named by their list index), in list
// order: two documents with the same dump store the same content.
std::string DumpDocument(const CHarrisMatrixDoc& doc);

// The saved bytes of the document.
std::vector<uint8_t> SaveBytes(CHarrisMatrixDoc& doc);
