// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/FontString.h"

// Fixes the text form of a font record: the face name, then thirteen numbers, separated by commas
// in a set order. One test parses a table of strings, among them short, empty, overlong and
// non-numeric ones, and compares every member. The other formats a record, parses the text into a
// second record and formats that again, so parser and formatter must agree on the order.
TEST(FontString, ParsesFieldsInOrder)
{
    struct Case {
        const char* text;
        const char* face;
        int32_t height, width, escapement, orientation, weight;
        uint8_t italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
    };
    // Keeping the low 8 bits turns 300 into 300 - 256 = 44, -1 into 255 and 256 into 0. A long
    // name is cut to 31 characters, yet the height after its comma is still read.
    const Case cases[] = {
        {"Arial,-10", "Arial", -10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Times New Roman,-12,0,0,0,700", "Times New Roman", -12, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0},
        // Blanks before a number are allowed: the page layout's default is written that way.
        {"Arial, 10", "Arial", 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Arial,-12,0,0,0,,1", "Arial", -12, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"F,1,2,3,4,5,6,7,8,9,10,11,12,13", "F", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
        // The fourteenth field ends at the next comma; later fields are ignored.
        {"F,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "F", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
        // 8-bit members keep the low 8 bits; text that is no number reads 0.
        {"F,x,,,,,300,-1,256", "F", 0, 0, 0, 0, 0, 44, 255, 0, 0, 0, 0, 0, 0},
        {"", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {",-8", "", -8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Name that is longer than thirty-one characters,-9", "Name that is longer than thirty", -9, 0, 0, 0, 0, 0, 0, 0,
         0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        HM_LogFont f;
        f.lfWeight = 999;  // parsing starts from a cleared record
        f.lfQuality = 9;
        ParseFontString(f, c.text);
        // The face name is a character array, so its contents have to be compared and not its
        // address.
        EXPECT_STREQ(f.lfFaceName, c.face) << c.text;
        EXPECT_EQ(f.lfHeight, c.height) << c.text;
        EXPECT_EQ(f.lfWidth, c.width) << c.text;
        EXPECT_EQ(f.lfEscapement, c.escapement) << c.text;
        EXPECT_EQ(f.lfOrientation, c.orientation) << c.text;
        EXPECT_EQ(f.lfWeight, c.weight) << c.text;
        EXPECT_EQ(f.lfItalic, c.italic) << c.text;
        EXPECT_EQ(f.lfUnderline, c.underline) << c.text;
        EXPECT_EQ(f.lfStrikeOut, c.strikeOut) << c.text;
        EXPECT_EQ(f.lfCharSet, c.charSet) << c.text;
        EXPECT_EQ(f.lfOutPrecision, c.outPrecision) << c.text;
        EXPECT_EQ(f.lfClipPrecision, c.clipPrecision) << c.text;
        EXPECT_EQ(f.lfQuality, c.quality) << c.text;
        EXPECT_EQ(f.lfPitchAndFamily, c.pitchAndFamily) << c.text;
    }
}

TEST(FontString, FormatsAllFourteenFieldsAndReadsBack)
{
    HM_LogFont f;
    f.SetFaceName("Courier New");
    f.lfHeight = -13;
    f.lfWeight = 700;
    f.lfItalic = 1;
    f.lfCharSet = 238;
    f.lfPitchAndFamily = 49;
    const std::string text = FormatFontString(f);
    EXPECT_EQ(text, "Courier New,-13,0,0,0,700,1,0,0,238,0,0,0,49");
    // Comparing the two texts covers all fourteen fields at once, those left at 0 included.
    HM_LogFont g;
    ParseFontString(g, text);
    EXPECT_EQ(FormatFontString(g), text);
    // An empty record still writes every comma, so the position of each field never depends on its
    // value.
    EXPECT_EQ(FormatFontString(HM_LogFont()), ",0,0,0,0,0,0,0,0,0,0,0,0,0");
}
