// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

// Keeps at most one pending error in the document. Setting a new one frees the old, fetching lends
// out the pointer while the document stays its owner, and reporting shows the error and, if asked,
// frees it.
void CHarrisMatrixDoc::SetError(HM_Error* error)
{
    // Setting the error already held must not free it, or m_pError would dangle.
    if (error != m_pError)
        delete m_pError;
    m_pError = error;
    m_bErrorFetched = 0;
}

void CHarrisMatrixDoc::SetError(int32_t code, unsigned messageId, std::initializer_list<std::string> args)
{
    auto* error = new HM_Error(code, HM_FormatMessage(HM_LoadString(messageId), args));
    error->m_nHelpId = messageId;
    SetError(error);
}

std::pair<HM_Error*, bool> CHarrisMatrixDoc::FetchError()
{
    // Read before it is set: the first fetch after SetError yields false, later ones true.
    bool fetched = m_bErrorFetched != 0;
    m_bErrorFetched = 1;
    return {m_pError, fetched};
}

int CHarrisMatrixDoc::ReportError(bool discard)
{
    if (!m_pError)
        return 0;
    int result;
    if (m_pError->m_nCode == HM_ERR_CYCLE || m_pError->m_nCode == HM_ERR_PROBLEMS)
        result = HM_GetUserServices().ShowErrorDetails(*m_pError);
    else
        result = HM_GetUserServices().MessageBox(m_pError->m_strText, MB_OK | MB_ICONWARNING, m_pError->m_nHelpId);
    if (discard) {
        delete m_pError;
        m_pError = nullptr;
        m_bErrorFetched = 0;
    }
    return result;
}
