// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's own settings in the per-user store: the diagram colours, the grid of new
// diagrams, the view-switch defaults and the main window's placement. The desktop program reads
// them at start-up and writes them back at exit.
#include <string>

#include "document/HM_AppContext.h"

// String ids of the section and value names.
enum : unsigned {
    IDS_COMPANY = 500,
    IDS_SECTION_COLORS = 501,
    IDS_SECTION_LAYOUT = 502,
    IDS_SECTION_DIAGRAM = 503,
    IDS_SECTION_RECOVERY = 504,
    IDS_SECTION_RECORD_CHECK = 505,
    IDS_VALUE_POSITIONS = 508,
    IDS_VALUE_LEVELS = 509,
    IDS_VALUE_GRID = 510,
    IDS_VALUE_DIRECTION = 511,
    IDS_VALUE_3DLOOK = 512,
    IDS_VALUE_FONT = 513,
    IDS_VALUE_FRAME_POS = 514,
    IDS_VALUE_FRAME_ICONIC = 515,
    IDS_VALUE_FRAME_MAXIMIZED = 516,
    IDS_VALUE_RECOVERY_INTERVAL = 517,
};

// String id of the value name under which colour `index` is stored.
unsigned HM_ColorValueNameId(int index);

// Reads "RGB(r,g,b)"; a value without "(" or without either "," gives `def`. Each component
// keeps its low 8 bits.
HM_COLORREF GetProfileColor(const std::string& section, const std::string& name, HM_COLORREF def);
void WriteProfileColor(const std::string& section, const std::string& name, HM_COLORREF color);
HM_COLORREF HM_ParseColorValue(const std::string& text, HM_COLORREF def);

// The 18 diagram colours as stored, or their defaults where none is stored.
void HM_LoadDiagramColors(HM_COLORREF colors[HMCLR_COUNT], HM_COLORREF windowColor);

// Colours, grid size (raised to at least 10 positions and 2 levels), view switches, the font and
// the recovery interval (0 turns the copies off; a negative or unreadable value gives the default).
// `windowColor` is the default of the background colour.
void HM_LoadAppSettings(HM_AppContext& app, HM_COLORREF windowColor);
void HM_SaveAppSettings(const HM_AppContext& app);

// The main window's placement: the restored rectangle and the minimized and maximized flags.
struct HM_FramePlacement {
    int left = 10;
    int top = 10;
    int right = 800;
    int bottom = 600;
    bool bIconic = false;
    bool bMaximized = false;
};

// The four numbers are read at the fixed offsets 0, 5, 10 and 15 of the stored text; an empty
// text gives the rectangle 10, 10, 800, 600.
HM_FramePlacement HM_ParseFramePlacement(const std::string& pos, int iconic, int maximized);
std::string HM_FormatFramePos(const HM_FramePlacement& placement);
HM_FramePlacement HM_LoadFramePlacement();
void HM_SaveFramePlacement(const HM_FramePlacement& placement);
