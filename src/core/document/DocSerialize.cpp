#include "document/CHarrisMatrixDoc.h"

// Placeholder until the .hm reader and writer land.
void CHarrisMatrixDoc::Serialize(CArchive&) {}
bool CHarrisMatrixDoc::OnOpenDocument(const std::filesystem::path&) { return false; }
bool CHarrisMatrixDoc::OnSaveDocument(const std::filesystem::path&) { return false; }
void CHarrisMatrixDoc::AfterLoad() {}
