// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/QtPictureExport.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <ostream>

#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/HM_BitmapFile.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixViewCore.h"
#include "render/CQtDrawingContext.h"

namespace {
int ReferenceDpi(const HM_ExportRequest& r) { return r.pReference ? r.pReference->GetDeviceDpiY() : 96; }

// The diagram extent with a margin of 50 units left and right.
HM_Rect PictureArea(const CHarrisMatrixViewCore& view)
{
    HM_Rect area = view.DiagramExtent();
    area.left -= 50;
    area.right += 50;
    return area;
}

// The area in device pixels of a `dpi` device in the view's mapping.
HM_Rect DeviceArea(const HM_Rect& area, int dpi)
{
    CQtDrawingContext measure(nullptr, QSize(1, 1), dpi, dpi);
    measure.SetMapMode(HM_MM_HIENGLISH);
    HM_Rect d = measure.LPtoDP(area);
    d.NormalizeRect();
    return d;
}

// Paints the view onto `painter` so that the area's corner falls on the device's corner, with
// the background under the margins and nothing drawn outside the area.
void PaintArea(CHarrisMatrixViewCore& view, QPainter& painter, QSize size, int dpi, bool printing)
{
    const HM_Rect area = PictureArea(view);
    const HM_Rect device = DeviceArea(area, dpi);
    CQtDrawingContext dc(&painter, size, dpi, dpi, printing);
    dc.SetMapMode(HM_MM_HIENGLISH);
    dc.SetViewportOrg(-device.left, -device.top);
    dc.FillSolidRect(area, view.m_colors[HMCLR_BACKGROUND]);
    dc.IntersectClipRect(area);
    HM_PaintForExport(view, dc);
}

// A picture that failed before its file was opened.
bool Fail(const HM_ExportRequest& r, unsigned code)
{
    HM_ReportExportFailure(r.path, code);
    return false;
}

// Millions, rounded up, so that a size just past the limit never reads as the limit itself.
std::string Millions(long long pixels) { return std::to_string((pixels + 999999) / 1000000); }

// The raster of a bitmap or PNG export; a null image once the failure has been shown.
QImage RenderRaster(const HM_ExportRequest& r)
{
    unsigned code = HM_PictureSourceCode(r);
    if (!code) {
        const HM_Rect device = DeviceArea(PictureArea(*r.pView), ReferenceDpi(r));
        const long long pixels = static_cast<long long>(device.Width()) * device.Height();
        if (pixels > kMaxExportPixels) {
            HM_ReportExportFailure(r.path, HM_FormatMessage(2014, {std::to_string(device.Width()),
                                                                   std::to_string(device.Height()), Millions(pixels),
                                                                   Millions(kMaxExportPixels)}));
            return QImage();
        }
    }
    QImage image;
    if (!code)
        image = HM_RenderExportImage(*r.pView, ReferenceDpi(r), code);
    if (image.isNull())
        Fail(r, code);
    return image;
}

bool WriteBitmap(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    QImage image = RenderRaster(r);
    if (image.isNull())
        return false;
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) {
        HM_WriteBitmapFile(out, image.width(), image.height(), [&](int32_t y) {
            return reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        });
    });
}

bool WritePng(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    QImage image = RenderRaster(r);
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return Fail(r, HM_EXPORT_NO_PIXELS);
    image = QImage();  // the raster is not needed while the file is written
    return HM_ExportBytes(r.path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString Title(const HM_ExportRequest& r) { return QtFromCp1252(r.pDoc ? r.pDoc->GetTitle() : std::string()); }

bool WritePdf(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    if (unsigned code = HM_PictureSourceCode(r))
        return Fail(r, code);
    // Drawn at the screen's resolution, so that lines keep the weight they have on screen.
    const int dpi = ReferenceDpi(r);
    const HM_Rect area = PictureArea(*r.pView);
    const HM_Rect device = DeviceArea(area, dpi);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpi);
        pdf.setCreator(QtFromCp1252(HM_GetApp().m_strAppName));
        pdf.setTitle(Title(r));
        // One page the size of the diagram: logical units are thousandths of an inch.
        const QSizeF points(area.Width() * 72.0 / 1000.0, std::abs(area.Height()) * 72.0 / 1000.0);
        pdf.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf))
            return Fail(r, HM_EXPORT_NO_METAFILE);
        PaintArea(*r.pView, painter, QSize(device.Width(), device.Height()), dpi, true);
        painter.end();
    }
    return HM_ExportBytes(r.path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
}  // namespace

QImage HM_RenderExportImage(CHarrisMatrixViewCore& view, int dpi, unsigned& code)
{
    const HM_Rect device = DeviceArea(PictureArea(view), dpi);
    const long long pixels = static_cast<long long>(device.Width()) * device.Height();
    code = HM_EXPORT_NO_BITMAP;
    if (device.Width() <= 0 || device.Height() <= 0 || pixels > kMaxExportPixels)
        return QImage();
    QImage image(device.Width(), device.Height(), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    QPainter painter(&image);
    PaintArea(view, painter, image.size(), dpi, false);
    painter.end();
    code = 0;
    return image;
}

namespace {
class CQtPictureRenderer : public HM_QtRenderer {
public:
    bool Write(HM_QtPicture picture, const HM_ExportRequest& request) const override
    {
        switch (picture) {
        case HM_QtPicture::Bitmap: return WriteBitmap(request);
        case HM_QtPicture::Pdf: return WritePdf(request);
        case HM_QtPicture::Png: return WritePng(request);
        }
        return false;
    }
};
}  // namespace

void HM_InstallQtRenderer()
{
    static const CQtPictureRenderer renderer;
    HM_SetQtRenderer(&renderer);
}

std::unique_ptr<CDrawingContext> HM_MakeQtMeasureContext(int dpi)
{
    return std::make_unique<CQtDrawingContext>(nullptr, QSize(1, 1), dpi, dpi);
}
