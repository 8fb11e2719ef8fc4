#pragma once
// The state of one print job that the page layout reads: the page being printed and how many
// there are.
#include <cstdint>

struct CPrintInfo {
    uint32_t m_nCurPage = 0;
    uint32_t m_nNumPages = 0;
};
