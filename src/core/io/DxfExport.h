// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram as a DXF drawing of LINE and TEXT entities in the view's logical units (LF line
// ends), drawn from the view's geometry as the painting draws it.
#include <cstdint>
#include <iosfwd>

class CHarrisMatrixViewCore;
struct HM_ExportRequest;

// Ticks the view's progress (m_pProgress) while set.
void HM_WriteDxf(const CHarrisMatrixViewCore& view, std::ostream& out);
// How many times writing the drawing ticks the progress.
uint64_t HM_DxfTicks(const CHarrisMatrixViewCore& view);
// The export's writer: the drawing of the request's view with its progress; an empty file
// without a view.
bool HM_ExportDxf(const HM_ExportRequest& request);
