// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "platform/SettingsStore.h"

namespace {
// Each test works on its own in-memory store.
class AppSettingsTest : public ::testing::Test {
protected:
    // The store is set for the whole program through a pointer. Google Test builds a new fixture
    // for each test, so no stored value passes from one test to the next.
    void SetUp() override { HM_SetSettingsStore(&m_store); }
    // Unset before the fixture and its m_store are destroyed, so that no pointer to a dead store
    // remains.
    void TearDown() override { HM_SetSettingsStore(nullptr); }
    CMemorySettingsStore m_store;
};

// Passed to the loader as the window colour. Its unusual value shows that the background's default
// comes from this argument and not from a fixed table.
const HM_COLORREF kWindow = HM_RGB(240, 241, 242);
}  // namespace

// A text with broken structure gives the whole fallback, while a bad number inside a complete one
// is repaired by itself: 300 keeps its low byte, 300 - 256 = 44.
TEST(ColorValue, ParsesAndRepairs)
{
    // No case expects this colour by parsing, so getting it back proves that the fallback was
    // used.
    const HM_COLORREF def = HM_RGB(1, 2, 3);
    struct Case {
        const char* text;
        HM_COLORREF expected;
    } cases[] = {
        {"RGB(128,128,128)", HM_RGB(128, 128, 128)},
        {"RGB(300,0,0)", HM_RGB(44, 0, 0)},  // only the low 8 bits count
        {"RGB( 7, 8,9)", HM_RGB(7, 8, 9)},   // leading blanks allowed
        {"RGB(,x,5)", HM_RGB(0, 0, 5)},      // no digits read 0
        {"255", def},                        // no parenthesis
        {"", def},
        {"RGB(1,2)", def},                    // blue missing
        {"RGB(1)", def},                      // green missing
        {"RGB(99999999999999999999,0,0)", HM_RGB(255, 0, 0)},  // 10^20 - 1, low byte 255
    };
    for (const Case& c : cases)
        EXPECT_EQ(HM_ParseColorValue(c.text, def), c.expected) << c.text;
}

// Nothing has been stored, so the values checked here are the loader's own defaults.
TEST_F(AppSettingsTest, FirstStartGivesTheDefaults)
{
    HM_AppContext app;
    HM_LoadAppSettings(app, kWindow);
    EXPECT_EQ(app.m_nPositions, 50);
    EXPECT_EQ(app.m_nLevels, 15);
    EXPECT_EQ(app.m_bGridDefault, 1);
    EXPECT_EQ(app.m_bDirectionDefault, 1);
    EXPECT_EQ(app.m_b3dLook, 1);
    EXPECT_EQ(app.m_diagramColors[5], HM_RGB(0, 255, 255));
    EXPECT_EQ(app.m_diagramColors[12], HM_RGB(128, 128, 128));
    EXPECT_EQ(app.m_diagramColors[HMCLR_BACKGROUND], kWindow);
    EXPECT_STREQ(app.m_diagramFont.lfFaceName, "Arial");
    // A negative height in a LOGFONT asks for a character height, a positive one for the cell
    // height, so the sign has to be kept.
    EXPECT_EQ(app.m_diagramFont.lfHeight, -10);
    EXPECT_EQ(app.m_diagramFont.lfWeight, 400);
    EXPECT_EQ(app.m_diagramFont.lfWidth, 0);
    EXPECT_EQ(app.m_diagramFont.lfItalic, 0);
}

TEST_F(AppSettingsTest, RoundTripKeepsEveryValueUnderItsName)
{
    HM_AppContext app;
    HM_LoadAppSettings(app, kWindow);
    // Each index gets a colour of its own, so two entries stored under each other's names would be
    // noticed. Index 13, for example, gives RGB(13,26,242).
    for (int i = 0; i < HMCLR_COUNT; ++i)
        app.m_diagramColors[i] = HM_RGB(i, 2 * i, 255 - i);
    // These values differ from the defaults 50, 15 and 1; a setting that was not saved would come
    // back as its default and fail below.
    app.m_nPositions = 77;
    app.m_nLevels = 9;
    app.m_bGridDefault = 0;
    app.m_diagramFont.lfHeight = -13;
    app.m_diagramFont.lfItalic = 1;
    app.m_diagramFont.SetFaceName("Times New Roman");
    HM_SaveAppSettings(app);

    // The background is stored as "Diagram", not under its display name.
    EXPECT_EQ(m_store.GetProfileString("Colors", "Diagram", ""), "RGB(13,26,242)");
    // Reading the store directly checks the entry names, which a round trip alone would not: a
    // name changed in both the saving and the loading code would still pass it.
    EXPECT_EQ(m_store.GetProfileString("Colors", "Grid colour", ""), "RGB(12,24,243)");
    EXPECT_EQ(m_store.GetProfileInt("Layout", "Positions", 0), 77);

    // A second context, so that the values have to come through the store.
    HM_AppContext back;
    HM_LoadAppSettings(back, kWindow);
    for (int i = 0; i < HMCLR_COUNT; ++i)
        EXPECT_EQ(back.m_diagramColors[i], app.m_diagramColors[i]) << i;
    EXPECT_EQ(back.m_nPositions, 77);
    EXPECT_EQ(back.m_nLevels, 9);
    EXPECT_EQ(back.m_bGridDefault, 0);
    EXPECT_EQ(back.m_diagramFont.lfHeight, -13);
    EXPECT_EQ(back.m_diagramFont.lfItalic, 1);
    EXPECT_STREQ(back.m_diagramFont.lfFaceName, "Times New Roman");
}

TEST_F(AppSettingsTest, BadStoredValuesAreRepaired)
{
    // Numbers below the limit are raised to it and not replaced by the default: 3 becomes 10
    // rather than 50, and -4 becomes 2 rather than 15.
    m_store.WriteProfileInt("Layout", "Positions", 3);
    m_store.WriteProfileInt("Layout", "Levels", -4);
    m_store.WriteProfileString("Colors", "Stratum rectangle colour", "RGB(300,0,0)");
    // Without a parenthesis this is no colour at all, so the entry's default applies; the line
    // above has the right form and is only reduced to its low byte.
    m_store.WriteProfileString("Colors", "Relation colour", "12");
    // The sixth field is the weight, left empty here, and the seventh is italic. An empty field
    // must still count, or the 1 would be read as the weight.
    m_store.WriteProfileString("Layout", "Font", "Courier New,-12,0,0,0,,1");
    HM_AppContext app;
    HM_LoadAppSettings(app, kWindow);
    EXPECT_EQ(app.m_nPositions, 10);
    EXPECT_EQ(app.m_nLevels, 2);
    EXPECT_EQ(app.m_diagramColors[0], HM_RGB(44, 0, 0));
    EXPECT_EQ(app.m_diagramColors[8], HM_RGB(0, 0, 0));  // the default
    EXPECT_STREQ(app.m_diagramFont.lfFaceName, "Courier New");
    EXPECT_EQ(app.m_diagramFont.lfHeight, -12);
    EXPECT_EQ(app.m_diagramFont.lfWeight, 400);  // empty weight repaired
    EXPECT_EQ(app.m_diagramFont.lfItalic, 1);

    // Clamped values are written back clamped.
    HM_SaveAppSettings(app);
    // The fallback of 0 differs from the expected values, so a missing entry would fail.
    EXPECT_EQ(m_store.GetProfileInt("Layout", "Positions", 0), 10);
    EXPECT_EQ(m_store.GetProfileInt("Layout", "Levels", 0), 2);
}

// Zero is a valid interval and must not be repaired to the default, unlike a negative number or a
// text without digits.
TEST_F(AppSettingsTest, RecoveryIntervalDefaultOffAndRepair)
{
    HM_AppContext first;
    HM_LoadAppSettings(first, kWindow);
    // Checked before the loop writes its first entry, while the store is still empty.
    EXPECT_EQ(first.m_nRecoverySeconds, 120);  // two minutes
    struct Case {
        const char* stored;
        int32_t expected;
    } cases[] = {{"1", 1}, {"0", 0}, {"-5", 120}, {"soon", 120}, {"600", 600}};
    for (const Case& c : cases) {
        m_store.WriteProfileString("Recovery", "Interval seconds", c.stored);
        HM_AppContext app;
        HM_LoadAppSettings(app, kWindow);
        EXPECT_EQ(app.m_nRecoverySeconds, c.expected) << c.stored;
        HM_SaveAppSettings(app);
        // The repaired value is what gets saved: "soon" goes back as 120. The fallback is -1
        // because 0 is a real value here and could hide a missing entry.
        EXPECT_EQ(m_store.GetProfileInt("Recovery", "Interval seconds", -1), c.expected) << c.stored;
    }
}

// The text ends after the weight; the fields that are absent read as 0.
TEST_F(AppSettingsTest, FontWithWeightAndZeros)
{
    m_store.WriteProfileString("Layout", "Font", "Verdana,-12,0,0,0,700");
    HM_AppContext app;
    HM_LoadAppSettings(app, kWindow);
    EXPECT_STREQ(app.m_diagramFont.lfFaceName, "Verdana");
    EXPECT_EQ(app.m_diagramFont.lfHeight, -12);
    EXPECT_EQ(app.m_diagramFont.lfWeight, 700);
    EXPECT_EQ(app.m_diagramFont.lfItalic, 0);
    EXPECT_EQ(app.m_diagramFont.lfPitchAndFamily, 0);
}

// Fields are found by column, not by the blanks between them: four characters and a blank each,
// starting at 0, 5, 10 and 15.
TEST(FramePlacement, ReadsFixedOffsets)
{
    HM_FramePlacement p = HM_ParseFramePlacement("0050 0040 1000 0700", 0, 0);
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.top, 40);
    EXPECT_EQ(p.right, 1000);
    EXPECT_EQ(p.bottom, 700);
    EXPECT_EQ(HM_FormatFramePos(p), "0050 0040 1000 0700");

    // Other field widths are still read at offsets 0, 5, 10 and 15.
    p = HM_ParseFramePlacement("50 40 1000 700", 0, 0);
    EXPECT_EQ(p.left, 50);
    EXPECT_EQ(p.top, 1000);  // offset 5: " 1000 700"
    EXPECT_EQ(p.right, 700); // offset 10: " 700"
    EXPECT_EQ(p.bottom, 0);  // offset 15 lies past the end

    // Negative coordinates of a window beyond the screen's left edge survive the round trip.
    HM_FramePlacement q;
    // The sign has to fit into the four columns of its field, or the fields after it would shift
    // and be read from the wrong place.
    q.left = -8;
    q.top = -8;
    q.right = 1288;
    q.bottom = 808;
    p = HM_ParseFramePlacement(HM_FormatFramePos(q), 0, 0);
    EXPECT_EQ(p.left, -8);
    EXPECT_EQ(p.top, -8);
    EXPECT_EQ(p.right, 1288);
    EXPECT_EQ(p.bottom, 808);
}

// An empty store gives a fixed position with both flags off; after that, saving and loading are
// checked on the same store.
TEST_F(AppSettingsTest, PlacementDefaultsAndFlags)
{
    HM_FramePlacement p = HM_LoadFramePlacement();
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 10);
    EXPECT_EQ(p.right, 800);
    EXPECT_EQ(p.bottom, 600);
    EXPECT_FALSE(p.bIconic);
    EXPECT_FALSE(p.bMaximized);

    p.bIconic = true;
    p.bMaximized = true;
    HM_SaveFramePlacement(p);
    // The position is one text in the fixed columns, while the two flags are numbers in entries of
    // their own.
    EXPECT_EQ(m_store.GetProfileString("Layout", "MDIFramePos", ""), "0010 0010 0800 0600");
    EXPECT_EQ(m_store.GetProfileInt("Layout", "MDIFrameIsIconic", 0), 1);
    // Entry names count to the letter, this spelling included: with another one, flags already
    // stored would no longer be found.
    EXPECT_EQ(m_store.GetProfileInt("Layout", "MDIFrameIsMaximazed", 0), 1);
    m_store.WriteProfileInt("Layout", "MDIFrameIsIconic", 5);  // any non-zero value means yes
    EXPECT_TRUE(HM_LoadFramePlacement().bIconic);
}
