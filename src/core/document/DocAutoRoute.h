#pragma once
#include "document/CHarrisMatrixDoc.h"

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
class HM_AutoRouteOff {
public:
    explicit HM_AutoRouteOff(CHarrisMatrixDoc* doc) : m_pDoc(doc), m_bSaved(doc->m_bAutoRoute)
    {
        doc->m_bAutoRoute = 0;
    }
    ~HM_AutoRouteOff() { Restore(); }
    HM_AutoRouteOff(const HM_AutoRouteOff&) = delete;
    HM_AutoRouteOff& operator=(const HM_AutoRouteOff&) = delete;
    void Restore() { m_pDoc->m_bAutoRoute = m_bSaved; }
    bool WasOn() const { return m_bSaved != 0; }

private:
    CHarrisMatrixDoc* m_pDoc;
    int32_t m_bSaved;
};
