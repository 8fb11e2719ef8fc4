// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The matrix as one self-contained web page to share: zoom, pan, find and follow a unit.
struct HM_ExportRequest;

bool HM_ExportHtml(const HM_ExportRequest& request);
