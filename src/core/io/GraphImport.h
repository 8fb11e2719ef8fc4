// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the files of graph tools into a new document: GraphML (yEd's, with its node labels, and
// our own export), Graphviz DOT and a JSON list of Cytoscape.js elements. Nodes become units by
// label, directed edges later -> earlier, contemporary or undirected edges contemporary groups.
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>

class CHarrisMatrixDoc;
class HM_GraphBuilder;

// Whether the import reads the file as a graph, by its final extension: .graphml, .gv, .dot, .json.
bool HM_IsGraphFile(const std::filesystem::path& path);
// Reads the graph into `doc` through its editing operations, leaving the problems as the pending
// error (code 6); false when the graph gave no unit, so nothing was imported. A file its reader
// cannot parse is reported here with the reader's account and ends in CUserException; a read
// error throws CFileException.
bool HM_ReadGraphFile(CHarrisMatrixDoc& doc, const std::filesystem::path& path, std::istream& in);

// A file that is not of the format its name says, with the reader's account of why and where.
class HM_GraphFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The readers: each hands the file's nodes and edges to the builder, and throws
// HM_GraphFormatError for text it cannot parse.
void HM_ReadGraphML(HM_GraphBuilder& builder, const std::string& text);
void HM_ReadDot(HM_GraphBuilder& builder, const std::string& text);
void HM_ReadCytoscape(HM_GraphBuilder& builder, const std::string& text);
