// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "DrawingMeasure.h"

TEST(DrawingMeasure, CountsCrossingsOfHandCountedSegments)
{
    struct Case {
        const char* name;
        std::vector<LevelSegment> segments;
        uint64_t crossings;
    };
    const Case cases[] = {
        {"one exchanged pair", {{0, 0, 1}, {0, 1, 0}}, 1},
        {"shared ends never cross", {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}, 1},
        // (2, 3) crosses (1, 5) only; every other pair shares an end.
        {"equal upper ends, equal lower ends", {{0, 2, 5}, {0, 2, 3}, {0, 1, 5}, {0, 3, 5}}, 1},
        {"complete 3 × 3", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1}, {0, 1, 2},
                            {0, 2, 0}, {0, 2, 1}, {0, 2, 2}}, 9},
        {"reversed four", {{0, 0, 3}, {0, 1, 2}, {0, 2, 1}, {0, 3, 0}}, 6},
        {"different levels never cross", {{0, 0, 1}, {1, 1, 0}}, 0},
        {"unsorted input, places in inches", {{1, 0.5, 0.25}, {0, 0.75, 0.5}, {1, 0.25, 0.75}, {0, 0.5, 0.75}}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountSegmentCrossings(c.segments), c.crossings) << c.name;
}

TEST(DrawingMeasure, MeasuresPathsThroughTheirBends)
{
    LevelDrawing d;
    d.gap = 1;
    // Boxes 3 wide: a slot is 4. Path a crosses b between both pairs of levels.
    d.boxes = {{0, 3}, {4, 7}, {8, 11}, {0, 3}};
    d.paths = {{0, {0, 8, 0}}, {0, {4, 4, 4}}, {1, {8, 8}}};
    const DrawingFigures f = MeasureDrawing(d);
    EXPECT_EQ(f.crossings, 2u);
    EXPECT_DOUBLE_EQ(f.width, 3.0);    // 0 … 11 and a gap: three slots
    EXPECT_DOUBLE_EQ(f.length, 4.0);   // 16 positions of horizontal run
    EXPECT_EQ(f.levels, 3);
    EXPECT_EQ(f.bends, 2);
}

TEST(DrawingMeasure, ReadsDotPlainOutputByRanks)
{
    // Three ranks; a → c passes the middle rank where its spline is at x = 0.625.
    const std::string plain =
        "graph 1 3 3\n"
        "node a 1 2.5 0.75 0.5 a solid box black lightgrey\n"
        "node b 2 1.5 0.75 0.5 \"b b\" solid box black lightgrey\n"
        "node c 1 0.5 0.75 0.5 c solid box black lightgrey\n"
        "edge a b 4 1 2.25 1.3 2 1.7 1.9 2 1.75 solid black\n"
        "edge a c 4 1 2.25 0.5 1.75 0.5 1.25 1 0.75 solid black\n"
        "edge c b 4 1 0.75 1.3 1 1.7 1.1 2 1.25 solid black\n"
        "stop\n";
    LevelDrawing d;
    std::string error;
    ASSERT_TRUE(ReadDotPlain(plain, d, error)) << error;
    ASSERT_EQ(d.paths.size(), 3u);
    EXPECT_EQ(d.paths[1].firstLevel, 0);
    ASSERT_EQ(d.paths[1].x.size(), 3u);
    EXPECT_NEAR(d.paths[1].x[1], 0.625, 1e-9);
    // c → b points upwards: it is measured from b down to c.
    EXPECT_EQ(d.paths[2].firstLevel, 1);
    EXPECT_EQ(d.paths[2].x, (std::vector<double>{2, 1}));
    const DrawingFigures f = MeasureDrawing(d);
    EXPECT_EQ(f.crossings, 0u);
    EXPECT_DOUBLE_EQ(f.width, (2.375 - 0.625 + 0.25) / 1.0);

    for (const char* bad : {"graph 1 3 3\nnode a 1 2.5 0.75 0.5 a solid box black lightgrey\n",
                            "graph 1 1 1\nnode a 1\nstop\n", "graph 1 1 1\nedge a b 4 1 2\nstop\n",
                            "graph 1 1 1\nedge a b 2 0 0 1 1 solid black\nstop\n"})
        EXPECT_FALSE(ReadDotPlain(bad, d, error)) << bad;
}
