// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

#include "platform/Object.h"

class CHarrisMatrixDoc;

// Base of the short-lived layout algorithms; each works on one document and is created on the
// stack by the document operation that runs it.
class Alg_Base : public CObject {
    DECLARE_DYNAMIC(Alg_Base)
public:
    explicit Alg_Base(CHarrisMatrixDoc* doc) : m_pDoc(doc) {}
    virtual void Run() = 0;
    // Remembers the processor clock.
    virtual void StartTimer();
    // Replaces the remembered reading by the elapsed ticks, unless either reading failed (-1).
    virtual void StopTimer();

    int32_t GetTicks() const { return m_nClock; }

protected:
    CHarrisMatrixDoc* m_pDoc;
    int32_t m_nClock = 0;
};
