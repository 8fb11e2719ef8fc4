// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The state of one print job or preview: the pages it covers, the page being printed, the area
// drawn on it and the page layout that prints the header and footer.
#include <cstdint>

#include "platform/DrawingContext.h"

class CDocument;

struct CPrintInfo {
    // A print job counts its pages in 16 bits.
    static constexpr uint32_t kMaxPageLimit = 0xFFFF;

    uint32_t m_nCurPage = 0;
    // The last page of the job, which is also the number of pages.
    uint32_t m_nNumPages = 0;
    // Printing without the print dialog, or showing the preview.
    bool m_bDirect = false;
    bool m_bPreview = false;
    // The area drawn on the current page, in the printer context's logical units.
    HM_Rect m_rectDraw;
    // Set by the page layout while the job runs (the layout that prints the header and footer).
    void* m_lpUserData = nullptr;
    // The diagram being printed: its title fills the file-name code.
    const CDocument* m_pDocument = nullptr;
    // The resolution of the screen the diagram is seen on: lines on paper are as wide as there.
    int m_nScreenDpi = 96;

    void SetMaxPage(uint32_t page) { m_nNumPages = page; }
    uint32_t GetMaxPage() const { return m_nNumPages; }
};
