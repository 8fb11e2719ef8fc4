// SPDX-License-Identifier: GPL-3.0-or-later
// The QPainter drawing context on real images: rounded corners, crisp one-pixel lines and
// high-DPI images.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>

#include "render/CQtDrawingContext.h"

namespace {
const HM_COLORREF kInk = HM_RGB(0, 0, 0);
const HM_COLORREF kFill = HM_RGB(200, 220, 255);

// A box 1500 × 218 thousandths of an inch with 20 % corners, drawn as the view draws strata
// (y upward), on a white image of 200 × 60 pixels at the given scale.
QImage DrawBox(bool antialias, qreal ratio = 1)
{
    QImage image(QSize(200, 60) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    CQtDrawingContext dc(&painter, QSize(200, 60));
    dc.SetAntialiasing(antialias);
    dc.SetMapMode(HM_MM_HIENGLISH);
    dc.SelectPen({HM_PS_SOLID, 1, kInk});
    dc.SelectBrush({false, kFill});
    dc.RoundRect({100, -100, 1600, -318}, HM_MulDiv(1500, 20, 100), HM_MulDiv(218, 20, 100));
    return image;
}

// The pixels the box covers, as the smallest rectangle holding every non-white pixel.
QRect Covered(const QImage& image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}
}  // namespace

TEST(QtDrawingContext, RoundedBoxIsTheSameAtAllFourCorners)
{
    for (bool antialias : {false, true})
        for (qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << "antialias " << antialias << ", scale " << ratio);
            const QImage image = DrawBox(antialias, ratio);
            const QRect box = Covered(image);
            // 100 … 1600 wide and 100 … 318 down, in pixels at 96 dpi, times the scale.
            EXPECT_EQ(box, QRect(QPoint(10, 10) * ratio, QPoint(154, 31) * ratio - QPoint(1, 1)));
            // Mirrored left to right and top to bottom; the rasteriser's smoothing may differ by a
            // few levels of grey, a lopsided corner by the full ink.
            int worst = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const int g = qGreen(image.pixel(x, y));
                    worst = std::max(worst, std::abs(g - qGreen(image.pixel(box.right() - (x - box.left()), y))));
                    worst = std::max(worst, std::abs(g - qGreen(image.pixel(x, box.bottom() - (y - box.top())))));
                }
            EXPECT_LE(worst, antialias ? 16 : 0);
            // The corners are cut, the middle of each edge is drawn in full ink.
            EXPECT_EQ(image.pixel(box.topLeft()), qRgb(255, 255, 255));
            EXPECT_EQ(image.pixel(box.center().x(), box.top()), qRgb(0, 0, 0));
            EXPECT_EQ(image.pixel(box.left(), box.center().y()), qRgb(0, 0, 0));
        }
}

// Horizontal and vertical one-pixel lines cover whole pixels with antialiasing on, at 1× and 2×:
// no grey neighbours.
TEST(QtDrawingContext, OnePixelLinesStayCrisp)
{
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << ratio);
        QImage image(QSize(40, 40) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        CQtDrawingContext dc(&painter, QSize(40, 40));
        ASSERT_TRUE(dc.IsAntialiasing());
        dc.SelectPen({HM_PS_SOLID, 1, kInk});
        const HM_Point route[] = {{5, 5}, {5, 20}, {30, 20}};
        dc.Polyline(route, 3);
        painter.end();
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_EQ(colours, (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
        const int s = static_cast<int>(ratio);
        for (int k = 0; k < s; ++k) {
            EXPECT_EQ(image.pixel(5 * s + k, 12 * s), qRgb(0, 0, 0));   // the vertical run
            EXPECT_EQ(image.pixel(18 * s, 20 * s + k), qRgb(0, 0, 0));  // the horizontal run
        }
        EXPECT_EQ(image.pixel(6 * s, 12 * s), qRgb(255, 255, 255));
        EXPECT_EQ(image.pixel(18 * s, 21 * s), qRgb(255, 255, 255));
    }
}

// A diagonal is smoothed when antialiased and drawn in ink only when not.
TEST(QtDrawingContext, AntialiasingIsTheCallersChoice)
{
    for (bool antialias : {false, true}) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CQtDrawingContext dc(&painter, image.size());
        dc.SetAntialiasing(antialias);
        dc.SelectPen({HM_PS_SOLID, 1, kInk});
        const HM_Point diagonal[] = {{2, 3}, {37, 30}};
        dc.Polyline(diagonal, 2);
        painter.end();
        bool grey = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb p = image.pixel(x, y);
                grey |= p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
            }
        EXPECT_EQ(grey, antialias);
    }
}

// Boxes copied from the cache of drawn boxes have the pixels of boxes drawn directly, wherever
// they land (blending the smoothed edge in two steps may round a level of grey differently).
TEST(QtDrawingContext, CachedBoxesMatchDrawnOnes)
{
    for (qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << ratio);
        QImage viaContext(QSize(120, 60) * ratio, QImage::Format_RGB32), direct = viaContext;
        for (QImage* image : {&viaContext, &direct}) {
            image->setDevicePixelRatio(ratio);
            image->fill(Qt::white);
        }
        QPainter a(&viaContext), b(&direct);
        CQtDrawingContext dc(&a, QSize(120, 60));
        dc.SelectPen({HM_PS_SOLID, 1, kInk});
        dc.SelectBrush({false, kFill});
        b.setRenderHint(QPainter::Antialiasing, true);
        b.setPen(QPen(QColor(0, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        b.setBrush(QColor(200, 220, 255));
        for (int i = 0; i < 3; ++i) {  // the first one fills the cache, the others copy it
            const int x = 3 + 37 * i, y = 4 + 15 * i;
            dc.RoundRect({x, y, x + 33, y + 12}, 10, 6);
            b.drawRoundedRect(QRectF(x + 0.5, y + 0.5, 32, 11), 5, 3, Qt::AbsoluteSize);
        }
        a.end();
        b.end();
        ASSERT_EQ(viaContext.size(), direct.size());
        int worst = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb p = viaContext.pixel(x, y), q = direct.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
            }
        EXPECT_LE(worst, 2);
    }
}
