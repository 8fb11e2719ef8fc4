// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One way of measuring a layered drawing, whichever program made it: every relation is a
// polyline through one point per level it passes (its strata at the ends, its dummies or bends
// between), straight between two neighbouring levels. Two segments between the same two levels
// cross when their order differs strictly at both ends. Width and horizontal length are given in
// box slots: the usual box's width plus the least gap between two boxes, so that drawings in grid
// positions and in inches compare.
#include <cstdint>
#include <string>
#include <vector>

struct LevelDrawing {
    // Left and right edge of every box (not of dummies).
    struct Box {
        double left, right;
    };
    // A relation from `firstLevel` down: x[k] is its place on level firstLevel + k.
    struct Path {
        int32_t firstLevel;
        std::vector<double> x;
    };
    std::vector<Box> boxes;
    std::vector<Path> paths;
    // Least gap between two neighbouring boxes of a level, in the drawing's units.
    double gap = 1.0;
};

// A segment between level `level` and level + 1.
struct LevelSegment {
    int32_t level;
    double top, bottom;
};

// Pairs of segments between the same two levels whose ends lie in strictly opposite orders.
uint64_t CountSegmentCrossings(std::vector<LevelSegment> segments);

struct DrawingFigures {
    uint64_t crossings = 0;
    double width = 0;   // box slots from the leftmost box edge to the rightmost
    double length = 0;  // Σ |horizontal run| of every segment, in box slots
    int64_t levels = 0;
    int64_t bends = 0;  // points between the ends of the paths (dummies)
};

// The measures of a drawing; the slot is the median box width plus the gap.
DrawingFigures MeasureDrawing(const LevelDrawing& d);

// A drawing from the plain text output of `dot -Tplain`: levels from the nodes' heights, a
// relation's place on a level between its ends where its spline passes that level's height. Edges
// whose ends share a level are left out. False (with `error`) when the text is not such output.
bool ReadDotPlain(const std::string& text, LevelDrawing& d, std::string& error);
