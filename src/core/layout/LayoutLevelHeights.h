// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level heights a layout ends with: the fixed height when minimum and maximum agree,
// otherwise raised where the level is crowded (`crowding` gives a level's smallest angle).
#include <cstdint>
#include <functional>

class CHarrisMatrixDoc;

void HM_SetLevelHeights(CHarrisMatrixDoc& doc, const std::function<float(int32_t)>& crowding);
