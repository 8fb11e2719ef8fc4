// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CFileChangeWatch.h"

#include "app/CommandIds.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
std::string Shown(const std::filesystem::path& path) { return Cp1252FromUtf8(path.string()).substr(0, 259); }
}  // namespace

CFileChangeWatch::CFileChangeWatch(std::function<bool(CHarrisMatrixDoc*)> reload, QObject* parent)
    : QObject(parent), m_reload(std::move(reload))
{
    // A program writing a file may do so in several steps: look once it has been quiet a moment.
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, &CFileChangeWatch::CheckNow);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString&) { m_settle.start(); });
    // A file replaced through a rename is a new file: its folder tells when it appears.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) { m_settle.start(); });
}

void CFileChangeWatch::Watch(const std::filesystem::path& path)
{
    const QString file = QString::fromStdString(path.string());
    const QString folder = QString::fromStdString(path.parent_path().string());
    if (!m_watcher.files().contains(file) && std::filesystem::exists(path))
        m_watcher.addPath(file);
    if (!folder.isEmpty() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
}

void CFileChangeWatch::Track(CHarrisMatrixDoc* doc) { Track(doc, HM_FileStamp::Of(doc->GetPathName())); }

void CFileChangeWatch::Track(CHarrisMatrixDoc* doc, const HM_FileStamp& stamp)
{
    if (doc->GetPathName().empty()) {
        Forget(doc);
        return;
    }
    Entry& e = m_entries[doc];
    e.path = doc->GetPathName();
    e.stamp = stamp;
    e.declined = HM_FileStamp();
    // A save through a rename made a new file: the watch of the old one is of no use.
    m_watcher.removePath(QString::fromStdString(e.path.string()));
    Watch(e.path);
}

void CFileChangeWatch::Forget(CHarrisMatrixDoc* doc)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end())
        return;
    const std::filesystem::path path = it->second.path;
    m_entries.erase(it);
    for (const auto& [other, e] : m_entries)
        if (e.path == path)
            return;
    m_watcher.removePath(QString::fromStdString(path.string()));
}

HM_FileStamp CFileChangeWatch::StampOf(const CHarrisMatrixDoc* doc) const
{
    auto it = m_entries.find(const_cast<CHarrisMatrixDoc*>(doc));
    return it == m_entries.end() ? HM_FileStamp() : it->second.stamp;
}

CFileChangeWatch::SaveAnswer CFileChangeWatch::ConfirmSave(CHarrisMatrixDoc* doc, const std::filesystem::path& path)
{
    auto it = m_entries.find(doc);
    if (it == m_entries.end())
        return SaveAnswer::Overwrite;
    std::error_code ec;
    if (!(it->second.path == path || std::filesystem::equivalent(it->second.path, path, ec)))
        return SaveAnswer::Overwrite;
    const HM_FileStamp now = HM_FileStamp::Of(path);
    // A file that is gone has nothing to lose.
    if (!now.bExists || now == it->second.stamp)
        return SaveAnswer::Overwrite;
    const std::vector<std::string> buttons = {HM_LoadString(IDS_OVERWRITE), HM_LoadString(IDS_SAVE_AS_INSTEAD),
                                              HM_LoadString(IDS_CANCEL_SAVE)};
    const int answer = HM_GetUserServices().AskChoice(HM_FormatMessage(IDS_CHANGED_ON_DISK, {Shown(path)}), buttons,
                                                      IDS_CHANGED_ON_DISK);
    if (answer == 0)
        return SaveAnswer::Overwrite;
    return answer == 1 ? SaveAnswer::SaveAs : SaveAnswer::Cancel;
}

void CFileChangeWatch::CheckNow()
{
    if (m_bAsking)
        return;
    m_bAsking = true;
    // The list may change while a question is open or a reload runs: walk a copy.
    std::vector<CHarrisMatrixDoc*> docs;
    for (const auto& [doc, e] : m_entries)
        docs.push_back(doc);
    for (CHarrisMatrixDoc* doc : docs) {
        auto it = m_entries.find(doc);
        if (it == m_entries.end())
            continue;
        Watch(it->second.path);  // a file replaced through a rename left the watch list
        const HM_FileStamp now = HM_FileStamp::Of(it->second.path);
        if (!now.bExists || now == it->second.stamp || now == it->second.declined)
            continue;
        // With unsaved changes here there is nothing to reload into: the save asks instead.
        if (doc->IsModified())
            continue;
        const int answer = HM_GetUserServices().MessageBox(
            HM_FormatMessage(IDS_RELOAD_CHANGED, {Shown(it->second.path)}), MB_YESNO | MB_ICONQUESTION,
            IDS_RELOAD_CHANGED);
        it = m_entries.find(doc);
        if (it == m_entries.end())
            continue;
        if (answer != IDYES || !m_reload(doc))
            it->second.declined = now;
    }
    m_bAsking = false;
}
