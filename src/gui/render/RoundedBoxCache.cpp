// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/RoundedBoxCache.h"

#include <QImage>
#include <QPaintEngine>
#include <cmath>
#include <map>
#include <tuple>

namespace {
// Everything that changes the pixels of a box, the position within one pixel included.
using Key = std::tuple<double, double, double, double, double, double, QRgb, double, QRgb, int, double>;

// Upper bound on the images kept. The check runs before an insertion, so the map never grows past
// 256 entries.
constexpr std::size_t kMaxEntries = 256;
// 120000 square units of the painter, before the device pixel ratio. The test is strict, so a box
// of 400 by 300 is still kept.
constexpr double kMaxArea = 600.0 * 200.0;

std::map<Key, QImage>& Cache()
{
    static std::map<Key, QImage> cache;
    return cache;
}
}  // namespace

bool HM_DrawCachedRoundedBox(QPainter& painter, const QRectF& outline, double rx, double ry)
{
    QPaintEngine* engine = painter.paintEngine();
    // A stored image is copied pixel for pixel, which a scaled or rotated painter would have to
    // resample. A painter that is not active has no engine and is refused here too.
    if (!engine || engine->type() != QPaintEngine::Raster || !painter.worldTransform().isIdentity() ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPen& pen = painter.pen();
    const QBrush& brush = painter.brush();
    if ((pen.style() != Qt::SolidLine && pen.style() != Qt::NoPen) ||
        (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) ||
        outline.width() * outline.height() > kMaxArea)
        return false;
    const double scale = painter.device()->devicePixelRatioF();
    const double penWidth = pen.style() == Qt::NoPen ? 0.0 : pen.widthF();
    // The image starts on a whole pixel, a margin before the outline, so that its pen fits.
    const int margin = static_cast<int>(std::ceil(penWidth)) + 1;
    // With a pen 1 wide the margin is 2. An outline starting at 10.5 gives left 8 and offset 2.5,
    // and one starting at 50.5 gives left 48 and again 2.5, so both share one image.
    const double left = std::floor(outline.left()) - margin, top = std::floor(outline.top()) - margin;
    // Without a pen or brush its leftover colour counts as 0, so that it does not split equal
    // boxes into several entries.
    const Key key{outline.left() - left, outline.top() - top, outline.width(), outline.height(), rx, ry,
                  pen.style() == Qt::NoPen ? 0u : pen.color().rgba(), penWidth,
                  brush.style() == Qt::NoBrush ? 0u : brush.color().rgba(), static_cast<int>(brush.style()), scale};
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        // There is no record of use, so a full cache is emptied at once and the boxes still in use
        // are drawn again.
        if (cache.size() >= kMaxEntries)
            cache.clear();
        const QSize size(static_cast<int>(std::ceil(outline.right() - left)) + margin,
                         static_cast<int>(std::ceil(outline.bottom() - top)) + margin);
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, so that it draws in logical units although the image has
        // size * scale pixels.
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(outline.translated(-left, -top), rx, ry, Qt::AbsoluteSize);
        // The painter must let go of the image before the image is moved into the map.
        p.end();
        it = cache.emplace(key, std::move(image)).first;
    }
    painter.drawImage(QPointF(left, top), it->second);
    return true;
}
