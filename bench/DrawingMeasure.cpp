// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

// Turns a layered drawing into comparable figures, and reads such a drawing out of dot's plain
// text. ReadDotPlain parses nodes and edges, derives levels from the node heights and samples each
// spline where it passes the levels between its ends, which fills a LevelDrawing. MeasureDrawing
// cuts the paths of a LevelDrawing into segments between neighbouring levels and hands them to
// CountSegmentCrossings. That sweeps one level at a time with a Fenwick tree over the distinct
// lower ends, so that not every pair has to be compared.
uint64_t CountSegmentCrossings(std::vector<LevelSegment> s)
{
    // By level, then upper end, then lower end: within one level, a later segment crosses an
    // earlier one exactly when its upper end lies strictly right and its lower end strictly left.
    // Equal upper ends come with ascending lower ends, so they never count.
    std::sort(s.begin(), s.end(), [](const LevelSegment& a, const LevelSegment& b) {
        if (a.level != b.level)
            return a.level < b.level;
        if (a.top != b.top)
            return a.top < b.top;
        return a.bottom < b.bottom;
    });
    uint64_t crossings = 0;
    std::vector<double> bottoms;
    std::vector<uint32_t> tree;
    for (std::size_t from = 0; from < s.size();) {
        std::size_t to = from;
        while (to < s.size() && s[to].level == s[from].level)
            ++to;
        bottoms.clear();
        for (std::size_t i = from; i < to; ++i)
            bottoms.push_back(s[i].bottom);
        std::sort(bottoms.begin(), bottoms.end());
        bottoms.erase(std::unique(bottoms.begin(), bottoms.end()), bottoms.end());
        // The tree counts entered segments by the 1-based rank of their lower end. Slot 0 stays
        // unused, because an update starting at index 0 would never move on.
        tree.assign(bottoms.size() + 1, 0);
        uint64_t entered = 0;
        // Segments of one upper end are counted before any of them enters, so that segments
        // sharing an upper end are never compared with each other.
        for (std::size_t i = from; i < to;) {
            std::size_t j = i;
            while (j < to && s[j].top == s[i].top)
                ++j;
            for (std::size_t k = i; k < j; ++k) {
                // The rank is at least 1, since the value itself is in `bottoms`. With (1,3)
                // entered, bottoms {1,3} and (2,1) next, b is 1, notRight is 0 and one crossing is
                // added; (2,3) then has b = 2 and notRight = 1 and adds none.
                const auto b = static_cast<std::size_t>(
                    std::upper_bound(bottoms.begin(), bottoms.end(), s[k].bottom) - bottoms.begin());
                uint64_t notRight = 0;  // entered segments whose lower end is ≤ this one's
                for (std::size_t t = b; t > 0; t &= t - 1)
                    notRight += tree[t];
                crossings += entered - notRight;
            }
            for (std::size_t k = i; k < j; ++k) {
                const auto b = static_cast<std::size_t>(
                    std::upper_bound(bottoms.begin(), bottoms.end(), s[k].bottom) - bottoms.begin());
                // Adding the lowest set bit climbs through the slots whose ranges include rank b;
                // the query above clears that bit to walk down.
                for (std::size_t t = b; t < tree.size(); t += t & (~t + 1))
                    ++tree[t];
                ++entered;
            }
            i = j;
        }
        from = to;
    }
    return crossings;
}

DrawingFigures MeasureDrawing(const LevelDrawing& d)
{
    DrawingFigures f;
    std::vector<LevelSegment> segments;
    double length = 0;
    for (const LevelDrawing::Path& p : d.paths) {
        f.levels = std::max<int64_t>(f.levels, p.firstLevel + static_cast<int64_t>(p.x.size()));
        // A path of two points has no bend; the clamp keeps a shorter one from counting as
        // negative.
        f.bends += std::max<int64_t>(0, static_cast<int64_t>(p.x.size()) - 2);
        for (std::size_t k = 0; k + 1 < p.x.size(); ++k) {
            segments.push_back({p.firstLevel + static_cast<int32_t>(k), p.x[k], p.x[k + 1]});
            length += std::abs(p.x[k + 1] - p.x[k]);
        }
    }
    f.crossings = CountSegmentCrossings(std::move(segments));
    // Without boxes there is no slot to divide by: width and length stay 0, while crossings,
    // levels and bends are still returned.
    if (d.boxes.empty())
        return f;
    std::vector<double> widths;
    double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
    for (const LevelDrawing::Box& b : d.boxes) {
        widths.push_back(b.right - b.left);
        left = std::min(left, b.left);
        right = std::max(right, b.right);
    }
    // Only the middle element has to be in place. For an even count it is the upper of the two
    // middle widths.
    std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
    const double slot = widths[widths.size() / 2] + d.gap;
    // The extra gap makes a row of n equal boxes at the least gap measure n: three boxes of width
    // 8 with gap 1 span 26, and (26 + 1) / 9 = 3.
    f.width = (right - left + d.gap) / slot;
    f.length = length / slot;
    return f;
}

namespace
{
struct Point {
    double x, y;
};

// The spline's points, its cubic pieces sampled finely enough to find where it passes a height.
std::vector<Point> Flatten(const std::vector<Point>& c)
{
    std::vector<Point> out;
    if (c.size() < 4) {
        out = c;
        return out;
    }
    constexpr int kSteps = 32;
    out.push_back(c[0]);
    // Neighbouring pieces share a control point, so i moves by 3 and k starts at 1 to avoid
    // doubled points: 7 points make two pieces and 1 + 2 * 32 = 65 samples.
    for (std::size_t i = 0; i + 3 < c.size(); i += 3)
        for (int k = 1; k <= kSteps; ++k) {
            const double t = static_cast<double>(k) / kSteps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, e = t * t * t;
            out.push_back({a * c[i].x + b * c[i + 1].x + cc * c[i + 2].x + e * c[i + 3].x,
                           a * c[i].y + b * c[i + 1].y + cc * c[i + 2].y + e * c[i + 3].y});
        }
    return out;
}

// Where the polyline first passes height y; the nearest end's x when it never does.
double XAt(const std::vector<Point>& line, double y, double fallback)
{
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Point a = line[i], b = line[i + 1];
        // The product is not positive when y lies between the two heights or on one of them;
        // unequal heights keep the divisor from being 0. From (0,3) to (4,1), y = 2 gives x = 2.
        if ((a.y - y) * (b.y - y) <= 0 && a.y != b.y)
            return a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        // Reached for a horizontal stretch lying exactly on y, where its first point is taken.
        if (a.y == y)
            return a.x;
    }
    return fallback;
}
}  // namespace

// `d` is reset first and may be partly filled when this returns false. Lines of other kinds than
// node, edge and stop are passed over.
bool ReadDotPlain(const std::string& text, LevelDrawing& d, std::string& error)
{
    d = LevelDrawing();
    d.gap = 0.25;  // dot's default nodesep, in inches
    struct Node {
        double x, y;
    };
    std::unordered_map<std::string, Node> nodes;
    struct Edge {
        std::string tail, head;
        std::vector<Point> spline;
    };
    std::vector<Edge> edges;
    std::istringstream in(text);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "node") {
            std::string name;
            double x = 0, y = 0, w = 0, h = 0;
            if (!(words >> name >> x >> y >> w >> h)) {
                error = "a node line without its place: " + line;
                return false;
            }
            nodes[name] = {x, y};
            d.boxes.push_back({x - w / 2, x + w / 2});
        } else if (kind == "edge") {
            Edge e;
            int n = 0;
            if (!(words >> e.tail >> e.head >> n) || n < 2) {
                error = "an edge line without its spline: " + line;
                return false;
            }
            for (int i = 0; i < n; ++i) {
                Point p{};
                if (!(words >> p.x >> p.y)) {
                    error = "an edge line with too few points: " + line;
                    return false;
                }
                e.spline.push_back(p);
            }
            edges.push_back(std::move(e));
        } else if (kind == "stop") {
            ended = true;
        }
    }
    if (!ended) {
        error = "the output does not end with \"stop\"";
        return false;
    }
    // Levels from the top: every node of a rank has the rank's height.
    auto key = [](double y) { return static_cast<int64_t>(std::llround(y * 1000.0)); };
    // Keys in thousandths merge heights that differ only by rounding, and the descending order
    // puts the highest rank first: 2.75 and 1.5 become 2750 and 1500 and get levels 0 and 1.
    std::map<int64_t, int32_t, std::greater<>> levelOf;
    for (const auto& [name, n] : nodes)
        levelOf.emplace(key(n.y), 0);
    std::vector<double> heights;
    for (auto& [y, lv] : levelOf) {
        lv = static_cast<int32_t>(heights.size());
        heights.push_back(static_cast<double>(y) / 1000.0);
    }
    for (const Edge& e : edges) {
        const auto t = nodes.find(e.tail), h = nodes.find(e.head);
        if (t == nodes.end() || h == nodes.end()) {
            error = "an edge between unknown nodes " + e.tail + " and " + e.head;
            return false;
        }
        Node top = t->second, bottom = h->second;
        int32_t a = levelOf[key(top.y)], b = levelOf[key(bottom.y)];
        if (a == b)
            continue;
        // Paths run downwards, so an edge pointing up has its ends exchanged. The spline can stay
        // as it is, because XAt searches by height.
        if (a > b) {
            std::swap(a, b);
            std::swap(top, bottom);
        }
        const std::vector<Point> line = Flatten(e.spline);
        // The ends take the nodes' centres, not the spline's end points; with the levels between,
        // the path gets b - a + 1 points.
        LevelDrawing::Path p{a, {top.x}};
        for (int32_t lv = a + 1; lv < b; ++lv) {
            // The fallback lies on the straight line between the two centres: from level 1 to 4,
            // level 2 is a third of the way.
            const double share = static_cast<double>(lv - a) / (b - a);
            p.x.push_back(XAt(line, heights[static_cast<std::size_t>(lv)], top.x + share * (bottom.x - top.x)));
        }
        p.x.push_back(bottom.x);
        d.paths.push_back(std::move(p));
    }
    return true;
}
