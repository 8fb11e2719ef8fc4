#include "printing/CPrintPageInfo.h"

#include "platform/Archive.h"

IMPLEMENT_SERIAL(CPrintPageInfo, CObject, 1)

CPrintPageInfo::CPrintPageInfo() {}

void CPrintPageInfo::Serialize(CArchive& ar)
{
    uint32_t* measures[] = {&m_nTopMargin,   &m_nBottomMargin, &m_nLeftMargin,
                            &m_nRightMargin, &m_nHeaderIndent, &m_nFooterIndent};
    if (ar.IsStoring()) {
        for (uint32_t* m : measures)
            ar.WriteDWord(*m);
        ar.WriteString(m_strHeader);
        ar.WriteString(m_strFooter);
        ar.Write(&m_headerFont, sizeof m_headerFont);
        ar.Write(&m_footerFont, sizeof m_footerFont);
        ar.WriteInt(m_nHeaderAlignment);
        ar.WriteInt(m_nFooterAlignment);
        ar.WriteInt(m_nLayoutAlignment);
    } else {
        for (uint32_t* m : measures)
            *m = ar.ReadDWord();
        m_strHeader = ar.ReadString();
        m_strFooter = ar.ReadString();
        m_headerFont.Clear();
        m_footerFont.Clear();
        ar.Read(&m_headerFont, sizeof m_headerFont);
        ar.Read(&m_footerFont, sizeof m_footerFont);
        m_nHeaderAlignment = ar.ReadInt();
        m_nFooterAlignment = ar.ReadInt();
        m_nLayoutAlignment = ar.ReadInt();
    }
}
