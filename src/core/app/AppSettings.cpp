// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppSettings.h"

#include <cctype>
#include <cstdlib>

#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "settings/FontString.h"

namespace {
// The value names are the colours' display names, except the background's.
const unsigned kColorNameIds[HMCLR_COUNT] = {
    35003, 35004, 35005, 35020, 35006, 35007, 35024, 35025, 35008,
    35009, 35010, 35011, 35012, 35000, 35014, 35015, 35021, 35022,
};

// A signed decimal integer at `pos` (leading blanks skipped); none reads 0. Window coordinates
// may be negative.
long ReadDecimal(const std::string& text, std::size_t pos)
{
    // Keeps `pos` inside the text: a text that ends before a requested offset gives 0 for that
    // number.
    if (pos >= text.size())
        return 0;
    // The base is fixed at 10 because the stored numbers carry leading zeros: "0010" reads 10,
    // where base 0 would take it as octal and give 8. Reading stops at the blank after the number.
    return std::strtol(text.c_str() + pos, nullptr, 10);
}

// A colour component at `pos`: leading blanks, then digits up to the first non-digit, of which
// only the low 8 bits count (so no length of digits can overflow); no digits reads 0.
int ReadComponent(const std::string& text, std::size_t pos)
{
    // The bound is tested before each character, so a `pos` at the very end of the text is allowed
    // and gives 0.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    unsigned value = 0;
    // Masking at every step gives the same low byte as masking once at the end: "300" runs 3, 30,
    // 300 & 0xFF = 44. A minus sign is not a digit, so "-5" reads 0.
    for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        value = (value * 10 + static_cast<unsigned>(text[pos] - '0')) & 0xFF;
    return static_cast<int>(value);
}

std::string S(unsigned id) { return HM_LoadString(id); }
}  // namespace

// Gives 0 for an index outside 0 to HMCLR_COUNT - 1; the range test comes first, so the table is
// not read out of bounds.
unsigned HM_ColorValueNameId(int index)
{
    return index >= 0 && index < HMCLR_COUNT ? kColorNameIds[index] : 0;
}

// Only "(" and the two commas after it are looked for; the letters before and a closing bracket
// are not checked. "RGB(255, 128,0)" gives 255, 128 and 0, while "RGB(1,2" has no second comma and
// gives `def`. An empty component between commas counts as 0 and does not bring in the default.
HM_COLORREF HM_ParseColorValue(const std::string& text, HM_COLORREF def)
{
    std::size_t p = text.find('(');
    if (p == std::string::npos)
        return def;
    int red = ReadComponent(text, p + 1);
    // The search starts again behind the previous separator, so whatever follows a component's
    // digits is skipped up to the next comma.
    p = text.find(',', p + 1);
    if (p == std::string::npos)
        return def;
    int green = ReadComponent(text, p + 1);
    p = text.find(',', p + 1);
    if (p == std::string::npos)
        return def;
    int blue = ReadComponent(text, p + 1);
    return HM_RGB(red, green, blue);
}

HM_COLORREF GetProfileColor(const std::string& section, const std::string& name, HM_COLORREF def)
{
    return HM_ParseColorValue(HM_GetSettingsStore().GetProfileString(section, name, ""), def);
}

// Writes the form HM_ParseColorValue reads, with decimal components; the two must change together.
void WriteProfileColor(const std::string& section, const std::string& name, HM_COLORREF color)
{
    HM_GetSettingsStore().WriteProfileString(
        section, name,
        HM_Format("RGB(%d,%d,%d)", HM_GetRValue(color), HM_GetGValue(color), HM_GetBValue(color)));
}

void HM_LoadDiagramColors(HM_COLORREF colors[HMCLR_COUNT], HM_COLORREF windowColor)
{
    const std::string section = S(IDS_SECTION_COLORS);
    for (int i = 0; i < HMCLR_COUNT; ++i) {
        // The background has no fixed default: it follows the window colour the caller passes in.
        // The others come from the table, which shares its index order with kColorNameIds.
        HM_COLORREF def = i == HMCLR_BACKGROUND ? windowColor : kDefaultDiagramColors[i];
        colors[i] = GetProfileColor(section, S(kColorNameIds[i]), def);
    }
}

void HM_LoadAppSettings(HM_AppContext& app, HM_COLORREF windowColor)
{
    ISettingsStore& store = HM_GetSettingsStore();
    HM_LoadDiagramColors(app.m_diagramColors, windowColor);
    const std::string layout = S(IDS_SECTION_LAYOUT);
    app.m_nPositions = store.GetProfileInt(layout, S(IDS_VALUE_POSITIONS), 50);
    app.m_nLevels = store.GetProfileInt(layout, S(IDS_VALUE_LEVELS), 15);
    // The minimum is applied after reading, so it also catches a stored value: 3 positions or a
    // negative number become 10.
    if (app.m_nPositions < 10)
        app.m_nPositions = 10;
    if (app.m_nLevels < 2)
        app.m_nLevels = 2;
    app.m_bGridDefault = store.GetProfileInt(layout, S(IDS_VALUE_GRID), 1);
    app.m_bDirectionDefault = store.GetProfileInt(layout, S(IDS_VALUE_DIRECTION), 1);
    app.m_b3dLook = store.GetProfileInt(layout, S(IDS_VALUE_3DLOOK), 1);

    // The font is parsed straight into the application's font; the two checks below must follow,
    // as they replace a height or weight that is still 0 afterwards.
    ParseFontString(app.m_diagramFont, store.GetProfileString(layout, S(IDS_VALUE_FONT), "Arial,-10"));
    if (app.m_diagramFont.lfHeight == 0)
        app.m_diagramFont.lfHeight = -10;
    if (app.m_diagramFont.lfWeight == 0)
        app.m_diagramFont.lfWeight = 400;

    // Read as text: an unreadable value must not count as 0, which turns the copies off.
    const std::string interval = store.GetProfileString(S(IDS_SECTION_RECOVERY), S(IDS_VALUE_RECOVERY_INTERVAL), "");
    // strtol reports where it stopped, and only a stop at the end of the text counts: "60" is
    // accepted, "60s" is not. "0" is valid and stays 0.
    char* end = nullptr;
    const long seconds = std::strtol(interval.c_str(), &end, 10);
    // The upper limit is one day, 86400 seconds. It also rejects numbers too long for a long,
    // which strtol returns as the largest long, and keeps the cast to int32_t lossless.
    const bool valid = !interval.empty() && end && *end == '\0' && seconds >= 0 && seconds <= 24 * 3600;
    app.m_nRecoverySeconds = valid ? static_cast<int32_t>(seconds) : HM_AppContext::kDefaultRecoverySeconds;
}

// Uses the same section and value names as HM_LoadAppSettings, so a value added to one belongs in
// the other as well. The window placement is not included; HM_SaveFramePlacement writes that.
void HM_SaveAppSettings(const HM_AppContext& app)
{
    ISettingsStore& store = HM_GetSettingsStore();
    const std::string colors = S(IDS_SECTION_COLORS);
    for (int i = 0; i < HMCLR_COUNT; ++i)
        WriteProfileColor(colors, S(kColorNameIds[i]), app.m_diagramColors[i]);
    const std::string layout = S(IDS_SECTION_LAYOUT);
    store.WriteProfileInt(layout, S(IDS_VALUE_POSITIONS), app.m_nPositions);
    store.WriteProfileInt(layout, S(IDS_VALUE_LEVELS), app.m_nLevels);
    store.WriteProfileInt(layout, S(IDS_VALUE_GRID), app.m_bGridDefault);
    store.WriteProfileInt(layout, S(IDS_VALUE_DIRECTION), app.m_bDirectionDefault);
    store.WriteProfileInt(layout, S(IDS_VALUE_3DLOOK), app.m_b3dLook);
    store.WriteProfileString(layout, S(IDS_VALUE_FONT), FormatFontString(app.m_diagramFont));
    store.WriteProfileInt(S(IDS_SECTION_RECOVERY), S(IDS_VALUE_RECOVERY_INTERVAL), app.m_nRecoverySeconds);
}

// "0010 0020 0800 0600" gives left 10, top 20, right 800 and bottom 600. An empty text leaves the
// struct's initial rectangle, but a text that is merely short gives 0 for each number beyond its
// end.
HM_FramePlacement HM_ParseFramePlacement(const std::string& pos, int iconic, int maximized)
{
    HM_FramePlacement p;
    if (!pos.empty()) {
        p.left = static_cast<int>(ReadDecimal(pos, 0));
        p.top = static_cast<int>(ReadDecimal(pos, 5));
        p.right = static_cast<int>(ReadDecimal(pos, 10));
        p.bottom = static_cast<int>(ReadDecimal(pos, 15));
    }
    p.bIconic = iconic != 0;
    p.bMaximized = maximized != 0;
    return p;
}

// Four characters and a blank for each number put them at offsets 0, 5, 10 and 15, where
// HM_ParseFramePlacement reads them. That width holds from -999 to 9999; -5 becomes "-005".
std::string HM_FormatFramePos(const HM_FramePlacement& p)
{
    return HM_Format("%04d %04d %04d %04d", p.left, p.top, p.right, p.bottom);
}

// The flags default to 0, so a first start opens the window neither minimized nor maximized.
HM_FramePlacement HM_LoadFramePlacement()
{
    ISettingsStore& store = HM_GetSettingsStore();
    const std::string layout = S(IDS_SECTION_LAYOUT);
    return HM_ParseFramePlacement(store.GetProfileString(layout, S(IDS_VALUE_FRAME_POS), ""),
                                  store.GetProfileInt(layout, S(IDS_VALUE_FRAME_ICONIC), 0),
                                  store.GetProfileInt(layout, S(IDS_VALUE_FRAME_MAXIMIZED), 0));
}

void HM_SaveFramePlacement(const HM_FramePlacement& p)
{
    ISettingsStore& store = HM_GetSettingsStore();
    const std::string layout = S(IDS_SECTION_LAYOUT);
    store.WriteProfileString(layout, S(IDS_VALUE_FRAME_POS), HM_FormatFramePos(p));
    store.WriteProfileInt(layout, S(IDS_VALUE_FRAME_ICONIC), p.bIconic ? 1 : 0);
    store.WriteProfileInt(layout, S(IDS_VALUE_FRAME_MAXIMIZED), p.bMaximized ? 1 : 0);
}
