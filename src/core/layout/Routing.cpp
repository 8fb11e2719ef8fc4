#include "document/CHarrisMatrixDoc.h"

// Placeholder until the routing tracks land: tracks stay as they are.
void CHarrisMatrixDoc::UpdateRouting(int32_t level) {}
