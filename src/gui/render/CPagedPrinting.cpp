// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CPagedPrinting.h"

#include <QPainter>
#include <algorithm>

#include "printing/CPrintInfo.h"
#include "printing/CViewPrinting.h"

HM_DeviceCaps HM_DeviceCapsOf(const QPagedPaintDevice& device)
{
    const int dpi = device.logicalDpiX();
    const QPageLayout layout = device.pageLayout();
    const QRect paint = layout.paintRectPixels(dpi);
    const QRect full = layout.fullRectPixels(dpi);
    return {paint.width(), paint.height(), full.width(), full.height(), paint.left() - full.left(),
            paint.top() - full.top()};
}

namespace {
QSize PrintableSize(const QPagedPaintDevice& device)
{
    const HM_DeviceCaps caps = HM_DeviceCapsOf(device);
    return {caps.horzRes, caps.vertRes};
}

// Thinnest line on paper: a quarter point, which prints and shows black even where the screen
// is so fine that its pixel would be thinner.
constexpr double kMinLinePoints = 0.25;

// A context on the painter for one page, with the device's paper. Lines keep the width they have
// on the screen: at the printer's resolution a one-pixel pen would be a hairline.
class CPrinterContext : public CQtDrawingContext {
public:
    CPrinterContext(QPainter* painter, const QPagedPaintDevice& device, int screenDpi)
        : CQtDrawingContext(painter, PrintableSize(device), device.logicalDpiX(), device.logicalDpiY(), true)
    {
        SetDeviceCaps(HM_DeviceCapsOf(device));
        // One screen pixel in inches, but never under the quarter point, nor under a device pixel.
        const double inches = std::max(1.0 / std::max(screenDpi, 1), kMinLinePoints / 72.0);
        SetMinimumLineWidth(std::max(inches * device.logicalDpiX(), 1.0));
    }
};
}  // namespace

CPrinterMeasureContext::CPrinterMeasureContext(const QPagedPaintDevice& device)
    : CQtDrawingContext(nullptr, PrintableSize(device), device.logicalDpiX(), device.logicalDpiY(), true)
{
    SetDeviceCaps(HM_DeviceCapsOf(device));
}

bool HM_PrintPages(QPagedPaintDevice& device, CViewPrinting& printing, CPrintInfo& info, uint32_t from, uint32_t to)
{
    {
        CPrinterMeasureContext measure(device);
        if (!printing.OnBeginPrinting(measure, info))
            return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        CPrinterMeasureContext measure(device);
        printing.OnEndPrinting(measure, info);
        return false;
    }
    const HM_DeviceCaps caps = HM_DeviceCapsOf(device);
    from = std::max(from, 1u);
    to = std::min(to, info.GetMaxPage());
    for (uint32_t page = from; page <= to; ++page) {
        if (page != from)
            device.newPage();
        // A fresh context per page: nothing a page leaves in the mapping reaches the next one.
        CPrinterContext dc(&painter, device, info.m_nScreenDpi);
        info.m_nCurPage = page;
        CViewPrinting::OnPrepareDC(dc);
        info.m_rectDraw = dc.DPtoLP(HM_Rect{0, 0, caps.horzRes, caps.vertRes});
        printing.OnPrint(dc, info);
    }
    CPrinterContext dc(&painter, device, info.m_nScreenDpi);
    printing.OnEndPrinting(dc, info);
    return painter.end();
}
