// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the picture exports of velmor-cli draw with: Qt's raster and vector back ends on the
// offscreen platform when the tool is built with Qt, otherwise only the core's own writers, with
// the font metrics of the recording context.
#include <memory>

class CDrawingContext;

// Starts the offscreen back end (once) and fills in the writers that need it.
void CliInstallRendering();
// A context on which a view measures its fonts, as the desktop program's screen does.
std::unique_ptr<CDrawingContext> CliMeasureContext();
