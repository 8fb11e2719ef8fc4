#include "document/CHarrisMatrixDoc.h"

// Placeholder until the list import lands.
bool CHarrisMatrixDoc::ImportDiagram(const std::filesystem::path&) { return false; }
