#pragma once
#include <ostream>
#include <string>

class CHarrisMatrixDoc;

// .csv, .dot, .gv or .graphml (lower case).
bool CliIsInterchangeExtension(const std::string& ext);
// Writes the diagram in the format of the extension; throws as the writers do.
void CliWriteInterchange(CHarrisMatrixDoc& doc, const std::string& ext, std::ostream& out);
