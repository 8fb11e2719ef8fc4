// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an SVG file to a PNG image with Qt's SVG renderer: a second reader for the SVG
// pictures the program writes (the metafile converter's output and the SVG export).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    // With a size: a square icon of that many pixels on a transparent ground.
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: svg2png IN.svg OUT.png [SIZE]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg2png: %s: not a readable SVG file\n", argv[1]);
        return 1;
    }
    const int icon = argc == 4 ? std::atoi(argv[3]) : 0;
    QSize size = icon > 0 ? QSize(icon, icon) : svg.defaultSize();
    QImage image(size, icon > 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(icon > 0 ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    return image.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
