// SPDX-License-Identifier: GPL-3.0-or-later
// The application's Import and Export commands.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "app/CChildFrame.h"
#include "app/CImportExportDialog.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/HarrisMatrixApp.h"
#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "io/HM_Export.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"
#include "render/QtPictureExport.h"
#include "view/CHarrisMatrixView.h"

namespace {
// The screen the pictures are made for, as the platform reports its size.
HM_ReferenceDevice ScreenDevice(const QWidget* widget)
{
    HM_ReferenceDevice device;
    const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return device;
    const QSize pixels = screen->size();
    const QSizeF mm = screen->physicalSize();
    if (pixels.width() > 0 && pixels.height() > 0 && mm.width() >= 1 && mm.height() >= 1) {
        device.nHorzRes = pixels.width();
        device.nVertRes = pixels.height();
        device.nHorzSize = static_cast<int32_t>(mm.width());
        device.nVertSize = static_cast<int32_t>(mm.height());
    }
    return device;
}
}  // namespace

bool CHarrisMatrixApp::OnImport()
{
    CImportExportDialog dialog(true, m_pMainFrame);
    std::string all = HM_LoadString(61442);
    dialog.SetFilters({HM_LoadString(1000), all.empty() ? std::string("All Files (*.*)") : all, HM_LoadString(1930),
                       HM_LoadString(1977)});
    if (!dialog.DoModal())
        return false;
    const QString chosen = dialog.GetPathName();
    if (chosen.isEmpty())
        return false;

    // The new document reads the list file while it is created; a failure or an empty result
    // leaves no window behind.
    HM_AppContext& app = HM_GetApp();
    CHarrisMatrixDoc* doc;
    app.m_strImportSummary.clear();
    {
        HM_ImportMode importing(app, std::filesystem::path(chosen.toStdString()));
        doc = OnFileNew();
    }
    if (!doc)
        return false;
    CloseUntouchedStartDiagram();
    if (m_pMainFrame) {
        m_pMainFrame->UpdateTitles();
        m_pMainFrame->GetStatusBar()->SetMessageText(QtFromCp1252(app.m_strImportSummary));
    }
    return true;
}

bool CHarrisMatrixApp::OnExport()
{
    CHarrisMatrixDoc* doc = m_pMainFrame ? m_pMainFrame->GetActiveDocument() : nullptr;
    if (!doc)
        return false;
    HM_AppContext& app = HM_GetApp();
    app.m_bExporting = true;

    CImportExportDialog dialog(false, m_pMainFrame);
    std::vector<std::string> names;
    for (const HM_ExportFormat& f : HM_ExportFormats())
        names.push_back(f.FilterText());
    dialog.SetFilters(names);
    dialog.selectFile(QtFromCp1252(HM_DefaultExportName(doc->GetTitle())));
    bool ok = false;
    if (dialog.DoModal() && !dialog.GetPathName().isEmpty()) {
        const int index = dialog.GetFilterIndex();
        const std::string name = HM_WithExportExtension(dialog.GetPathName().toStdString(), HM_ExportFormatOf(index));

        CHarrisMatrixView* view = m_pMainFrame->GetActiveView();
        if (view && view->GetDocument() != doc)
            view = nullptr;
        const int dpi = view && view->logicalDpiY() > 0 ? view->logicalDpiY() : 96;
        std::unique_ptr<CDrawingContext> screen = HM_MakeQtMeasureContext(dpi);
        HM_ExportRequest request;
        request.pDoc = doc;
        request.pView = view ? &view->Core() : nullptr;
        request.path = std::filesystem::path(name);
        request.pReference = screen.get();
        request.device = ScreenDevice(view ? static_cast<QWidget*>(view) : m_pMainFrame);
        // A long export holds the event loop: the windows under the closed dialog are drawn
        // again first, so that the progress shows over the diagram and not over the dialog.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ok = HM_RunExport(index, request);
    }
    app.m_bExporting = false;
    return ok;
}
