// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/HM_Error.h"

#include "platform/StringTable.h"

IMPLEMENT_DYNAMIC(HM_Error, CObject)

HM_Error::HM_Error(int32_t code, const std::string& text) : m_nCode(code), m_strText(text) {}

HM_Error::HM_Error(int32_t code, unsigned stringId)
    : m_nCode(code), m_strText(HM_LoadString(stringId)), m_nHelpId(stringId)
{
}

HM_Error::~HM_Error()
{
    // The error owns these lists, null unless someone attached them; deleting m_pStrata frees only
    // the vector, not the strata it points to.
    delete m_pStrata;
    delete m_pLetters;
    delete m_pLines;
}
