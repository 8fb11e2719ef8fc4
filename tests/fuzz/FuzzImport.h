// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the import targets share: the input is read into a new diagram as the import command
// reads it (no undo, no routing after each edit, problems collected and never shown), and what
// is read must lay out, save, and load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "document/HM_AppContext.h"
#include "platform/DeepStack.h"
#include "platform/UserServices.h"

namespace fuzz {

class QuietServices : public IUserServices {
public:
    int MessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
};

// `read(doc, in)` reads the text; it returns false when the text is refused as a whole, which
// ends the run.
template <class Read>
int ImportThenCheck(const uint8_t* data, size_t size, Read read)
{
    static QuietServices services;
    HM_SetUserServices(&services);
    HM_SetDeepStackThreads(false);
    HM_AppContext& app = HM_GetApp();
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    {
        HM_UndoRecordingOff noUndo(&doc);
        HM_AutoRouteOff autoRoute(&doc);
        HM_Restore<bool> importing(app.m_bImporting, true);
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        if (!read(doc, in))
            return 0;
    }
    doc.SetError(nullptr);
    // Only small results are laid out, so that the import itself gets most of the runs; larger
    // ones are read, saved and loaded only.
    if (doc.m_nodeList.GetCount() <= 24 && !doc.GenerateDrawingOrRestore(nullptr))
        std::abort();
    std::vector<uint8_t> saved = doc.SaveToMemory();
    CHarrisMatrixDoc again;
    again.LoadFromMemory(saved.data(), saved.size());
    if (again.SaveToMemory() != saved)
        std::abort();
    return 0;
}

}  // namespace fuzz
