#pragma once
#include <cstdint>
#include <string>

#include "platform/LogFont.h"
#include "platform/Object.h"

// How one diagram is laid out on printed pages. Lengths are measurements: unit code in the top
// byte (1 inches, 2 millimetres, 3 centimetres), twips below.
class CPrintPageInfo : public CObject {
    DECLARE_SERIAL(CPrintPageInfo)
public:
    // Reads the "Page Setup" section of the settings store.
    CPrintPageInfo();
    void Serialize(CArchive& ar) override;

    uint32_t m_nTopMargin = 0;
    uint32_t m_nBottomMargin = 0;
    uint32_t m_nLeftMargin = 0;
    uint32_t m_nRightMargin = 0;
    uint32_t m_nHeaderIndent = 0;
    uint32_t m_nFooterIndent = 0;
    std::string m_strHeader;
    std::string m_strFooter;
    HM_LogFont m_headerFont;
    HM_LogFont m_footerFont;
    int32_t m_nHeaderAlignment = 1;
    int32_t m_nFooterAlignment = 1;
    int32_t m_nLayoutAlignment = 0;
};
