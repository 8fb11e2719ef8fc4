// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file handling and messages the export writers share, and the writers of the core's own
// formats (the list, the report, the metafile and SVG pictures); io/ExportFormat.h lists the
// formats with their writers.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "io/ExportFormat.h"

// The default export file name: the whole title without a final ".hm", slashes made "_", no
// blanks at its ends.
std::string HM_DefaultExportName(const std::string& title);

// Runs the writer of a filter index with the application's export flag set. The document's
// content, title, path and modified flag are the same afterwards.
bool HM_RunExport(int index, const HM_ExportRequest& request);

bool HM_ExportList(const HM_ExportRequest& request);
bool HM_ExportReport(const HM_ExportRequest& request);
// The enhanced metafile, also for the older metafile's entry.
bool HM_ExportMetafile(const HM_ExportRequest& request);
bool HM_ExportSvg(const HM_ExportRequest& request);

// Failure codes of the picture exports: the texts shown under message 2003.
enum : unsigned {
    HM_EXPORT_NO_VIEW = 2000,
    HM_EXPORT_EMPTY = 2001,
    HM_EXPORT_NO_METAFILE = 2002,
    HM_EXPORT_TOO_LARGE = 2004,
    HM_EXPORT_NO_BITMAP = 2005,
    HM_EXPORT_NO_PIXELS = 2006,
};
// "Failed to export the diagram to PATH." with the code's text below it.
std::string HM_ExportFailureText(const std::filesystem::path& path, unsigned code);
void HM_ReportExportFailure(const std::filesystem::path& path, unsigned code);
// The same with a cause text of its own in place of a code's.
void HM_ReportExportFailure(const std::filesystem::path& path, const std::string& cause);
// 0 when the request has a view with a non-empty diagram that fits a drawing, else the failure
// code (not reported).
unsigned HM_PictureSourceCode(const HM_ExportRequest& request);

// The SVG picture's own check on top of HM_PictureSourceCode: it is measured on a reference device.
unsigned HM_SvgSourceCode(const HM_ExportRequest& request);
// Writes through the safe output file: `write` fills the stream; a file error is reported with
// message 2003 and leaves an existing file as it was.
bool HM_ExportThroughStream(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write);
bool HM_ExportBytes(const std::filesystem::path& path, const void* data, std::size_t size);

// The painting of the view with its printing flag set, for the picture writers.
void HM_PaintForExport(CHarrisMatrixViewCore& view, CDrawingContext& dc);

// The SVG picture of a view that fits a drawing (HM_PictureSourceCode 0), sized for the
// reference device. `visit` sees the context after the painting, mapped as the picture is, to
// measure places on it.
void HM_WriteSvg(CHarrisMatrixViewCore& view, CDrawingContext& reference, const std::string& title, std::ostream& out,
                 const std::function<void(CDrawingContext&)>& visit = {});

// The metafile frame in hundredths of a millimetre for a logical extent, measured on the
// reference device and widened by half a millimetre left and right.
HM_Rect HM_MetafileFrame(const HM_Rect& extent, CDrawingContext& reference, const HM_ReferenceDevice& device);
// The enhanced metafile of the view's painting in memory; empty when it cannot be made.
std::vector<uint8_t> HM_RecordMetafile(CHarrisMatrixViewCore& view, CDrawingContext& reference,
                                       const HM_ReferenceDevice& device);
