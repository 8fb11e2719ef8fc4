// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of the open diagrams, watched for changes made by other programs. It remembers what
// each file looked like when the program last read or wrote it; before a save over the file it
// asks when the file is no longer so (Overwrite / Save As / Cancel), and when the file changes
// while its diagram has no unsaved changes it offers to read it again.
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>

#include "io/HM_FileStamp.h"

class CHarrisMatrixDoc;

class CFileChangeWatch : public QObject {
    Q_OBJECT
public:
    // `reload` reads the document again from its file; false when that failed (it said why).
    explicit CFileChangeWatch(std::function<bool(CHarrisMatrixDoc*)> reload, QObject* parent = nullptr);

    // The document was read from or written to its file just now.
    void Track(CHarrisMatrixDoc* doc);
    // The document's file as it was seen at some earlier time (a recovered diagram's original).
    void Track(CHarrisMatrixDoc* doc, const HM_FileStamp& stamp);
    void Forget(CHarrisMatrixDoc* doc);
    // What the document's file looked like when last read or written here (no file: bExists false).
    HM_FileStamp StampOf(const CHarrisMatrixDoc* doc) const;

    enum class SaveAnswer { Overwrite, SaveAs, Cancel };
    // Before saving the document over `path`: when that is the document's file and another
    // program changed it since, the user chooses; otherwise Overwrite.
    SaveAnswer ConfirmSave(CHarrisMatrixDoc* doc, const std::filesystem::path& path);

    // Looks at every watched file now and offers the reloads; the watcher calls it shortly after
    // a change settles.
    void CheckNow();

private:
    struct Entry {
        std::filesystem::path path;
        HM_FileStamp stamp;     // as read or written here
        HM_FileStamp declined;  // a change the user chose not to reload: not offered again
    };
    void Watch(const std::filesystem::path& path);

    std::function<bool(CHarrisMatrixDoc*)> m_reload;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    std::map<CHarrisMatrixDoc*, Entry> m_entries;
    bool m_bAsking = false;
};
