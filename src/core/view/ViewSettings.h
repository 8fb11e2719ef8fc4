#pragma once
// What every diagram view takes from the application: the 18 diagram colours, the diagram font
// and the initial view switches. The desktop program fills it from the settings store at start-up
// and changes it through the colours and font commands; headless users keep the defaults.
#include "platform/DrawingContext.h"
#include "platform/LogFont.h"

// Indexes into HM_ViewSettings::m_diagramColors.
enum : int {
    HMCLR_STRATUM = 0,
    HMCLR_STRATUM_SEL = 1,
    HMCLR_SURFACE = 2,
    HMCLR_SURFACE_SEL = 3,
    HMCLR_LABEL = 4,
    HMCLR_LABEL_SEL = 5,
    HMCLR_SURFACE_LABEL = 6,
    HMCLR_SURFACE_LABEL_SEL = 7,
    HMCLR_RELATION = 8,
    HMCLR_RELATION_SEL = 9,
    HMCLR_GROUP = 10,
    HMCLR_GROUP_SEL = 11,
    HMCLR_GRID = 12,
    HMCLR_BACKGROUND = 13,
    HMCLR_STRATUM_BK = 14,
    HMCLR_STRATUM_BK_SEL = 15,
    HMCLR_SURFACE_BK = 16,
    HMCLR_SURFACE_BK_SEL = 17,
    HMCLR_COUNT = 18,
};

struct HM_ViewSettings {
    HM_ViewSettings();
    // The built-in colours; `windowColor` stands for the system's window background (index 13).
    static void DefaultColors(HM_COLORREF (&colors)[HMCLR_COUNT], HM_COLORREF windowColor = HM_RGB(255, 255, 255));

    HM_COLORREF m_diagramColors[HMCLR_COUNT];
    HM_LogFont m_diagramFont;  // face "Arial", height -10 (points), weight 400
    int m_bGridDefault = 1;
    int m_bDirectionDefault = 1;
    int m_b3dLook = 1;
};

HM_ViewSettings& HM_GetViewSettings();
