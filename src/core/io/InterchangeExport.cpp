// SPDX-License-Identifier: GPL-3.0-or-later
// The export entries of the interchange formats: relations table, Graphviz DOT and GraphML.
#include <memory>

#include "document/HM_AppContext.h"
#include "io/ExportLabelNotes.h"
#include "io/GraphExport.h"
#include "io/HM_Export.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// The graph formats place the nodes as the view does at its first zoom, whatever the zoom of the
// window the export was started from: the same places from the desktop and the command line.
bool WriteGraph(const HM_ExportRequest& r, void (*write)(const CHarrisMatrixViewCore&, std::ostream&))
{
    CRecordingDC model({100000, 100000}, 96, false);
    CDrawingContext& screen = r.pReference ? *r.pReference : model;
    CHarrisMatrixViewCore view(r.pDoc);
    view.InitialUpdate(HM_GetApp(), screen);
    // The lines are those of the window: straight or orthogonal, with or without direction boxes.
    if (r.pView) {
        view.m_bOrthogonal = r.pView->m_bOrthogonal;
        view.m_bShowDirection = r.pView->m_bShowDirection;
    }
    if (!view.DrawingFits()) {
        HM_ReportExportFailure(r.path, HM_EXPORT_TOO_LARGE);
        return false;
    }
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) { write(view, out); });
}
}  // namespace

bool HM_ExportRelationsTable(const HM_ExportRequest& r)
{
    HM_ExportLabelNotes notes;
    if (!HM_ExportThroughStream(r.path, [&](std::ostream& out) { HM_WriteRelationsTable(*r.pDoc, out, &notes); }))
        return false;
    notes.Show(1986);
    return true;
}

bool HM_ExportDot(const HM_ExportRequest& r) { return WriteGraph(r, HM_WriteDot); }

bool HM_ExportGraphML(const HM_ExportRequest& r) { return WriteGraph(r, HM_WriteGraphML); }
