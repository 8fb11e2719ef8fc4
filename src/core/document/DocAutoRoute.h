#pragma once
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Restore.h"

// Switches per-edit routing off for an operation that changes many segments; the operation
// restores it (explicitly before it updates the levels it spanned, or on leaving the scope).
class HM_AutoRouteOff : public HM_Restore<int32_t> {
public:
    explicit HM_AutoRouteOff(CHarrisMatrixDoc* doc) : HM_Restore(doc->m_bAutoRoute, 0) {}
    bool WasOn() const { return Saved() != 0; }
};

// Detaches the undo recorder for work that cannot be undone (an import, a layout).
class HM_UndoRecordingOff : public HM_Restore<int32_t> {
public:
    explicit HM_UndoRecordingOff(CHarrisMatrixDoc* doc) : HM_Restore(doc->m_bRecordUndo, 0) {}
};
