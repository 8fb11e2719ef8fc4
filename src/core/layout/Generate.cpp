#include "document/CHarrisMatrixDoc.h"

// Placeholder until the layout pipeline lands.
bool CHarrisMatrixDoc::GenerateDrawing() { return false; }
bool CHarrisMatrixDoc::MergeAllRelations() { return false; }
