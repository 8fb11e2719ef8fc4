// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the graph import: text that starts with '<' is read as GraphML, with '{'
// or '[' as Cytoscape.js JSON, anything else as DOT through cgraph. Any input is read into a new
// diagram or refused, and what is read must lay out, save, and load back to the same bytes.
#include "FuzzImport.h"
#include "io/FileError.h"
#include "io/GraphImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::size_t first = 0;
    while (first < size && (data[first] == ' ' || data[first] == '\n' || data[first] == '\r' || data[first] == '\t'))
        ++first;
    const char* name = first < size && data[first] == '<'                           ? "fuzz.graphml"
                       : first < size && (data[first] == '{' || data[first] == '[') ? "fuzz.json"
                                                                                    : "fuzz.gv";
    return fuzz::ImportThenCheck(data, size, [name](CHarrisMatrixDoc& doc, std::istream& in) {
        try {
            return HM_ReadGraphFile(doc, name, in);
        } catch (const CUserException&) {
            return false;
        }
    });
}
