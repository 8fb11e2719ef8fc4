// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's side of the recovery copies: a timer that, every interval, serializes
// each diagram changed since its last copy (here, in memory, which is fast) and hands it to the
// writer thread; the offer of the diagrams of a run that did not close, at start-up; and the
// removal of a diagram's copy once it is saved or closed, and of all of them at a clean close.
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "app/HM_RecoveryStore.h"
#include "app/HM_RecoveryWriter.h"
#include "dialogs/CRecoveryDialog.h"

class CHarrisMatrixDoc;

class CRecoveryManager : public QObject {
    Q_OBJECT
public:
    // What it needs of the application.
    struct Host {
        // The open documents.
        std::function<std::vector<CHarrisMatrixDoc*>()> documents;
        // What a document's file looked like when last read or written.
        std::function<HM_FileStamp(const CHarrisMatrixDoc*)> stampOf;
        // Opens a recovered copy as a document (titled and named as its original, modified);
        // null when it could not be read (the user was told).
        std::function<CHarrisMatrixDoc*(const HM_RecoveredDiagram&)> open;
    };
    explicit CRecoveryManager(Host host, QObject* parent = nullptr);
    ~CRecoveryManager() override;  // a clean close

    // Opens the store in the user's data folder; copies are made every `seconds` (0: never).
    void Start(int seconds);
    bool IsActive() const { return m_store && m_store->IsOpen(); }
    HM_RecoveryStore* Store() const { return m_store.get(); }

    // Offers the copies of runs that did not close; returns how many diagrams it opened.
    int OfferRecovery(QWidget* parent);
    // Answers the offer in place of the dialog (tests); null restores the dialog.
    using Chooser = std::function<HM_RecoveryChoice(const std::vector<HM_RecoveredDiagram>&)>;
    static void SetChooser(Chooser chooser);

    // One round of copies, as the timer makes it.
    void CopyModified();
    // The document was saved (its copy is no longer needed) or closed.
    void Saved(CHarrisMatrixDoc* doc);
    void Forget(CHarrisMatrixDoc* doc);
    // Waits until every copy handed over is on disk.
    void Flush();
    // A clean close: this run's copies go.
    void Close();

signals:
    // A copy could not be written (Windows-1252 text with the cause); told once per cause.
    void copyFailed(const QString& text);

private:
    struct Entry {
        int slot = 0;
        uint64_t copied = 0;  // the change count of the copy on disk
        std::size_t size = 0;  // of the last copy: the next one is about as large
        bool bOnDisk = false;
    };
    Entry& EntryOf(CHarrisMatrixDoc* doc);
    void ReportWriteError();

    Host m_host;
    std::unique_ptr<HM_RecoveryStore> m_store;
    std::unique_ptr<HM_RecoveryWriter> m_writer;  // ends before the store
    QTimer m_timer;
    std::map<CHarrisMatrixDoc*, Entry> m_docs;
    int m_nNextSlot = 0;
    std::string m_strLastError;
};
