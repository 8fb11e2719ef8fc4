// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: start-up and exit, the settings global to all diagrams (kept in
// HM_GetApp() where the documents and views read them), the open documents with their windows,
// the recent-file list and the application's commands.
#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/CommandTarget.h"
#include "document/HM_AppContext.h"

class QPrinter;
class QTextBrowser;
class QWidget;
class CChildFrame;
class CFileChangeWatch;
class CHarrisMatrixDoc;
class CMainFrame;
class CQtSettingsStore;
class CQtUserServices;
class CRecoveryManager;
class HM_Hint;
struct HM_RecoveredDiagram;

class CHarrisMatrixApp : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    // `iniPath` selects a settings file other than the user's (tests).
    explicit CHarrisMatrixApp(const QString& iniPath = QString());
    ~CHarrisMatrixApp() override;
    static CHarrisMatrixApp* Instance();

    // Start-up with the command-line arguments after the program name; false ends the program.
    bool InitInstance(const QStringList& args);
    // Writes the settings back; returns the exit code.
    int ExitInstance();

    HM_AppContext& App() { return HM_GetApp(); }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    CQtSettingsStore& Settings() { return *m_settings; }
    CQtUserServices& UserServices() { return *m_services; }
    CFileChangeWatch& FileWatch() { return *m_watch; }
    CRecoveryManager& Recovery() { return *m_recovery; }
    QPrinter& Printer();

    // ---- documents ----
    CHarrisMatrixDoc* OnFileNew();
    // The empty diagram of a start without a file goes when a file is opened or imported, as
    // long as nothing was done in it.
    void CloseUntouchedStartDiagram();
    // Opens the file, or activates it when it is open already; reports failures, returns null.
    CHarrisMatrixDoc* OpenDocumentFile(const QString& path);
    // Save (an empty path asks for one, as Save As does); reports failures.
    bool DoSave(CHarrisMatrixDoc* doc, const QString& path);
    bool DoSaveAs(CHarrisMatrixDoc* doc);
    // Asks to save a modified document; false when the user cancels or saving failed.
    bool SaveModified(CHarrisMatrixDoc* doc);
    // Reads the document again from its file (another program changed it); a file that cannot
    // be read is reported and leaves the document as it was.
    bool ReloadDocument(CHarrisMatrixDoc* doc);
    // Opens a recovered copy: titled and named as its original, with its changes unsaved.
    CHarrisMatrixDoc* OpenRecovered(const HM_RecoveredDiagram& copy);
    // Closes every window of the document after asking to save it.
    bool CloseDocument(CHarrisMatrixDoc* doc);
    // Asks for every modified document; false when the user cancels.
    bool SaveAllModified();
    // Called by a child frame about to close: the last window of a document asks to save it.
    bool CanCloseFrame(CChildFrame* frame);
    // Called when a child frame is gone: a document without windows is deleted.
    void OnFrameDestroyed(CHarrisMatrixDoc* doc);
    CChildFrame* CreateFrame(CHarrisMatrixDoc* doc);
    std::vector<CHarrisMatrixDoc*> Documents() const;
    std::vector<CChildFrame*> FramesOf(const CHarrisMatrixDoc* doc) const;
    CCmdTarget* DocumentTarget(CHarrisMatrixDoc* doc);
    // Sends a hint to every view of every open diagram.
    void UpdateAllDiagrams(HM_Hint* hint);

    // ---- recent files ----
    const QStringList& RecentFiles() const { return m_recent; }
    void AddToRecentFileList(const QString& path);
    // The folder of the file opened or saved last (the head of the recent-file list), where the
    // file dialogs start; empty before any.
    QString LastFolder() const;

    // ---- commands ----
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;
    // Lets later parts of the program handle an application-level command (import, export,
    // printing, help, …): the handler runs it, the update rule sets its state (null: enabled).
    using Handler = std::function<void()>;
    using UpdateRule = std::function<void(CCmdUI&)>;
    static void RegisterCommand(int id, Handler handler, UpdateRule update = nullptr);

    // File ▸ Import: a new diagram from a list file; File ▸ Export: the active diagram in one of
    // the export formats. Each returns whether a diagram was made or a file written.
    bool OnImport();
    bool OnExport();

    void OnAppAbout();
    void ShowHelp(const QString& anchor);
    QTextBrowser* HelpWindow() const { return m_pHelp; }

private:
    struct OpenDoc;
    OpenDoc* Find(const CHarrisMatrixDoc* doc) const;
    void LoadRecentFiles();
    void SaveRecentFiles();
    void ReportFailure(const std::filesystem::path& path, unsigned messageId);
    bool RunFileCommand(const std::filesystem::path& path, bool saving, unsigned failedId,
                        const std::function<bool()>& command);

    std::unique_ptr<CQtSettingsStore> m_settings;
    std::unique_ptr<CQtUserServices> m_services;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CFileChangeWatch> m_watch;
    std::unique_ptr<CRecoveryManager> m_recovery;
    CMainFrame* m_pMainFrame = nullptr;
    QTextBrowser* m_pHelp = nullptr;
    std::vector<std::unique_ptr<OpenDoc>> m_docs;
    int m_nUntitled = 0;
    CHarrisMatrixDoc* m_pStartDoc = nullptr;
    QStringList m_recent;
};
