// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A print job of the diagram view on a paged Qt device: the desktop's printer and preview and
// the command-line tool's PDF writer all go through here, so that they tile, number and frame
// the pages alike.
#include <QPagedPaintDevice>
#include <cstdint>

#include "render/CQtDrawingContext.h"

class CViewPrinting;
struct CPrintInfo;

// The paper of a paged device in its own pixels: printable area, whole sheet and where the
// printable area begins.
HM_DeviceCaps HM_DeviceCapsOf(const QPagedPaintDevice& device);

// A context that only measures (no painter), with the device's resolution and paper, for counting
// pages before a job starts.
class CPrinterMeasureContext : public CQtDrawingContext {
public:
    explicit CPrinterMeasureContext(const QPagedPaintDevice& device);
};

// Prints pages `from` … `to` (clamped to the job's pages) onto the device and ends the job.
// False when the job was refused (the user has been told why) or the device cannot be painted on.
bool HM_PrintPages(QPagedPaintDevice& device, CViewPrinting& printing, CPrintInfo& info, uint32_t from = 1,
                   uint32_t to = UINT32_MAX);
