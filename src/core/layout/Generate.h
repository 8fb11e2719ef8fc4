// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "layout/Alg_Sugiyama.h"

class CHarrisMatrixDoc;

// Generate with the classic layout's options beside the diagram's settings (benchmarks time
// the steps, tests choose when the layout takes two threads); GenerateDrawing is this with the
// defaults. False when a checked phase broke its guarantee; `fault` then names it.
bool HM_GenerateDrawing(CHarrisMatrixDoc& doc, const Alg_SugiyamaOptions& options, std::string* fault = nullptr);
