// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HarrisMatrixApp.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QPrinter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "app/AppSettings.h"
#include "app/CAboutDialog.h"
#include "app/CChildFrame.h"
#include "app/CFileChangeWatch.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CQtSettingsStore.h"
#include "app/CQtUserServices.h"
#include "app/CRecoveryManager.h"
#include "app/CommandIds.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "io/CSafeOutputFile.h"
#include "io/FileError.h"
#include "platform/Archive.h"
#include "platform/StringTable.h"
#include "settings/CDiagramPropertiesSetupSheet.h"
#include "render/QtPictureExport.h"
#include "printing/CPrintPageInfoSetupSheet.h"
#include "printing/CPrintSetupDialog.h"

namespace {
// Holds the application object: it starts and ends the program, owns the open diagrams and answers
// the commands that concern files, help and the program itself. Each diagram lives in an OpenDoc
// beside its command target; opening, saving and closing keep that list, the child frames, the
// file watch, the recovery copies and the recent files in step. File work goes through
// RunFileCommand, which turns a failure into one message and a false result. A diagram is dropped
// in OnFrameDestroyed, once no frame shows it, and `bClosing` keeps the user from being asked
// twice on the way there. Other parts add commands through RegisterCommand.
CHarrisMatrixApp* g_app = nullptr;

// What RegisterCommand stores for one id. `update` may be empty, and the command is then simply
// enabled; without a `handler` the id counts as not handled.
struct Registered {
    CHarrisMatrixApp::Handler handler;
    CHarrisMatrixApp::UpdateRule update;
};

// A local static is built on first use, so a command can be registered even while other global
// objects are still being constructed.
std::map<int, Registered>& Registry()
{
    static std::map<int, Registered> registry;
    return registry;
}

// Limits the list in memory as well as the stored keys, which run from File1 to File4.
constexpr int kRecentMax = 4;
const char* const kRecentSection = "Recent File List";

QString S(unsigned id) { return QtFromCp1252(HM_LoadString(id)); }

// A field of the document template's string: 3 is the file filter.
QString DocString(int index) { return S(IDR_HARRISTYPE).split('\n').value(index); }

// The document's commands: Close, Save, Save As, and the diagram settings and page setup once
// their dialogs are installed.
class CDocTarget : public CCmdTarget {
public:
    // The document is borrowed, not owned: OpenDoc keeps both together.
    explicit CDocTarget(CHarrisMatrixDoc* doc) : m_pDoc(doc) {}

    bool OnCommand(int id) override
    {
        CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
        switch (id) {
        case ID_FILE_CLOSE:
            app->CloseDocument(m_pDoc);
            return true;
        case ID_FILE_SAVE:
            // A diagram that was never saved has an empty path, and DoSave then asks for a name
            // just as Save As does.
            app->DoSave(m_pDoc, QString::fromStdString(m_pDoc->GetPathName().string()));
            return true;
        case ID_FILE_SAVE_AS:
            app->DoSaveAs(m_pDoc);
            return true;
        // Neither settings dialog changes the modified flag by itself.
        case ID_LAYOUT_SETTINGS:
            // Without an installed editor nothing opens, but the id still counts as handled and is
            // not offered further. OnUpdateCommand shows the entry disabled in that case.
            if (CDiagramProperties::HasEditor())
                m_pDoc->m_properties.EditSettings();
            return true;
        case ID_FILE_PAGE_SETUP:
            if (CPrintPageInfo::HasEditor())
                m_pDoc->m_pageInfo.Edit();
            return true;
        default:
            return false;
        }
    }

    bool OnUpdateCommand(int id, CCmdUI& ui) override
    {
        switch (id) {
        case ID_FILE_CLOSE:
        case ID_FILE_SAVE:
        case ID_FILE_SAVE_AS:
            ui.Enable();
            return true;
        case ID_LAYOUT_SETTINGS:
            ui.Enable(CDiagramProperties::HasEditor());
            return true;
        case ID_FILE_PAGE_SETUP:
            ui.Enable(CPrintPageInfo::HasEditor());
            return true;
        default:
            return false;
        }
    }

private:
    CHarrisMatrixDoc* m_pDoc;
};
}  // namespace

// One open diagram. `target` points into `doc` and is declared after it, so it is destroyed first.
struct CHarrisMatrixApp::OpenDoc {
    std::unique_ptr<CHarrisMatrixDoc> doc;
    std::unique_ptr<CDocTarget> target;
    // Set once the user has agreed to close it, so that its windows do not ask again.
    bool bClosing = false;
};

CHarrisMatrixApp::CHarrisMatrixApp(const QString& iniPath)
    : m_settings(iniPath.isEmpty() ? std::make_unique<CQtSettingsStore>() : std::make_unique<CQtSettingsStore>(iniPath)),
      m_services(std::make_unique<CQtUserServices>()),
      m_watch(std::make_unique<CFileChangeWatch>([this](CHarrisMatrixDoc* doc) { return ReloadDocument(doc); }))
{
    // The recovery manager reaches the documents only through these three functions. They capture
    // `this`, so they may run only while the application object lives.
    CRecoveryManager::Host host;
    host.documents = [this] { return Documents(); };
    host.stampOf = [this](const CHarrisMatrixDoc* doc) { return m_watch->StampOf(doc); };
    host.open = [this](const HM_RecoveredDiagram& copy) { return OpenRecovered(copy); };
    m_recovery = std::make_unique<CRecoveryManager>(std::move(host));
    g_app = this;
    // The global settings and services are plain pointers to members of this object; the
    // destructor takes them back.
    HM_SetSettingsStore(m_settings.get());
    HM_SetUserServices(m_services.get());
}

CHarrisMatrixApp::~CHarrisMatrixApp()
{
    // Every orderly end is a clean close: the copies go (the user was asked about the diagrams).
    m_recovery->Close();
    // The windows go before the documents they show.
    delete m_pMainFrame;
    m_docs.clear();
    // Cleared while the objects behind these pointers still exist, since the members are destroyed
    // only after this body.
    HM_SetUserServices(nullptr);
    HM_SetSettingsStore(nullptr);
    if (g_app == this)
        g_app = nullptr;
}

CHarrisMatrixApp* CHarrisMatrixApp::Instance() { return g_app; }

// Created when first needed and then kept, so what the print setup dialog changes holds for later
// callers too.
QPrinter& CHarrisMatrixApp::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// Returns false when the program cannot start: no main window, an unreadable file on the command
// line, or no new diagram. Settings are loaded before the main frame is created, and the file is
// opened before the frame is shown.
bool CHarrisMatrixApp::InitInstance(const QStringList& args)
{
    HM_AppContext& app = HM_GetApp();
    QColor window = QApplication::palette().color(QPalette::Base);
    HM_LoadAppSettings(app, HM_RGB(window.red(), window.green(), window.blue()));
    app.m_defaultProperties.LoadFromRegistry(HM_LoadString(IDS_SECTION_DIAGRAM));
    HM_InstallDiagramSettingsSheet();
    LoadRecentFiles();
    CPrintPageInfo::SetEditor(&CPrintPageInfoSetupSheet::EditPageInfo);

    m_pMainFrame = new CMainFrame();
    if (!m_pMainFrame->Create()) {
        delete m_pMainFrame;
        // Reset so that the destructor does not delete the frame a second time.
        m_pMainFrame = nullptr;
        return false;
    }
    m_services->SetWindows(m_pMainFrame, m_pMainFrame->GetStatusBar());
    HM_InstallQtRenderer();

    // Only the first argument is opened. If that fails, the start ends here, after RunFileCommand
    // has told the user why.
    if (!args.isEmpty() && !OpenDocumentFile(args.first()))
        return false;
    m_pMainFrame->ShowWithPlacement();

    // Connected before Start, so that no failed copy goes unreported. With the main frame as
    // context, the connection ends when the frame is destroyed.
    connect(m_recovery.get(), &CRecoveryManager::copyFailed, m_pMainFrame, [this](const QString& text) {
        m_pMainFrame->GetStatusBar()->SetMessageText(QString(text).replace('\n', ' '));
    });
    m_recovery->Start(app.m_nRecoverySeconds);
    // A start without a file shows the recovered diagrams in place of an empty one.
    const int recovered = m_recovery->OfferRecovery(m_pMainFrame);
    // OnFileNew runs only if there was neither a file nor a recovered diagram. Its document is
    // remembered, so that the first file opened later can replace it.
    if (args.isEmpty() && recovered == 0 && !(m_pStartDoc = OnFileNew()))
        return false;
    return true;
}

// The destructor closes the recovery copies as well, which covers an end that does not come
// through here.
int CHarrisMatrixApp::ExitInstance()
{
    m_recovery->Close();
    HM_AppContext& app = HM_GetApp();
    HM_SaveAppSettings(app);
    app.m_defaultProperties.SaveToRegistry(HM_LoadString(IDS_SECTION_DIAGRAM));
    SaveRecentFiles();
    // Comes last, so that it takes in everything the lines above have written.
    m_settings->Sync();
    return 0;
}

// ---- documents ----

CHarrisMatrixApp::OpenDoc* CHarrisMatrixApp::Find(const CHarrisMatrixDoc* doc) const
{
    // Compares addresses and looks at nothing behind `doc`, so a pointer whose document is gone
    // just yields null.
    for (const auto& d : m_docs)
        if (d->doc.get() == doc)
            return d.get();
    return nullptr;
}

// A list of its own, which stays intact if documents are opened or closed meanwhile; the pointers
// in it still belong to m_docs.
std::vector<CHarrisMatrixDoc*> CHarrisMatrixApp::Documents() const
{
    std::vector<CHarrisMatrixDoc*> docs;
    for (const auto& d : m_docs)
        docs.push_back(d->doc.get());
    return docs;
}

std::vector<CChildFrame*> CHarrisMatrixApp::FramesOf(const CHarrisMatrixDoc* doc) const
{
    // Before the main frame exists there are no child frames, so the list is empty.
    return m_pMainFrame ? m_pMainFrame->FramesOf(doc) : std::vector<CChildFrame*>();
}

CCmdTarget* CHarrisMatrixApp::DocumentTarget(CHarrisMatrixDoc* doc)
{
    OpenDoc* d = Find(doc);
    return d ? d->target.get() : nullptr;
}

CChildFrame* CHarrisMatrixApp::CreateFrame(CHarrisMatrixDoc* doc)
{
    return m_pMainFrame ? m_pMainFrame->CreateChildFrame(doc) : nullptr;
}

CHarrisMatrixDoc* CHarrisMatrixApp::OnFileNew()
{
    auto d = std::make_unique<OpenDoc>();
    d->doc = std::make_unique<CHarrisMatrixDoc>();
    d->target = std::make_unique<CDocTarget>(d->doc.get());
    // On failure the unfinished OpenDoc is freed on return; it was never in m_docs.
    if (!d->doc->OnNewDocument())
        return nullptr;
    // Imported diagrams may bring their own title.
    if (d->doc->GetTitle().empty())
        d->doc->SetTitle(HM_Format("Harris%d", ++m_nUntitled));
    // Taken before the move below, which leaves `d` empty.
    CHarrisMatrixDoc* doc = d->doc.get();
    // Registered before its window is created, so that Find already knows the document by then.
    m_docs.push_back(std::move(d));
    CreateFrame(doc);
    return doc;
}

// A failure without an exception still tells the user which file it was.
void CHarrisMatrixApp::ReportFailure(const std::filesystem::path& path, unsigned messageId)
{
    // The path is converted to Windows-1252 for the message and cut to its first 259 bytes.
    HM_GetUserServices().MessageBox(HM_FormatMessage(messageId, {Cp1252FromUtf8(path.string()).substr(0, 259)}),
                                    MB_OK | MB_ICONWARNING, messageId);
}

// Opens or saves under the wait cursor; a failure, returned or thrown, is reported once.
bool CHarrisMatrixApp::RunFileCommand(const std::filesystem::path& path, bool saving, unsigned failedId,
                                      const std::function<bool()>& command)
{
    CWaitCursor wait;
    try {
        // False from `command` leads to ReportFailure, an exception to ReportFileError, so callers
        // only test the result and show nothing themselves.
        if (command())
            return true;
        ReportFailure(path, failedId);
    } catch (const std::exception& e) {
        ReportFileError(path, e, saving, failedId);
    }
    return false;
}

namespace {
// A document just read from or written to a file takes its name and is unmodified.
void TakeFileName(CHarrisMatrixDoc& doc, const std::filesystem::path& path)
{
    // Called only after the read or write has succeeded; after a failed save the document keeps
    // its old name and stays modified.
    doc.SetPathName(path);
    doc.SetTitle(Cp1252FromUtf8(path.filename().string()));
    doc.SetModifiedFlag(false);
}
}  // namespace

CHarrisMatrixDoc* CHarrisMatrixApp::OpenDocumentFile(const QString& qpath)
{
    QFileInfo info(qpath);
    std::filesystem::path path(info.absoluteFilePath().toStdString());
    // Compares the files themselves, not the spelling of their paths, so a link to an open file is
    // recognised too. With `ec` a missing file counts as different instead of throwing.
    for (const auto& d : m_docs)
        if (std::error_code ec; !d->doc->GetPathName().empty() && std::filesystem::equivalent(d->doc->GetPathName(), path, ec)) {
            if (m_pMainFrame)
                m_pMainFrame->ActivateDocument(d->doc.get());
            // The open diagram is returned as it is, with its unsaved changes; the file is not
            // read again.
            return d->doc.get();
        }

    auto d = std::make_unique<OpenDoc>();
    d->doc = std::make_unique<CHarrisMatrixDoc>();
    d->target = std::make_unique<CDocTarget>(d->doc.get());
    // A failed load leaves no trace: the document is not yet registered, watched or among the
    // recent files.
    if (!RunFileCommand(path, false, IDS_OPEN_FAILED, [&] { return d->doc->OnOpenDocument(path); }))
        return nullptr;
    TakeFileName(*d->doc, path);
    CHarrisMatrixDoc* doc = d->doc.get();
    m_watch->Track(doc);
    m_docs.push_back(std::move(d));
    AddToRecentFileList(info.absoluteFilePath());
    CreateFrame(doc);
    // Left until the new diagram has its frame, so that the window is not empty in between.
    CloseUntouchedStartDiagram();
    return doc;
}

void CHarrisMatrixApp::CloseUntouchedStartDiagram()
{
    CHarrisMatrixDoc* start = m_pStartDoc;
    // Cleared whatever the outcome, so only the first file opened can replace the start diagram.
    // If it is in use by then, it stays for good.
    m_pStartDoc = nullptr;
    if (!start || !Find(start) || Find(start)->bClosing)
        return;
    // The undo and redo lists count as well: a stratum added and then undone leaves the diagram
    // empty, but with something to redo, so it stays open.
    if (!start->IsModified() && start->GetPathName().empty() && start->m_nodeList.IsEmpty() &&
        start->m_undoList.IsEmpty() && start->m_redoList.IsEmpty())
        CloseDocument(start);
}

bool CHarrisMatrixApp::DoSaveAs(CHarrisMatrixDoc* doc) { return DoSave(doc, QString()); }

// An empty `given` asks for the file name. Returns true only once the file is written; a cancelled
// dialog and a failed write both give false.
bool CHarrisMatrixApp::DoSave(CHarrisMatrixDoc* doc, const QString& given)
{
    QString target = given;
    if (target.isEmpty()) {
        // An untitled Harris1 is offered as Harris1.hm in the folder of the latest recent file; a
        // diagram with a path is offered that path.
        QString suggestion = QtFromCp1252(doc->GetTitle());
        if (!doc->GetPathName().empty())
            suggestion = QString::fromStdString(doc->GetPathName().string());
        else if (!suggestion.endsWith(".hm", Qt::CaseInsensitive))
            suggestion += ".hm";
        if (doc->GetPathName().empty() && !LastFolder().isEmpty())
            suggestion = QDir(LastFolder()).filePath(suggestion);
        target = QFileDialog::getSaveFileName(m_pMainFrame, QString(), suggestion,
                                              DocString(3) + ";;" + S(IDS_ALL_FILES));
        if (target.isEmpty())
            return false;
        // Only a name without any suffix gets one: "site" becomes "site.hm", while "site.old"
        // stays as typed.
        if (QFileInfo(target).suffix().isEmpty())
            target += ".hm";
    }
    std::filesystem::path path(QFileInfo(target).absoluteFilePath().toStdString());
    // Asked before anything is written. SaveAs starts over with an empty name, so the newly chosen
    // file goes through the same check.
    switch (m_watch->ConfirmSave(doc, path)) {
    case CFileChangeWatch::SaveAnswer::Overwrite:
        break;
    case CFileChangeWatch::SaveAnswer::SaveAs:
        return DoSaveAs(doc);
    case CFileChangeWatch::SaveAnswer::Cancel:
        return false;
    }
    if (!RunFileCommand(path, true, IDS_SAVE_FAILED, [&] { return doc->OnSaveDocument(path); }))
        return false;
    TakeFileName(*doc, path);
    m_watch->Track(doc);
    // Only now may the recovery copy go; after a failed save it is still needed.
    m_recovery->Saved(doc);
    AddToRecentFileList(QFileInfo(target).absoluteFilePath());
    if (m_pMainFrame)
        m_pMainFrame->UpdateTitles();
    return true;
}

// Replaces the contents within the same document object, so its frames and views stay. Returns
// false with the diagram unchanged if the file cannot be read.
bool CHarrisMatrixApp::ReloadDocument(CHarrisMatrixDoc* doc)
{
    const std::filesystem::path path = doc->GetPathName();
    // The stamp before reading: a change made while reading is noticed again.
    const HM_FileStamp stamp = HM_FileStamp::Of(path);
    std::vector<uint8_t> bytes;
    // Read into a scratch diagram first, so that a damaged file leaves this one as it was.
    if (!RunFileCommand(path, false, IDS_OPEN_FAILED, [&] {
            bytes = HM_ReadFile(path);
            CHarrisMatrixDoc check;
            check.LoadFromMemory(bytes.data(), bytes.size());
            return true;
        }))
        return false;
    // Loads the very bytes that the scratch diagram has just accepted, not the file again, which
    // could have changed in between.
    doc->LoadFromMemory(bytes.data(), bytes.size());
    doc->SetModifiedFlag(false);
    m_watch->Track(doc, stamp);
    m_recovery->Saved(doc);
    // Nothing the views pointed at is left: the selection goes with the old objects.
    HM_Hint hint(HINT_GRID_RESIZED | HINT_REDRAW | HINT_SELECT_STRATUM | HINT_SELECT_RELATION, doc->m_nPositions,
                 doc->m_nLevels);
    doc->UpdateAllViews(nullptr, 0, &hint);
    return true;
}

// Reads from the copy but takes the path and title of the original, so Save writes to the original
// file. The copy itself is not put among the recent files.
CHarrisMatrixDoc* CHarrisMatrixApp::OpenRecovered(const HM_RecoveredDiagram& copy)
{
    auto d = std::make_unique<OpenDoc>();
    d->doc = std::make_unique<CHarrisMatrixDoc>();
    d->target = std::make_unique<CDocTarget>(d->doc.get());
    if (!RunFileCommand(copy.file, false, IDS_RECOVERY_OPEN_FAILED, [&] { return d->doc->OnOpenDocument(copy.file); }))
        return nullptr;
    CHarrisMatrixDoc* doc = d->doc.get();
    doc->SetPathName(copy.info.original);
    doc->SetTitle(copy.info.title);
    // The recovered changes are not in the original file yet, so closing has to ask about them.
    doc->SetModifiedFlag(true);
    // The original as this program last saw it: a save asks if it changed since.
    if (!copy.info.original.empty())
        m_watch->Track(doc, copy.info.originalStamp);
    // New diagrams are numbered on past a recovered untitled one.
    int number = 0;
    char rest = 0;
    // The `%c` catches anything after the number: "Harris7" yields one field and raises the
    // counter to at least 7, so the next is Harris8 or later; "Harris7b" yields two and is
    // ignored.
    if (copy.info.original.empty() && std::sscanf(copy.info.title.c_str(), "Harris%d%c", &number, &rest) == 1)
        m_nUntitled = std::max(m_nUntitled, number);
    m_docs.push_back(std::move(d));
    CreateFrame(doc);
    return doc;
}

// True means the document may go: it was unmodified, was saved, or the user declined to save it.
bool CHarrisMatrixApp::SaveModified(CHarrisMatrixDoc* doc)
{
    if (!doc->IsModified())
        return true;
    std::string name = doc->GetPathName().empty() ? doc->GetTitle() : Cp1252FromUtf8(doc->GetPathName().string());
    int answer = HM_GetUserServices().MessageBox(HM_FormatMessage(IDS_ASK_TO_SAVE, {name}),
                                                 MB_YESNOCANCEL | MB_ICONWARNING, IDS_ASK_TO_SAVE);
    if (answer == IDCANCEL)
        return false;
    // Answering Yes and then cancelling the file dialog, or a failed write, gives false and keeps
    // the document open.
    if (answer == IDYES)
        return DoSave(doc, QString::fromStdString(doc->GetPathName().string()));
    return true;
}

bool CHarrisMatrixApp::CloseDocument(CHarrisMatrixDoc* doc)
{
    OpenDoc* d = Find(doc);
    // A document already closing counts as success, an unknown one as failure.
    if (!d || d->bClosing)
        return d != nullptr;
    if (!SaveModified(doc))
        return false;
    // Set before the frames are closed, so that CanCloseFrame lets them go without asking again.
    d->bClosing = true;
    std::vector<CChildFrame*> frames = FramesOf(doc);
    // Without a frame, no closing window would remove the document, so it is dropped directly.
    if (frames.empty()) {
        OnFrameDestroyed(doc);
        return true;
    }
    // Runs over a list made beforehand. The document goes with its last frame, so neither `d` nor
    // `doc` may be used after this loop.
    for (CChildFrame* frame : frames)
        m_pMainFrame->CloseChildFrame(frame);
    return true;
}

// Asks about all documents first and marks them only when none was refused: a Cancel at the third
// leaves all of them open and unmarked, though the first two may have been saved.
bool CHarrisMatrixApp::SaveAllModified()
{
    for (const auto& d : m_docs)
        if (!d->bClosing && !SaveModified(d->doc.get()))
            return false;
    for (const auto& d : m_docs)
        d->bClosing = true;
    return true;
}

bool CHarrisMatrixApp::CanCloseFrame(CChildFrame* frame)
{
    OpenDoc* d = Find(frame->GetDocument());
    if (!d || d->bClosing)
        return true;
    // While another window shows the document, closing this one loses nothing, so there is no
    // question.
    if (FramesOf(d->doc.get()).size() > 1)
        return true;
    if (!SaveModified(d->doc.get()))
        return false;
    d->bClosing = true;
    return true;
}

// Does nothing while another frame still shows the document; with the last one gone, it is removed
// and destroyed.
void CHarrisMatrixApp::OnFrameDestroyed(CHarrisMatrixDoc* doc)
{
    if (!FramesOf(doc).empty())
        return;
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& d) { return d->doc.get() == doc; });
    if (it == m_docs.end())
        return;
    // The watch and the recovery manager are told while the pointer is still valid, before the
    // erase destroys the document.
    m_watch->Forget(doc);
    m_recovery->Forget(doc);
    if (doc == m_pStartDoc)
        m_pStartDoc = nullptr;
    m_docs.erase(it);
}

void CHarrisMatrixApp::UpdateAllDiagrams(HM_Hint* hint)
{
    for (const auto& d : m_docs)
        d->doc->UpdateAllViews(nullptr, 0, hint);
}

// ---- recent files ----

void CHarrisMatrixApp::LoadRecentFiles()
{
    m_recent.clear();
    // Empty entries are skipped and later ones move up: if only File2 is set, it becomes the first
    // of the list.
    for (int i = 1; i <= kRecentMax; ++i) {
        std::string file = HM_GetSettingsStore().GetProfileString(kRecentSection, HM_Format("File%d", i), "");
        if (!file.empty())
            m_recent << QtFromCp1252(file);
    }
}

void CHarrisMatrixApp::SaveRecentFiles()
{
    for (int i = 1; i <= kRecentMax; ++i) {
        // Unused places are written as empty strings, so that entries of an earlier, longer list
        // do not come back.
        std::string file = i <= m_recent.size() ? Cp1252FromQt(m_recent[i - 1]) : std::string();
        HM_GetSettingsStore().WriteProfileString(kRecentSection, HM_Format("File%d", i), file);
    }
}

void CHarrisMatrixApp::AddToRecentFileList(const QString& path)
{
    // Removed first, so that a known file moves to the front instead of appearing twice: adding c
    // to a, b, c, d gives c, a, b, d, and adding e then drops d.
    m_recent.removeAll(path);
    m_recent.prepend(path);
    while (m_recent.size() > kRecentMax)
        m_recent.removeLast();
}

// The folder of the latest file, or empty when the list is.
QString CHarrisMatrixApp::LastFolder() const
{
    return m_recent.isEmpty() ? QString() : QFileInfo(m_recent.front()).absolutePath();
}

// ---- commands ----

void CHarrisMatrixApp::RegisterCommand(int id, Handler handler, UpdateRule update)
{
    // Registering an id again replaces its earlier handler and rule.
    Registry()[id] = Registered{std::move(handler), std::move(update)};
}

bool CHarrisMatrixApp::OnCommand(int id)
{
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        int index = id - ID_FILE_MRU_FILE1;
        if (index < m_recent.size()) {
            // A copy, because opening the file reorders the list. A file that could not be opened
            // is taken off it.
            QString path = m_recent[index];
            if (!OpenDocumentFile(path))
                m_recent.removeAll(path);
        }
        return true;
    }
    // These ids are decided before the registry is looked at, so a handler registered for one of
    // them would not be called.
    switch (id) {
    case ID_FILE_NEW:
        OnFileNew();
        return true;
    case ID_FILE_OPEN: {
        QString path = QFileDialog::getOpenFileName(m_pMainFrame, QString(), LastFolder(),
                                                    DocString(3) + ";;" + S(IDS_ALL_FILES));
        if (!path.isEmpty())
            OpenDocumentFile(path);
        return true;
    }
    case ID_FILE_PRINT_SETUP: {
        CPrintSetupDialog dialog(Printer(), m_pMainFrame);
        dialog.exec();
        return true;
    }
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_FILE_IMPORT:
        OnImport();
        return true;
    case ID_FILE_EXPORT:
        OnExport();
        return true;
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_HELP:
        ShowHelp("topics");
        return true;
    case ID_HELP_USING:
        ShowHelp("using");
        return true;
    case ID_CONTEXT_HELP:
        QWhatsThis::enterWhatsThisMode();
        return true;
    default:
        break;
    }
    auto it = Registry().find(id);
    if (it == Registry().end() || !it->second.handler)
        return false;
    it->second.handler();
    return true;
}

bool CHarrisMatrixApp::OnUpdateCommand(int id, CCmdUI& ui)
{
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
        // The same bound as in OnCommand: with two recent files the first two ids are enabled and
        // the rest disabled.
        ui.Enable(id - ID_FILE_MRU_FILE1 < m_recent.size());
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
    case ID_FILE_IMPORT:
    case ID_APP_ABOUT:
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_HELP:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
        ui.Enable();
        return true;
    case ID_FILE_EXPORT:
        ui.Enable(m_pMainFrame && m_pMainFrame->GetActiveDocument());
        return true;
    default:
        break;
    }
    auto it = Registry().find(id);
    // The same test as in OnCommand, so that a command is reported as available here exactly when
    // a handler would run.
    if (it == Registry().end() || !it->second.handler)
        return false;
    // Enabled first, so the rule only has to speak up to disable the command, check it or change
    // its text.
    ui.Enable();
    if (it->second.update)
        it->second.update(ui);
    return true;
}

// The help pages, in one window that later requests reuse.
void CHarrisMatrixApp::ShowHelp(const QString& anchor)
{
    // Later requests find the window and only scroll it. As a child of the main frame it is
    // destroyed with it.
    if (!m_pHelp) {
        m_pHelp = new QTextBrowser(m_pMainFrame);
        m_pHelp->setWindowFlag(Qt::Window);
        m_pHelp->setObjectName("help");
        m_pHelp->setWindowTitle(S(IDS_APP_NAME) + " Help");
        m_pHelp->setSource(QUrl("qrc:/help/index.html"));
        m_pHelp->resize(560, 480);
    }
    m_pHelp->scrollToAnchor(anchor);
    m_pHelp->show();
    m_pHelp->raise();
    m_pHelp->activateWindow();
}

void CHarrisMatrixApp::OnAppAbout()
{
    // Lives on the stack, since exec returns only when the dialog is closed.
    CAboutDialog dialog(m_pMainFrame);
    dialog.exec();
}
