/*
 * Holds the one settings object that the whole program shares, and gives it its built-in colours
 * and font when first constructed.
 */
#include "view/ViewSettings.h"

HM_ViewSettings::HM_ViewSettings()
{
    DefaultColors(m_diagramColors);
    m_diagramFont.SetFaceName("Arial");
    m_diagramFont.lfHeight = -10;
    m_diagramFont.lfWeight = 400;
}

void HM_ViewSettings::DefaultColors(HM_COLORREF (&colors)[HMCLR_COUNT], HM_COLORREF windowColor)
{
    // The order must match the HMCLR_ indexes.
    static const HM_COLORREF kDefaults[HMCLR_COUNT] = {
        HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),       HM_RGB(0, 0, 0),
        HM_RGB(0, 0, 0),       HM_RGB(0, 255, 255),   HM_RGB(0, 0, 0),       HM_RGB(0, 255, 255),
        HM_RGB(0, 0, 0),       HM_RGB(255, 0, 0),     HM_RGB(0, 0, 255),     HM_RGB(0, 0, 255),
        HM_RGB(128, 128, 128), HM_RGB(255, 255, 255), HM_RGB(192, 192, 192), HM_RGB(255, 0, 255),
        HM_RGB(128, 128, 128), HM_RGB(255, 255, 0),
    };
    for (int i = 0; i < HMCLR_COUNT; ++i)
        colors[i] = kDefaults[i];
    // Replaces the table's background entry, so this must follow the copy.
    colors[HMCLR_BACKGROUND] = windowColor;
}

HM_ViewSettings& HM_GetViewSettings()
{
    // Constructed on the first call; callers get a reference, so changes reach all later readers.
    static HM_ViewSettings settings;
    return settings;
}
