// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture writers that draw the view's painting with Qt: the 24-bit bitmap and PNG through a
// raster image, PDF as a vector drawing with the labels kept as text. They need a
// QGuiApplication (the offscreen platform will do) and no widgets.
#include <memory>

#include "io/HM_Export.h"

class CDrawingContext;
class QImage;

// Makes the three pictures available to the exports (io/ExportFormat.h).
void HM_InstallQtRenderer();
// A context that measures fonts as a screen of `dpi` does (no painting).
std::unique_ptr<CDrawingContext> HM_MakeQtMeasureContext(int dpi);

// Largest raster the bitmap and PNG exports make: 400 million pixels (1.6 GB while drawing).
constexpr long long kMaxExportPixels = 400LL * 1000 * 1000;
// The view's painting as a raster of the diagram extent widened by 50 units left and right, at
// the zoom of the view and `dpi`; on failure a null image and the failure code in `code`.
QImage HM_RenderExportImage(CHarrisMatrixViewCore& view, int dpi, unsigned& code);
