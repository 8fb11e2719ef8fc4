// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Document.h"

#include <algorithm>

#include "platform/Codepage.h"

IMPLEMENT_DYNAMIC(CDocument, CObject)

CDocument::~CDocument()
{
    for (CViewBase* v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::filesystem::path& path)
{
    m_strPathName = path;
    // Titles are held in the code page, as every text of a diagram; the name is UTF-8.
    m_strTitle = Cp1252FromUtf8(path.filename().string());
}

void CDocument::AddView(CViewBase* view)
{
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CViewBase* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    if (view->m_pDocument == this)
        view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CViewBase* sender, long lHint, CObject* pHint)
{
    // A view may detach itself while being updated: work on a copy.
    std::vector<CViewBase*> views = m_views;
    for (CViewBase* v : views)
        if (v != sender)
            v->OnUpdate(sender, lHint, pHint);
}
