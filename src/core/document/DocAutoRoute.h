// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Restore.h"

// Sets per-edit routing for a scope and puts the former setting back on leaving it.
class HM_AutoRouteScope {
public:
    HM_AutoRouteScope(CHarrisMatrixDoc* doc, int32_t on) : m_pDoc(doc), m_bSaved(doc->m_bAutoRoute)
    {
        doc->m_bAutoRoute = on;
    }
    ~HM_AutoRouteScope() { m_pDoc->m_bAutoRoute = m_bSaved; }
    HM_AutoRouteScope(const HM_AutoRouteScope&) = delete;
    HM_AutoRouteScope& operator=(const HM_AutoRouteScope&) = delete;

private:
    CHarrisMatrixDoc* m_pDoc;
    int32_t m_bSaved;
};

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
