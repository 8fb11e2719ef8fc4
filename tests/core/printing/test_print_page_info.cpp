// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "document/HM_AppContext.h"
#include "platform/Document.h"
#include "platform/SettingsStore.h"
#include "printing/CPrintInfo.h"
#include "printing/CPrintPageInfo.h"

namespace {
// A measurement packs its unit into the top byte and its length in twips, 1440 to the inch, into
// the lower 24 bits. One inch is therefore 0x010005A0, and the unit survives beside the length.
constexpr uint32_t CM = 3u << 24;
constexpr uint32_t MM = 2u << 24;
constexpr uint32_t IN = 1u << 24;
}  // namespace

TEST(Measurement, Parse)
{
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    };
    // Parsing rounds to the nearest twip: 2.5 cm is 1417.32 and gives 1417, 10 mm is 566.93 and
    // gives 567. Blanks may surround a bare number or stand before a unit, but not after one.
    const Case cases[] = {
        {"2.5 cm", true, CM | 1417},
        {"2", true, CM | 1134},  // no unit: centimetres (1133.86 rounds up)
        {"  1.5  ", true, CM | 850},
        {"1in", true, IN | 1440},
        {"1 IN", true, IN | 1440},
        {"10 mm", true, MM | 567},
        {"10 Mm", true, MM | 567},
        {"25.4mm", true, MM | 1440},
        {".5 in", true, IN | 720},
        {"2. cm", true, CM | 1134},
        {"0", true, CM | 0},
        {"1 cm ", false, 0},  // a blank after the unit
        {"1,5 cm", false, 0},
        {"1.2.3", false, 0},
        {"cm", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"1 inch", false, 0},
        {"1 cm x", false, 0},
        {"-1 cm", false, 0},
        {"1 2", false, 0},
        {"0000000000000000000000000000000000000000000000001", true, CM | 567},  // 49 characters
        {"00000000000000000000000000000000000000000000000001", false, 0},      // 50 characters
        // The largest length a measurement holds is 0xFFFFFF = 16,777,215 twips.
        {"11650.84 in", true, IN | 16777210},
        {"11651 in", false, 0},
        {"99999999999 in", false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a parse that reports success without storing a
        // result is noticed.
        uint32_t m = 0xDEADBEEF;
        bool ok = CPrintPageInfo::ParseMeasurement(c.text, m);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        if (ok && c.ok) {
            EXPECT_EQ(m, c.value) << '"' << c.text << '"';
        }
    }
}

TEST(Measurement, FormatAndConvert)
{
    // Three decimals lose too little to matter when read back: 1417 twips are 2.4994 cm, written
    // as 2.499, which parses to 1416.76 and rounds to 1417 again.
    EXPECT_EQ(CPrintPageInfo::FormatMeasurement(CM | 1417), "2.499 cm");
    EXPECT_EQ(CPrintPageInfo::FormatMeasurement(IN | 1440), "1.000 in");
    EXPECT_EQ(CPrintPageInfo::FormatMeasurement(MM | 567), "10.001 mm");
    // Unit codes outside 1 to 3, here 0 and 4, have no text form and give an empty string.
    EXPECT_EQ(CPrintPageInfo::FormatMeasurement(0 | 1440), "");
    EXPECT_EQ(CPrintPageInfo::FormatMeasurement((4u << 24) | 1440), "");

    struct Twips {
        double length;
        int unit;
        bool ok;
        int32_t twips;
    };
    // Unlike parsing, this conversion cuts the fraction off: 10 mm gives 566 here and 567 there,
    // and 11650.84 in gives 16777209 instead of 16777210. Unit codes 0 and 9 count as centimetres.
    // Negative lengths are accepted, but the 24-bit limit holds for either sign.
    const Twips toTwips[] = {
        {1, 1, true, 1440},     {2.5, 3, true, 1417},   {10, 2, true, 566},     {2.5, 0, true, 1417},
        {2.5, 9, true, 1417},   {-1, 1, true, -1440},   {11650.84, 1, true, 16777209},
        {11651, 1, false, 0},   {-11651, 1, false, 0},
    };
    for (const Twips& c : toTwips) {
        int32_t t = 0;
        EXPECT_EQ(CPrintPageInfo::TwipsFromLength(c.length, c.unit, t), c.ok) << c.length << " " << c.unit;
        if (c.ok) {
            EXPECT_EQ(t, c.twips) << c.length << " " << c.unit;
        }
    }

    struct Length {
        int32_t twips;
        int unit;
        bool ok;
        double length;
    };
    // Lengths are rounded to two decimals: 566 twips are 9.984 mm and give 9.98, and a single twip
    // in inches gives 0. In this direction an unknown unit code is refused, not taken as
    // centimetres.
    const Length toLength[] = {
        {1440, 1, true, 1.0},   {1417, 3, true, 2.5}, {566, 2, true, 9.98}, {720, 2, true, 12.7},
        {1, 1, true, 0.0},      {1440, 0, false, 0},  {1440, 4, false, 0},
        {9, 1, true, 0.01},  // 0.00625 rounds up
    };
    for (const Length& c : toLength) {
        // Starting from -1 shows that the result is written on failure too, since the refused
        // cases expect 0.
        double v = -1;
        EXPECT_EQ(CPrintPageInfo::LengthFromTwips(c.twips, c.unit, v), c.ok) << c.twips << " " << c.unit;
        EXPECT_DOUBLE_EQ(v, c.length) << c.twips << " " << c.unit;
    }
}

// Installs an empty store in memory before the test body runs, because the constructor of
// CPrintPageInfo reads its values from the installed store. TearDown takes the pointer out again
// while m_store still exists.
class PageSetupStore : public ::testing::Test {
protected:
    void SetUp() override { HM_SetSettingsStore(&m_store); }
    void TearDown() override { HM_SetSettingsStore(nullptr); }
    CMemorySettingsStore m_store;
};

TEST_F(PageSetupStore, ConstructorDefaults)
{
    CPrintPageInfo p;
    EXPECT_EQ(p.m_nTopMargin, CM | 1417);
    EXPECT_EQ(p.m_nBottomMargin, CM | 1417);
    EXPECT_EQ(p.m_nLeftMargin, CM | 1134);
    EXPECT_EQ(p.m_nRightMargin, CM | 1134);
    EXPECT_EQ(p.m_nHeaderIndent, CM | 850);
    EXPECT_EQ(p.m_nFooterIndent, CM | 850);
    EXPECT_EQ(p.m_strHeader, "File &f");
    EXPECT_EQ(p.m_strFooter, "page &p");
    EXPECT_STREQ(p.m_headerFont.lfFaceName, "Arial");
    EXPECT_EQ(p.m_headerFont.lfHeight, 10);  // points
    EXPECT_EQ(p.m_headerFont.lfWeight, 0);
    EXPECT_STREQ(p.m_footerFont.lfFaceName, "Arial");
    EXPECT_EQ(p.m_footerFont.lfHeight, 10);
    EXPECT_EQ(p.m_nHeaderAlignment, 1);
    EXPECT_EQ(p.m_nFooterAlignment, 1);
    EXPECT_EQ(p.m_nLayoutAlignment, 0);
    // The order matters, since GetCodeValue addresses the values by index, starting at 0.
    EXPECT_EQ(p.GetCodes(), std::vector<std::string>({"&F", "&A", "&P", "&N", "&D", "&T"}));
    int32_t top, left, bottom, right, header, footer;
    p.GetMargins(top, left, bottom, right);
    p.GetIndents(header, footer);
    // GetMargins and GetIndents return bare twips without the unit byte, so CM | 1417 arrives as
    // 1417.
    EXPECT_EQ(std::vector<int32_t>({top, left, bottom, right, header, footer}),
              std::vector<int32_t>({1417, 1134, 1417, 1134, 850, 850}));
}

TEST_F(PageSetupStore, ConstructorReadsStoreAndZeroesBadMeasurements)
{
    const char* s = "Page Setup";
    m_store.WriteProfileString(s, "Top margin", "1 in");
    // The blank after the unit makes the text invalid. The field then becomes 0 and does not fall
    // back to the default of 2.5 cm.
    m_store.WriteProfileString(s, "Bottom margin", "1 in ");  // invalid: field 0
    m_store.WriteProfileString(s, "Footer Indent", "12mm");
    // The header and footer texts are stored under keys that look like such texts themselves. The
    // second argument is the key, the third the value, and changing a key would lose stored
    // settings.
    m_store.WriteProfileString(s, "File &f", "&A: &F");
    m_store.WriteProfileString(s, "page &p of &n", "page &p of &n");
    // The face name comes first, then the height in points; the last number is the weight.
    m_store.WriteProfileString(s, "Header text font", "Times New Roman,12,0,0,0,700");
    m_store.WriteProfileInt(s, "Footer text alignment", 2);
    m_store.WriteProfileInt(s, "Layout alignment", 5);
    CPrintPageInfo p;
    EXPECT_EQ(p.m_nTopMargin, IN | 1440);
    EXPECT_EQ(p.m_nBottomMargin, 0u);
    EXPECT_EQ(p.m_nFooterIndent, MM | 680);
    EXPECT_EQ(p.m_strHeader, "&A: &F");
    EXPECT_EQ(p.m_strFooter, "page &p of &n");
    EXPECT_STREQ(p.m_headerFont.lfFaceName, "Times New Roman");
    EXPECT_EQ(p.m_headerFont.lfHeight, 12);
    EXPECT_EQ(p.m_headerFont.lfWeight, 700);
    EXPECT_EQ(p.GetFooterAlignment(), 2);
    EXPECT_EQ(p.GetLayoutAlignment(), 5);

    // What is saved reads back the same.
    CMemorySettingsStore other;
    // A second, empty store takes the saved values, so whatever q reads below must have been
    // written by SaveToStore.
    HM_SetSettingsStore(&other);
    p.SaveToStore(s);
    EXPECT_EQ(other.GetProfileString(s, "Top margin", ""), "1.000 in");
    // The zeroed margin has no unit and is saved as an empty text. Getting "" and not the default
    // "x" shows that the entry was really written; read back, it fails to parse and gives 0 again.
    EXPECT_EQ(other.GetProfileString(s, "Bottom margin", "x"), "");
    CPrintPageInfo q;
    EXPECT_EQ(q.m_nTopMargin, p.m_nTopMargin);
    EXPECT_EQ(q.m_nFooterIndent, p.m_nFooterIndent);
    EXPECT_EQ(q.m_strHeader, p.m_strHeader);
    EXPECT_EQ(q.m_strFooter, p.m_strFooter);
    // Compares the whole structure bytewise, including what follows the end of the face name, so
    // unused bytes have to match as well.
    EXPECT_EQ(0, std::memcmp(&q.m_headerFont, &p.m_headerFont, sizeof p.m_headerFont));
    EXPECT_EQ(q.m_nFooterAlignment, 2);
    EXPECT_EQ(q.m_nLayoutAlignment, 5);
}

TEST(PageLayout, SetMarginsAndIndents)
{
    CPrintPageInfo p;
    const uint32_t before = p.m_nLeftMargin;
    // The arguments run top, left, bottom, right, and the flags choose which are applied. The left
    // flag is missing, so 99 is ignored.
    EXPECT_TRUE(p.SetMargins(1, 99, 2, 3, PAGE_TOP_MARGIN | PAGE_BOTTOM_MARGIN | PAGE_RIGHT_MARGIN, MEASURE_INCHES));
    EXPECT_EQ(p.m_nTopMargin, IN | 1440);
    EXPECT_EQ(p.m_nLeftMargin, before);
    EXPECT_EQ(p.m_nBottomMargin, IN | 2880);
    EXPECT_EQ(p.m_nRightMargin, IN | 4320);
    // An unknown unit code is taken as centimetres.
    EXPECT_TRUE(p.SetIndents(1.5, 2.5, PAGE_HEADER_INDENT | PAGE_FOOTER_INDENT, 7));
    // 1.5 cm is 850.39 twips, cut to 850.
    EXPECT_EQ(p.m_nHeaderIndent, CM | 850);
    EXPECT_EQ(p.m_nFooterIndent, CM | 1417);
    EXPECT_TRUE(p.SetIndents(10, 0, PAGE_FOOTER_INDENT, MEASURE_MILLIMETRES));
    EXPECT_EQ(p.m_nHeaderIndent, CM | 850);
    // A length of 0 still stores its unit, so the field differs from the plain 0 that a bad text
    // leaves.
    EXPECT_EQ(p.m_nFooterIndent, MM | 0);
    // Lengths that do not fit, or negative ones, leave their field alone.
    EXPECT_FALSE(p.SetMargins(20000, 0, -1, 0, PAGE_TOP_MARGIN | PAGE_BOTTOM_MARGIN, MEASURE_INCHES));
    // 20000 inches would be 28,800,000 twips, beyond the 24 bits. The bottom margin is refused for
    // its sign, although TwipsFromLength by itself converts negative lengths.
    EXPECT_EQ(p.m_nTopMargin, IN | 1440);
    EXPECT_EQ(p.m_nBottomMargin, IN | 2880);
    p.SetHeaderAlignment(6);
    // Values out of range come back reduced: 6 reads as 2, and the layout value 0x35, set directly
    // in the field, as 5.
    EXPECT_EQ(p.GetHeaderAlignment(), 2);
    p.m_nLayoutAlignment = 0x35;
    EXPECT_EQ(p.GetLayoutAlignment(), 5);
}

TEST(PageLayout, CodesExpandWithoutRegardToCase)
{
    CPrintPageInfo p;
    CDocument doc;
    doc.SetTitle("Trench 2.hm");
    CPrintInfo job;
    job.m_nCurPage = 3;
    job.m_nNumPages = 7;
    // Has to come before ExpandCodes, which inserts the values stored by this call.
    p.UpdateCodeValues(&job, &doc);
    EXPECT_EQ(p.ExpandCodes("File &f"), "File Trench 2.hm");
    EXPECT_EQ(p.ExpandCodes("page &p of &N"), "page 3 of 7");
    EXPECT_EQ(p.ExpandCodes("&a"), HM_GetApp().m_strAppName);
    // Other ampersands are copied as typed, and print so.
    EXPECT_EQ(p.ExpandCodes("R&&x & & H<&>"), "R&&x & & H<&>");
    // Six codes have the indexes 0 to 5; an index outside them gives an empty text.
    EXPECT_EQ(p.GetCodeValue(6), "");
    EXPECT_EQ(p.GetCodeValue(-1), "");

    char date[64];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // %x is the date in the form of the current locale, so the expected text is built the same way
    // instead of being written out.
    std::strftime(date, sizeof date, "%x", &local);
    EXPECT_EQ(p.ExpandCodes("&d"), date);
    // The first ampersand of a pair is text; the second may start a code.
    EXPECT_EQ(p.ExpandCodes("&&d"), std::string("&") + date);

    // Without job and document: empty file name, page numbers 0.
    p.m_strFooter = "page &p of &n, &f.";
    EXPECT_EQ(p.GetFooterText(false), "page &p of &n, &f.");
    // The page 3 of 7 and the title set earlier must not linger: called without a job and a
    // document, the function expands with empty values.
    EXPECT_EQ(p.GetFooterText(true), "page 0 of 0, .");
    p.m_strHeader = "&F|&A";
    EXPECT_EQ(p.GetHeaderText(true), "|" + HM_GetApp().m_strAppName);
}

TEST(PageLayout, EditUsesInstalledEditor)
{
    CPrintPageInfo p;
    // With no editor installed there is nothing to run, and Edit reports false.
    EXPECT_FALSE(p.Edit());
    // The editor is set for the class, not for one object. It receives the edited object by
    // reference, and its return value becomes that of Edit.
    CPrintPageInfo::SetEditor([](CPrintPageInfo& info) {
        info.m_strHeader = "edited";
        return true;
    });
    EXPECT_TRUE(p.Edit());
    EXPECT_EQ(p.m_strHeader, "edited");
    // Takes the editor out again, since it would otherwise stay installed for tests that run later
    // in the same process.
    CPrintPageInfo::SetEditor(nullptr);
}
