// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_Export.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_Restore.h"
#include "io/CSvgDrawingContext.h"
#include "io/ExportLabelNotes.h"
#include "io/FileError.h"
#include "io/HM_SafeOutputStream.h"
#include "io/IoStrings.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixViewCore.h"
#include "view/PaintProgress.h"

// Runs the exports of a diagram as list, report, metafile or SVG and reports their failures.
// HM_RunExport guards the application's export flag and the document's modified flag around the
// chosen writer. The picture writers first check that there is something to draw, then paint the
// view through HM_PaintForExport into a recording context. Output goes through
// HM_ExportThroughStream, which commits the file only when the writer finishes without an
// exception.
bool HM_ExportList(const HM_ExportRequest& r)
{
    HM_ExportLabelNotes notes;
    if (!HM_ExportThroughStream(r.path, [&](std::ostream& out) { r.pDoc->WriteListFile(out, &notes); }))
        return false;
    // The notes come up only once the file is committed; a failed write has already shown its own
    // message.
    notes.Show(1985);
    return true;
}

bool HM_ExportReport(const HM_ExportRequest& r)
{
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) { r.pDoc->WriteTextReport(out); });
}

bool HM_ExportMetafile(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    // A code of 0 also guarantees that pView is set, which the recording below relies on.
    if (unsigned code = HM_PictureSourceCode(r)) {
        HM_ReportExportFailure(r.path, code);
        return false;
    }
    std::vector<uint8_t> bytes;
    if (r.pReference)
        bytes = HM_RecordMetafile(*r.pView, *r.pReference, r.device);
    // A request without a reference device arrives here with no bytes too, so it shares the
    // message of a failed recording. The target file has not been opened yet.
    if (bytes.empty()) {
        HM_ReportExportFailure(r.path, HM_EXPORT_NO_METAFILE);
        return false;
    }
    return HM_ExportBytes(r.path, bytes.data(), bytes.size());
}

namespace {
// The picture's area in the reference device's pixels.
HM_Rect ReferenceArea(const HM_Rect& logical, CDrawingContext& reference)
{
    // The caller's mapping is saved and put back, since the conversion needs zero origins and its
    // own map mode.
    reference.SaveDC();
    reference.SetMapMode(HM_MM_HIENGLISH);
    reference.SetWindowOrg(0, 0);
    reference.SetViewportOrg(0, 0);
    HM_Rect d = reference.LPtoDP(logical);
    reference.RestoreDC(-1);
    // The y axis of this mode points up while device rows count down, so the converted edges can
    // come out swapped. Sorting them makes width and height positive.
    d.NormalizeRect();
    return d;
}
}  // namespace

bool HM_ExportSvg(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    if (unsigned code = HM_SvgSourceCode(r)) {
        HM_ReportExportFailure(r.path, code);
        return false;
    }
    const std::string title = r.pDoc ? r.pDoc->GetTitle() : std::string();
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) { HM_WriteSvg(*r.pView, *r.pReference, title, out); });
}

std::string HM_DefaultExportName(const std::string& title)
{
    // The whole title, without the diagram file's own extension; a name cannot hold a slash.
    std::string name = title;
    // Only the last three characters are lowered for the comparison: "Trench.HM" becomes "Trench".
    // A title that is just ".hm" is not longer than three and keeps its text.
    std::string end = name.size() > 3 ? name.substr(name.size() - 3) : std::string();
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    if (end == ".hm")
        name.resize(name.size() - 3);
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), '\\', '_');
    const std::size_t first = name.find_first_not_of(' ');
    // An empty or all-blank title yields an empty name; the trimming below needs at least one
    // other character.
    if (first == std::string::npos)
        return std::string();
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

bool HM_RunExport(int index, const HM_ExportRequest& request)
{
    const HM_ExportFormat& format = HM_ExportFormatOf(index);
    // This refusal shows no message, unlike the failures inside the writers.
    if (!format.IsAvailable() || !request.pDoc)
        return false;
    HM_Restore<bool> exporting(HM_GetApp().m_bExporting, true);
    // A writer that leaves marks on the document (the list's renumbering) must not show it as
    // changed.
    CHarrisMatrixDoc& doc = *request.pDoc;
    // The flag is captured here, before the writer runs, and put back on leaving the scope,
    // whether or not the writer succeeded.
    HM_OnExit keepFlag([&doc, modified = doc.IsModified()] { doc.SetModifiedFlag(modified); });
    return format.Write(request);
}

unsigned HM_SvgSourceCode(const HM_ExportRequest& r)
{
    unsigned code = HM_PictureSourceCode(r);
    return !code && !r.pReference ? HM_EXPORT_NO_METAFILE : code;
}

namespace {
std::string FailureText(const std::filesystem::path& path, const std::string& cause)
{
    // The path is converted because message texts are in Windows-1252.
    return HM_FormatMessage(IDS_EXPORT_FAILED, {Cp1252FromUtf8(path.string())}) + "\n" + cause;
}
}  // namespace

std::string HM_ExportFailureText(const std::filesystem::path& path, unsigned code)
{
    return FailureText(path, HM_LoadString(code));
}

void HM_ReportExportFailure(const std::filesystem::path& path, unsigned code)
{
    HM_ReportExportFailure(path, HM_LoadString(code));
}

void HM_ReportExportFailure(const std::filesystem::path& path, const std::string& cause)
{
    HM_GetUserServices().MessageBox(FailureText(path, cause), MB_OK | MB_ICONWARNING, IDS_EXPORT_FAILED);
}

unsigned HM_PictureSourceCode(const HM_ExportRequest& request)
{
    // The view test has to come first, as the later tests call through the pointer.
    if (!request.pView)
        return HM_EXPORT_NO_VIEW;
    if (!request.pView->DrawingFits())
        return HM_EXPORT_TOO_LARGE;
    const HM_Rect extent = request.pView->DiagramExtent();
    // Only an extent with both sides zero counts as empty; one with a width but no height is still
    // exported.
    if (extent.Width() == 0 && extent.Height() == 0)
        return HM_EXPORT_EMPTY;
    return 0;
}

bool HM_ExportThroughStream(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write)
{
    CWaitCursor wait;
    CSafeOutputFile file;
    CFileException openError(CFileException::none);
    if (!OpenOutputFile(file, path, &openError)) {
        ReportFileError(path, openError, true, IDS_EXPORT_FAILED);
        return false;
    }
    try {
        HM_SafeOutputStream out(file);
        write(out);
        // Flushing and closing stay inside the try block, so an error raised on the last buffered
        // bytes still discards the file instead of committing it.
        out.Flush();
        CloseOutputFile(file, true);
    } catch (const std::exception& e) {
        // The temporary file goes; an existing target stays as it was.
        CloseOutputFile(file, false);
        ReportFileError(path, e, true, IDS_EXPORT_FAILED);
        return false;
    }
    return true;
}

bool HM_ExportBytes(const std::filesystem::path& path, const void* data, std::size_t size)
{
    return HM_ExportThroughStream(path, [&](std::ostream& out) {
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    });
}

void HM_PaintForExport(CHarrisMatrixViewCore& view, CDrawingContext& dc)
{
    // Declared before the two restorers, so it is destroyed after them: the view's pointer is
    // reset while the progress object still exists.
    HM_PaintProgress progress(HM_LoadString(IDS_EXPORT_DIAGRAM), view.PaintTicks());
    HM_Restore<bool> printing(view.m_bPrinting, true);
    HM_Restore<HM_PaintProgress*> ticking(view.m_pProgress, &progress);
    view.OnDraw(dc);
}

void HM_WriteSvg(CHarrisMatrixViewCore& view, CDrawingContext& reference, const std::string& title, std::ostream& out,
                 const std::function<void(CDrawingContext&)>& visit)
{
    // The diagram with a margin of 50 units left and right, its corner on the canvas's corner.
    HM_Rect area = view.DiagramExtent();
    area.left -= 50;
    area.right += 50;
    const HM_Rect device = ReferenceArea(area, reference);
    CSvgDrawingContext svg(out, reference, device.Width(), device.Height(), title,
                           HM_GetApp().m_strAppName + " diagram");
    svg.SetMapMode(HM_MM_HIENGLISH);
    // Shifts the area's top left corner to the canvas origin: with device.left at -30 the viewport
    // starts at 30, and the left edge lands on 0.
    svg.SetViewportOrg(-device.left, -device.top);
    svg.FillSolidRect(area, view.m_colors[HMCLR_BACKGROUND]);
    svg.IntersectClipRect(area);
    HM_PaintForExport(view, svg);
    // Has to run before Finish, while the context still carries the picture's mapping.
    if (visit)
        visit(svg);
    svg.Finish();
}

HM_Rect HM_MetafileFrame(const HM_Rect& extent, CDrawingContext& reference, const HM_ReferenceDevice& device)
{
    reference.SaveDC();
    reference.SetMapMode(HM_MM_HIENGLISH);
    HM_Rect d = reference.LPtoDP(extent);
    reference.RestoreDC(-1);
    d.NormalizeRect();
    // Converts pixels to hundredths of a millimetre: on a device 320 mm and 1280 pixels wide,
    // pixel 640 gives 320 * 640 * 100 / 1280 = 16000, or 160 mm. The product is formed in 64 bits
    // because it can outgrow 32. A resolution of zero gives 0 rather than a division by zero.
    auto mm100 = [](int32_t v, int32_t size, int32_t res) {
        return res > 0 ? static_cast<int32_t>(int64_t(size) * v * 100 / res) : 0;
    };
    HM_Rect frame{mm100(d.left, device.nHorzSize, device.nHorzRes), mm100(d.top, device.nVertSize, device.nVertRes),
                  mm100(d.right, device.nHorzSize, device.nHorzRes),
                  mm100(d.bottom, device.nVertSize, device.nVertRes)};
    frame.left -= 50;
    frame.right += 50;
    return frame;
}

std::vector<uint8_t> HM_RecordMetafile(CHarrisMatrixViewCore& view, CDrawingContext& reference,
                                       const HM_ReferenceDevice& device)
{
    const HM_Rect frame = HM_MetafileFrame(view.DiagramExtent(), reference, device);
    // The explicit length of 10 keeps the embedded zeros, which separate and end the description's
    // parts; without it the literal would stop at its first character.
    const std::string description = HM_GetApp().m_strAppName + std::string("\0Diagram\0\0", 10);
    try {
        CEmfDrawingContext emf(reference, device, frame, description);
        emf.SetMapMode(HM_MM_HIENGLISH);
        HM_PaintForExport(view, emf);
        return emf.Finish();
    } catch (const std::bad_alloc&) {
        return {};
    }
}
