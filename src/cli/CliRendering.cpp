// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliRendering.h"

#include "platform/RecordingDC.h"

#ifdef VELMOR_CLI_QT
#include <QGuiApplication>

#include <cstdio>

#include "render/QtPictureExport.h"

namespace
{
// Standard error carries this program's one-line errors. The drawing platform's own notices (no
// runtime folder, a font substituted) are not errors of the command and are left out; its
// critical and fatal messages still come through.
void PlatformMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "velmor-cli: %s\n", text.toLocal8Bit().constData());
}
}  // namespace
#endif

void CliInstallRendering()
{
#ifdef VELMOR_CLI_QT
    if (!QCoreApplication::instance()) {
        qInstallMessageHandler(PlatformMessage);
        // No display is needed or used: fonts and images come from the offscreen platform.
        static int argc = 3;
        static char arg0[] = "velmor-cli", arg1[] = "-platform", arg2[] = "offscreen";
        static char* argv[] = {arg0, arg1, arg2, nullptr};
        new QGuiApplication(argc, argv);
    }
    HM_InstallQtRenderer();
#endif
}

std::unique_ptr<CDrawingContext> CliMeasureContext()
{
#ifdef VELMOR_CLI_QT
    return HM_MakeQtMeasureContext(96);
#else
    return std::make_unique<CRecordingDC>();
#endif
}
