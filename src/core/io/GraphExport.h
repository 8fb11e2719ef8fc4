// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writers for the formats of general graph and spreadsheet tools: a relations table (CSV) that
// the table import reads back, Graphviz DOT and GraphML. The last two carry the laid-out drawing
// as the view shows it. Each throws std::ios_base::failure (or the stream's own exception) when
// the stream fails.
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Color.h"

class CHarrisMatrixDoc;
class CHarrisMatrixViewCore;
class HMCRelation;
class HM_ExportLabelNotes;
class HMCStratum;

// One row per fact: "later, earlier, above" per relation in the document's order, "a, b, equal"
// between consecutive members of each equal set, "a, b, contemporary" between consecutive members
// of each group, and "unit, comment, description" per commented stratum or member (also for a
// stratum that no other row names, so that it is not lost). UTF-8, CR LF line ends. `notes`, when
// given, collects the labels the table shortens or cannot carry.
void HM_WriteRelationsTable(CHarrisMatrixDoc& doc, std::ostream& out, HM_ExportLabelNotes* notes = nullptr);
// A digraph with one node per stratum, surface and equal set at its laid-out place and size (`pos`,
// in points, for `neato -n`), later → earlier edges along their drawn lines (`pos` as well, which
// `neato -n2` keeps) with the direction box as a box arrowhead, and contemporary groups on one rank.
void HM_WriteDot(const CHarrisMatrixViewCore& view, std::ostream& out);
// Nodes with label, comment, kind, level, position and x/y; edges later → earlier of kind
// "later", and contemporary groups as chained edges of kind "contemporary". Beside these plain
// keys, yEd's graphics: each node's box, colours and label, each edge's drawn line with its bends.
void HM_WriteGraphML(const CHarrisMatrixViewCore& view, std::ostream& out);

// The drawn nodes in document order (strata, surfaces and equal sets, no dummies) with their box
// centres and sizes in points, y upward as in the view, and whether they are drawn as an ellipse.
struct HM_GraphNode {
    const HMCStratum* stratum;
    double x, y, width, height;
    bool surface;
};
std::vector<HM_GraphNode> HM_GraphNodes(const CHarrisMatrixViewCore& view);
// Where each stratum stands in `nodes`, for the edges that name them.
std::unordered_map<const HMCStratum*, std::size_t> HM_GraphNodeIndex(const std::vector<HM_GraphNode>& nodes);
// The line of a relation as the view draws it, in points with y upward: from the edge of the later
// stratum's box through its dummies and bends to the edge of the earlier one's, without points
// that only continue a straight piece. Empty when the relation has no complete route (it is not
// drawn then). `arrowDepth` is the depth of the direction box along the last piece, 0 when the
// view shows none.
struct HM_GraphPoint {
    double x, y;
};
struct HM_GraphRoute {
    std::vector<HM_GraphPoint> points;
    double arrowDepth = 0;
};
HM_GraphRoute HM_GraphRouteOf(const CHarrisMatrixViewCore& view, const HMCRelation* relation);
// "#RRGGBB".
std::string HM_GraphColor(HM_COLORREF color);
// A coordinate with two decimals (or `decimals`), independent of the C locale (which a desktop
// program sets from the user's language).
std::string HM_GraphNumber(double value, int decimals = 2);

// The writers of the export entries (filter indexes 10, 11 and 12).
struct HM_ExportRequest;
bool HM_ExportRelationsTable(const HM_ExportRequest& request);
bool HM_ExportDot(const HM_ExportRequest& request);
bool HM_ExportGraphML(const HM_ExportRequest& request);
