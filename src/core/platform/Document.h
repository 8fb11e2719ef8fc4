// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Document base of the document/view framework: title, path, modified flag and attached views.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Object.h"

class CDocument;

// A window that shows a document and reacts to its change hints.
class CViewBase {
public:
    virtual ~CViewBase() = default;
    virtual void OnUpdate(CViewBase* sender, long lHint, CObject* pHint) = 0;
    CDocument* m_pDocument = nullptr;
};

class CDocument : public CObject {
    DECLARE_DYNAMIC(CDocument)
public:
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(const std::string& title) { m_strTitle = title; }
    const std::filesystem::path& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::filesystem::path& path);

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true)
    {
        m_bModified = modified;
        if (modified)
            ++m_nChanges;
    }
    // Grows with every change marked: the recovery copy is written again only after one.
    uint64_t GetChangeCount() const { return m_nChanges; }

    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    const std::vector<CViewBase*>& GetViews() const { return m_views; }
    // Tells every attached view but the sender about a change.
    void UpdateAllViews(CViewBase* sender, long lHint = 0, CObject* pHint = nullptr);

    virtual void DeleteContents() {}

private:
    std::string m_strTitle;
    std::filesystem::path m_strPathName;
    bool m_bModified = false;
    uint64_t m_nChanges = 0;
    std::vector<CViewBase*> m_views;
};
