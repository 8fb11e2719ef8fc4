// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared pieces of the list-file tests: a user-services recorder, the import flag of the
// application for the duration of a test, and small lookups in a document.
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/UserServices.h"

namespace listtest {

class RecordingServices : public IUserServices {
public:
    RecordingServices() { HM_SetUserServices(this); }
    ~RecordingServices() override { HM_SetUserServices(nullptr); }
    int MessageBox(const std::string& text, unsigned type, unsigned helpId) override
    {
        messages.emplace_back(text, helpId);
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error& error) override
    {
        details.push_back(error.m_strText);
        if (error.m_pLines)
            details.insert(details.end(), error.m_pLines->begin(), error.m_pLines->end());
        return IDOK;
    }
    void BeginProgressText(const std::string& text) override { progressTexts.push_back(text); }
    void SetProgressPos(int pos) override { positions.push_back(pos); }
    void EndProgress() override { ++progressEnds; }

    std::vector<std::pair<std::string, unsigned>> messages;
    // The text and lines of every error shown in the details window.
    std::vector<std::string> details;
    std::vector<std::string> progressTexts;
    std::vector<int> positions;
    int progressEnds = 0;
};

// The application's import mode, as the import command sets it.
class ImportMode {
public:
    ImportMode() : m_importing(HM_GetApp().m_bImporting, true) {}

private:
    HM_Restore<bool> m_importing;
};

// A new, empty document that records no undo, as the import command prepares it.
inline void PrepareImportDocument(CHarrisMatrixDoc& doc)
{
    doc.OnNewDocument();
    doc.m_bRecordUndo = 0;
}

// Reads list-file text into a new document the way the import does.
inline void ReadText(CHarrisMatrixDoc& doc, const std::string& text)
{
    PrepareImportDocument(doc);
    ImportMode mode;
    std::istringstream in(text);
    doc.ReadListFile(in);
}

// Imports a file into a new document the way the import command does.
inline bool ImportFile(CHarrisMatrixDoc& doc, const std::filesystem::path& path)
{
    PrepareImportDocument(doc);
    ImportMode mode;
    return doc.ImportDiagram(path);
}

inline std::filesystem::path DataFile(const std::string& name) { return std::filesystem::path(VELMOR_TEST_DATA) / name; }

inline std::vector<HMCStratum*> Strata(const CHarrisMatrixDoc& doc)
{
    std::vector<HMCStratum*> out;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            out.push_back(s);
    return out;
}

// The stratum or equal set whose full label is `label`; null when there is none or several.
inline HMCStratum* ByLabel(const CHarrisMatrixDoc& doc, const std::string& label)
{
    HMCStratum* found = nullptr;
    for (HMCStratum* s : Strata(doc))
        if (s->GetJoinedLabel() == label) {
            if (found)
                return nullptr;
            found = s;
        }
    return found;
}

// "later>earlier" for every relation, by full labels, sorted.
std::vector<std::string> RelationTexts(const CHarrisMatrixDoc& doc);
// Each contemporary group as its members' full labels joined with "~", sorted.
std::vector<std::string> GroupTexts(const CHarrisMatrixDoc& doc);
// The pending error's problem lines, or nothing.
std::vector<std::string> ProblemLines(const CHarrisMatrixDoc& doc);

}  // namespace listtest
