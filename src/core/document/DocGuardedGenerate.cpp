// SPDX-License-Identifier: GPL-3.0-or-later
// Generate as a command: running out of memory is a message, and the diagram stays as it was.
#include <new>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_GuardedLayout.h"
#include "document/HM_Restore.h"
#include "layout/LayoutMemory.h"
#include "platform/UserServices.h"

bool HM_RunLayoutOrRestore(CHarrisMatrixDoc& doc, const std::function<bool()>& compute,
                           const std::function<void()>& apply, std::string* reason, std::vector<uint8_t>* kept)
{
    const bool modified = doc.IsModified();
    std::string why;
    std::vector<uint8_t> before;
    {
        // A layout that throws half-way leaves these switched off; they come back before the
        // diagram is restored.
        HM_Restore<int32_t> recordUndo(doc.m_bRecordUndo);
        HM_Restore<int32_t> autoRoute(doc.m_bAutoRoute);
        try {
            if (compute && !compute()) {
                if (reason)
                    reason->clear();
                return false;
            }
            // The diagram in its compact stored form: far less than the layout itself needs.
            before = doc.SaveToMemory();
            apply();
            if (kept)
                *kept = std::move(before);
            return true;
        } catch (const HM_LayoutTooLarge& e) {
            why = e.what();
        } catch (const std::bad_alloc&) {
            why = "not enough memory for this layout";
        }
    }
    if (!before.empty()) {
        try {
            doc.LoadFromMemory(before.data(), before.size());
        } catch (const std::exception&) {
            // What the layout left is still a consistent diagram; it is kept.
        }
        doc.SetModifiedFlag(modified);
    }
    if (reason)
        *reason = why;
    else
        HM_GetUserServices().MessageBox(why, MB_OK | MB_ICONWARNING, 0);
    return false;
}

bool CHarrisMatrixDoc::GenerateDrawingOrRestore(std::string* reason, std::vector<uint8_t>* before)
{
    return HM_RunLayoutOrRestore(*this, nullptr, [this] { GenerateDrawing(); }, reason, before);
}
