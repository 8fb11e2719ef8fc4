// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "../view/ViewFixture.h"
#include "io/DxfExport.h"
#include "io/DxfNumber.h"

namespace {
struct Entity {
    std::string type;
    std::map<std::string, std::string> values;  // group code → value (the last of each code)
    double Num(const char* code) const { return std::stod(values.at(code)); }
    const std::string& Layer() const { return values.at("8"); }
};

// Reads the code/value pairs back; fails the test on a code that is not one the writer uses,
// which is what a value spilling onto a second line would produce.
std::vector<Entity> ParseDxf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines.size() % 2, 0u);
    static const std::set<std::string> codes = {"0", "1", "2", "8", "10", "20", "11", "21", "40", "41"};
    std::vector<Entity> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        EXPECT_TRUE(codes.count(lines[i])) << "line " << i + 1 << ": '" << lines[i] << "'";
        if (lines[i] == "0")
            out.push_back({lines[i + 1], {}});
        else if (!out.empty())
            out.back().values[lines[i]] = lines[i + 1];
    }
    return out;
}

std::map<std::string, int> Count(const std::vector<Entity>& entities)
{
    std::map<std::string, int> n;
    for (const Entity& e : entities)
        if (e.type == "LINE" || e.type == "TEXT")
            ++n[e.type + " " + e.Layer()];
    return n;
}

std::vector<Entity> Of(const std::vector<Entity>& all, const std::string& type, const std::string& layer)
{
    std::vector<Entity> out;
    for (const Entity& e : all)
        if (e.type == type && e.values.count("8") && e.Layer() == layer)
            out.push_back(e);
    return out;
}
}  // namespace

class DxfFixture : public ViewFixture {
protected:
    std::string Dxf()
    {
        std::ostringstream out;
        HM_WriteDxf(*view, out);
        return out.str();
    }
};

TEST_F(DxfFixture, EntitiesPerLayerFollowTheSwitches)
{
    // Boxes 4 lines each, the surface 8, two separators; a dummy and five segments; four boxes.
    auto all = ParseDxf(Dxf());
    EXPECT_EQ(Count(all), (std::map<std::string, int>{
                              {"LINE Stratum", 5 * 4 + 8 + 2}, {"TEXT Stratum", 6 + 2},
                              {"LINE Relation", 1 + 5}, {"LINE RelationBox", 4 * 4}}));
    // The group's members are split: label and group name narrow, the others wide.
    for (const Entity& t : Of(all, "TEXT", "Stratum"))
        EXPECT_EQ(t.values.at("41"), t.values.at("1") == "G" || t.values.at("1") == "C" || t.values.at("1") == "1"
                                         ? "0.3"
                                         : "0.4")
            << t.values.at("1");
    EXPECT_NE(Dxf().find("\n1\n3=5\n"), std::string::npos);

    // Without relation numbers the members are written like any stratum; without direction
    // boxes no RelationBox entity remains; orthogonal drawing gives three lines to each segment
    // between levels and leaves the same-level one single.
    view->m_bShowRelationNumbers = false;
    view->m_bShowDirection = false;
    view->m_bOrthogonal = true;
    all = ParseDxf(Dxf());
    EXPECT_EQ(Count(all), (std::map<std::string, int>{
                              {"LINE Stratum", 5 * 4 + 8}, {"TEXT Stratum", 6}, {"LINE Relation", 1 + 4 * 3 + 1}}));
    for (const Entity& t : Of(all, "TEXT", "Stratum"))
        EXPECT_EQ(t.values.at("41"), "0.4");
}

TEST_F(DxfFixture, SurfaceIsAnOctagonWithCutCorners)
{
    auto lines = Of(ParseDxf(Dxf()), "LINE", "Stratum");
    const HM_Rect box = view->NodeRect(S);
    const double w = box.Width(), h = box.top - box.bottom;
    // The surface's eight lines follow the first three boxes (A, and after S the equal set).
    ASSERT_GE(lines.size(), 12u);
    std::vector<Entity> oct(lines.begin() + 4, lines.begin() + 12);
    EXPECT_DOUBLE_EQ(oct[0].Num("10"), box.left + 0.125 * w);
    EXPECT_DOUBLE_EQ(oct[0].Num("20"), box.bottom);
    EXPECT_DOUBLE_EQ(oct[0].Num("11"), box.right - 0.125 * w);
    EXPECT_DOUBLE_EQ(oct[1].Num("21"), box.bottom + 0.25 * h);
    EXPECT_DOUBLE_EQ(oct[2].Num("21"), box.top - 0.25 * h);
    EXPECT_DOUBLE_EQ(oct[7].Num("20"), box.top);
}

TEST_F(DxfFixture, LineBreaksInLabelsBecomeBlanks)
{
    A->m_strLabel = "first\r\nsecond\nthird";
    const std::string dxf = Dxf();
    ParseDxf(dxf);  // every code is still a code
    EXPECT_NE(dxf.find("\n1\nfirst second third\n"), std::string::npos);
}

TEST_F(DxfFixture, TrackedSegmentsTurnBetweenTheirLevels)
{
    // A segment on track 2 of 3 in the gap below A: its horizontal part lies between its ends,
    // two quarters of the way down.
    view->m_bOrthogonal = true;
    relAG->m_segments.front()->m_nTrack = 2;
    doc.m_levelTracks[0] = 3;
    auto rel = Of(ParseDxf(Dxf()), "LINE", "Relation");
    const double y1 = view->BoxLower(A), y2 = view->BoxUpper(G);
    bool found = false;
    for (const Entity& e : rel)
        if (e.Num("10") == view->AttachX(A) && e.Num("20") == y1) {
            found = true;
            const double ym = e.Num("21");
            EXPECT_EQ(ym, y1 + std::trunc(2 * (y2 - y1) / 4));
            EXPECT_LT(ym, y1);
            EXPECT_GT(ym, y2);
        }
    EXPECT_TRUE(found);
}

TEST_F(DxfFixture, SeparatorEndsOnTheCornerArc)
{
    // A corner wider than the group column: the separator is shortened by the arc's depth there.
    G->m_nRoundX = 100;
    G->m_nRoundY = 100;
    const HM_Rect box = view->NodeRect(G);
    const int32_t W = view->m_nPositionWidth, w = box.Width(), h = box.top - box.bottom;
    const int32_t a = HM_MulDiv(w, 100, 100) / 2, b = HM_MulDiv(h, 100, 100) / 2;
    ASSERT_GT(a, 2 * W);
    const double dx = a - 2 * W;
    const int32_t d = b - static_cast<int32_t>(std::sqrt((1.0 - dx * dx / (double(a) * a)) * double(b) * b));
    ASSERT_GT(d, 0);
    bool found = false;
    for (const Entity& e : Of(ParseDxf(Dxf()), "LINE", "Stratum"))
        if (e.Num("10") == box.right - 2 * W && e.Num("11") == box.right - 2 * W && e.Num("20") > box.bottom - 1 &&
            e.Num("21") < box.top + 1) {
            found = true;
            EXPECT_EQ(e.Num("20"), box.bottom + d);
            EXPECT_EQ(e.Num("21"), box.top - 1 - d);
        }
    EXPECT_TRUE(found);
}

// Exact bytes, with the metrics set by hand: W = 100, R = 200, level 0 of two rows (H = 400).
class DxfBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.OnNewDocument();
        view = std::make_unique<CHarrisMatrixViewCore>(&doc);
        view->InitialUpdate(HM_GetApp(), screen);
    }
    std::string Dxf()
    {
        view->m_nPositionWidth = 100;
        view->m_nRowHeight = 200;
        doc.m_levelHeights[0] = 2;
        view->RebuildLevelBands(doc.m_nLevels);
        std::ostringstream out;
        HM_WriteDxf(*view, out);
        return out.str();
    }
    CHarrisMatrixDoc doc;
    CRecordingDC screen;
    std::unique_ptr<CHarrisMatrixViewCore> view;
};

TEST_F(DxfBytes, EmptyDiagramAndOneBox)
{
    EXPECT_EQ(Dxf(), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");

    auto* s = new HMCStratum(0, 3);
    s->m_strLabel = "A";
    s->m_nWidth = 6;
    s->m_listPos = doc.m_nodeList.AddTail(s);
    doc.RebuildLevelIndex();
    auto line = [](const char* x1, const char* y1, const char* x2, const char* y2) {
        return std::string("0\nLINE\n8\nStratum\n10\n") + x1 + "\n20\n" + y1 + "\n11\n" + x2 + "\n21\n" + y2 + "\n";
    };
    EXPECT_EQ(Dxf(), std::string("0\nSECTION\n2\nENTITIES\n") +
                         line("   300.00000000", "  -300.00000000", "   900.00000000", "  -300.00000000") +
                         line("   300.00000000", "  -300.00000000", "   300.00000000", "  -100.00000000") +
                         line("   900.00000000", "  -300.00000000", "   900.00000000", "  -100.00000000") +
                         line("   300.00000000", "  -100.00000000", "   900.00000000", "  -100.00000000") +
                         "0\nTEXT\n8\nStratum\n10\n   375.00000000\n20\n  -275.00000000\n40\n   150.00000000\n"
                         "41\n0.4\n1\nA\n0\nENDSEC\n0\nEOF\n");
}

// The quick path for whole numbers must give what "%15.8lf" gives, padding and sign included;
// the rest must still go through the format.
TEST(DxfNumber, SameCharactersAsTheCFormat)
{
    const double values[] = {0.0, -0.0, 1.0, -1.0, 7.0, -300.0, 123456.0, -123456.0, 999999.0, 1000000.0,
                             -1000000.0, 4514616.0, 2147483648.0, -9007199254740992.0, 1e15, 1e20, 0.5, -0.25,
                             1.0 / 3.0, 2.000000004, 2.000000006, -1e-9, 1e300, -1e300};
    for (double v : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%15.8lf", v);
        char got[64];
        const std::size_t n = HM_FormatDxfNumber(v, got);
        if (std::strlen(expected) < 64) {
            EXPECT_EQ(std::string(got, n), expected) << v;
        }
    }
}
