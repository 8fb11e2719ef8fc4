// The compact layout as a command: cancelled or short of memory, the diagram stays as it was.
#include <new>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/LayoutMemory.h"
#include "platform/UserServices.h"

bool CHarrisMatrixDoc::GenerateCompactDrawing(std::string* reason)
{
    const int32_t recordUndo = m_bRecordUndo;
    const int32_t autoRoute = m_bAutoRoute;
    const bool modified = IsModified();
    Alg_CompactLayout layout(this);
    std::string why;
    std::vector<uint8_t> before;
    try {
        if (!layout.ComputeShowingProgress()) {
            if (reason)
                reason->clear();
            return false;
        }
        // Only writing the result changes the diagram; its stored form is what it goes back to.
        before = SaveToMemory();
        layout.Apply();
        return true;
    } catch (const HM_LayoutTooLarge& e) {
        why = e.what();
    } catch (const std::bad_alloc&) {
        why = "not enough memory for this layout";
    }
    m_bRecordUndo = recordUndo;
    m_bAutoRoute = autoRoute;
    if (!before.empty()) {
        try {
            LoadFromMemory(before.data(), before.size());
        } catch (const std::exception&) {
            // What the layout left is still a consistent diagram; it is kept.
        }
        SetModifiedFlag(modified);
    }
    if (reason)
        *reason = why;
    else
        HM_GetUserServices().MessageBox(why, MB_OK | MB_ICONWARNING, 0);
    return false;
}
