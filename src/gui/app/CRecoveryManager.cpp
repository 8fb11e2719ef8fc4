// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CRecoveryManager.h"

#include <QWidget>

#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
// Keeps copies of modified diagrams in a recovery store and offers the copies it finds there to
// the user. Start opens the store and creates the writer; after that each timer round runs
// CopyModified, which hands the bytes of changed documents to the writer under a slot number fixed
// per document. Saved and Forget withdraw a copy that is no longer needed. Documents belong to the
// host and are known here only by pointer, so Forget must be called before one is destroyed.
CRecoveryManager::Chooser& InjectedChooser()
{
    static CRecoveryManager::Chooser chooser;
    return chooser;
}
}  // namespace

CRecoveryManager::CRecoveryManager(Host host, QObject* parent) : QObject(parent), m_host(std::move(host))
{
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryManager::CopyModified);
}

CRecoveryManager::~CRecoveryManager() { Close(); }

// The chooser is shared by all managers in the process and replaces the dialog; setting an empty
// one brings the dialog back.
void CRecoveryManager::SetChooser(Chooser chooser) { InjectedChooser() = std::move(chooser); }

void CRecoveryManager::Start(int seconds)
{
    // A second call does nothing, even after a failed opening, because m_store stays set until
    // Close.
    if (m_store)
        return;
    m_store = std::make_unique<HM_RecoveryStore>(HM_RecoveryStore::DefaultFolder());
    std::string error;
    if (!m_store->Open(&error)) {
        // Editing goes on without copies; a missing data folder is no reason to stop.
        emit copyFailed(QtFromCp1252(Cp1252FromUtf8(error)));
        return;
    }
    m_writer = std::make_unique<HM_RecoveryWriter>(*m_store);
    // With zero or less no round starts by itself; 30 gives an interval of 30000 ms.
    if (seconds > 0) {
        m_timer.setInterval(seconds * 1000);
        m_timer.start();
    }
}

CRecoveryManager::Entry& CRecoveryManager::EntryOf(CHarrisMatrixDoc* doc)
{
    auto it = m_docs.find(doc);
    if (it == m_docs.end()) {
        it = m_docs.emplace(doc, Entry()).first;
        // Numbers only grow and Close does not reset them, so a forgotten document's slot is not
        // given to another one.
        it->second.slot = ++m_nNextSlot;
    }
    return it->second;
}

int CRecoveryManager::OfferRecovery(QWidget* parent)
{
    if (!IsActive())
        return 0;
    std::vector<HM_RecoveredDiagram> copies = m_store->ClaimOrphans();
    if (copies.empty())
        return 0;
    HM_RecoveryChoice choice;
    if (InjectedChooser()) {
        choice = InjectedChooser()(copies);
    } else {
        CRecoveryDialog dialog(copies, parent);
        dialog.exec();
        choice = dialog.GetChoice();
    }
    // A chooser may return fewer marks than there are copies; {true} for three copies becomes
    // {true, false, false}.
    choice.checked.resize(copies.size(), false);
    int opened = 0;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (!choice.checked[i] || choice.action == HM_RecoveryChoice::Later)
            continue;
        if (choice.action == HM_RecoveryChoice::Discard) {
            m_store->Discard(copies[i]);
            continue;
        }
        // The document should come back marked as modified, since CopyModified removes the copy of
        // an unmodified one.
        CHarrisMatrixDoc* doc = m_host.open(copies[i]);
        if (!doc)
            continue;  // the copy stays where it was, for another try
        ++opened;
        Entry& e = EntryOf(doc);
        // The copy on disk becomes this run's copy of the diagram; should the move fail, the
        // next round writes one.
        e.bOnDisk = m_store->Adopt(copies[i], e.slot);
        e.copied = doc->GetChangeCount();
    }
    m_store->ReleaseClaims();
    return opened;
}

void CRecoveryManager::CopyModified()
{
    if (!IsActive())
        return;
    for (CHarrisMatrixDoc* doc : m_host.documents()) {
        Entry& e = EntryOf(doc);
        if (!doc->IsModified()) {
            if (e.bOnDisk)
                m_writer->Remove(e.slot);
            e.bOnDisk = false;
            continue;
        }
        // Skips a document unchanged since its last copy: with copied at 12, a change count of 12
        // is skipped and 13 is written.
        if (e.bOnDisk && e.copied == doc->GetChangeCount())
            continue;
        HM_RecoveryInfo info;
        info.original = doc->GetPathName();
        info.title = doc->GetTitle();
        info.originalStamp = m_host.stampOf(doc);
        std::vector<uint8_t> bytes;
        try {
            // Passes the last copy's size plus an eighth: 8000 bytes give 9000, and a first copy
            // gives 0.
            bytes = doc->SaveToMemory(e.size + e.size / 8);
        } catch (const std::exception&) {
            continue;  // no memory for a copy now; the next round tries again
        }
        // The size must be read before the bytes are moved into the writer.
        e.size = bytes.size();
        m_writer->Write(e.slot, std::move(bytes), std::move(info));
        e.copied = doc->GetChangeCount();
        e.bOnDisk = true;
    }
    ReportWriteError();
}

void CRecoveryManager::Saved(CHarrisMatrixDoc* doc)
{
    auto it = m_docs.find(doc);
    if (it == m_docs.end() || !it->second.bOnDisk || !m_writer)
        return;
    m_writer->Remove(it->second.slot);
    it->second.bOnDisk = false;
}

void CRecoveryManager::Forget(CHarrisMatrixDoc* doc)
{
    // The copy has to go first, while the entry still holds its slot number.
    Saved(doc);
    m_docs.erase(doc);
}

void CRecoveryManager::Flush()
{
    if (m_writer)
        m_writer->Flush();
    ReportWriteError();
}

void CRecoveryManager::Close()
{
    m_timer.stop();
    // The writer works on a reference to the store, so it must be gone before the store is closed
    // and freed.
    m_writer.reset();
    if (m_store)
        m_store->Close();
    m_store.reset();
    m_docs.clear();
}

void CRecoveryManager::ReportWriteError()
{
    if (!m_writer)
        return;
    const std::string error = m_writer->TakeError();
    // Drops an error that repeats the last one reported, so a lasting failure is not announced
    // every round: A, A, B, A is announced as A, B, A.
    if (error.empty() || error == m_strLastError)
        return;
    m_strLastError = error;
    emit copyFailed(QtFromCp1252(error));
}
