// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One edit as one undo step. The step begins with the object; Commit marks the diagram modified
// and keeps it, Abort rolls back what the edit did so far. A step still open when the object goes
// (an early return, an exception) is rolled back, so no edit can leave a transaction open.
#include "document/CHarrisMatrixDoc.h"

class HM_Transaction {
public:
    HM_Transaction(CHarrisMatrixDoc* doc, unsigned nameId) : m_pDoc(doc) { doc->BeginTransaction(nameId); }
    HM_Transaction(CHarrisMatrixDoc* doc, const std::string& name) : m_pDoc(doc) { doc->BeginTransaction(name); }
    ~HM_Transaction()
    {
        if (m_bOpen)
            m_pDoc->AbortTransaction();
    }
    HM_Transaction(const HM_Transaction&) = delete;
    HM_Transaction& operator=(const HM_Transaction&) = delete;

    bool Commit()
    {
        if (m_bOpen) {
            m_bOpen = false;
            m_pDoc->SetModifiedFlag(true);
            m_pDoc->CommitTransaction();
        }
        return true;
    }
    bool Abort()
    {
        if (m_bOpen) {
            m_bOpen = false;
            m_pDoc->AbortTransaction();
        }
        return false;
    }
    // Commits when the edit succeeded, rolls it back otherwise; returns `ok`.
    bool End(bool ok) { return ok ? Commit() : Abort(); }

private:
    CHarrisMatrixDoc* m_pDoc;
    bool m_bOpen = true;
};
