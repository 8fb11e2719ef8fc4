// SPDX-License-Identifier: GPL-3.0-or-later
// The web page: one self-contained HTML file with the diagram as inline SVG (the SVG export's own
// painting), the facts of every unit as one JSON block, and a small viewer script and style
// sheet of our own. Nothing is fetched: the page's security policy forbids every request and
// lets only its own script and style sheet run, by their hashes.
#include <cstdio>
#include <ctime>
#include <ostream>
#include <sstream>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/HM_Export.h"
#include "io/HtmlExport.h"
#include "io/TextEscaping.h"
#include "model/HMCComposite.h"
#include "model/HMCConRelation.h"
#include "model/HMCRelation.h"
#include "model/HMCSubRelation.h"
#include "model/HM_Phase.h"
#include "platform/Color.h"
#include "platform/Codepage.h"
#include "platform/DrawingContext.h"
#include "platform/Sha256.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
#include "io/WebAssets.inc"

// The page's own texts are shown on one line, as the picture's labels are.
std::string HtmlText(const std::string& cp1252) { return HM_XmlText(cp1252, HM_XmlBreaks::Blank); }

// A JSON string that is safe inside a script element: no "<", ">" or "&" appear as such, so
// that no text can close the element or open a comment.
void JsonString(std::ostream& out, const std::string& cp1252)
{
    out << '"';
    // The text is made UTF-8 before the loop, so bytes of 0x80 and above pass through unchanged
    // and multi-byte characters stay whole.
    for (char ch : Utf8FromCp1252(cp1252)) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out << '\\' << ch;
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out << buf;
        } else {
            out << ch;
        }
    }
    out << '"';
}

// The local date as year-month-day, ten characters, so the buffer of 16 is always large enough for
// a four-digit year.
std::string Today()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

// Units and boxes run in step: boxes[i] belongs to units[i], and that i is the number the page's
// data uses for the unit. Routes run in step with the document's relation list instead.
struct Geometry {
    std::vector<const HMCStratum*> units;
    std::vector<HM_Rect> boxes;
    std::vector<std::vector<HM_Point>> routes;
};

// Boxes and routes in the picture's pixels, measured on the context the picture was painted on.
Geometry Measure(const CHarrisMatrixDoc& doc, const CHarrisMatrixViewCore& view, CDrawingContext& dc)
{
    Geometry g;
    // Nodes that are no stratum are skipped, so a position in units can differ from the position
    // in the node list.
    for (const HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<const HMCStratum*>(node)) {
            HM_Rect r = dc.LPtoDP(view.NodeRect(s));
            // Normalized so that the width and height written later are not negative, whichever
            // way the mapping to pixels turns the axes.
            r.NormalizeRect();
            g.units.push_back(s);
            g.boxes.push_back(r);
        }
    for (const HMCRelation* relation : doc.m_relationList) {
        std::vector<HM_Point> points;
        for (const HMCSubRelation* segment : relation->m_segments)
            for (HM_Point p : view.SegmentPoints(segment, nullptr, nullptr)) {
                HM_Point d = dc.LPtoDP(p);
                // Neighbouring points that fall on the same pixel are kept once. Segments
                // (10,5)-(10,20) and (10,20)-(30,20) give three points, not four; a pixel the line
                // comes back to later is kept again.
                if (points.empty() || points.back().x != d.x || points.back().y != d.y)
                    points.push_back(d);
            }
        // A relation without points still adds its empty route, otherwise every later route would
        // belong to the wrong relation.
        g.routes.push_back(std::move(points));
    }
    return g;
}

// Writes one JSON object whose arrays refer to units by their position in g.units. Labels,
// comments, kinds, boxes and phaseOf all follow that order, so a change of order in one of them
// must be made in all.
void WriteData(std::ostream& out, const CHarrisMatrixDoc& doc, const Geometry& g, int32_t width, int32_t height)
{
    std::unordered_map<const HMCStratum*, std::size_t> index;
    for (std::size_t i = 0; i < g.units.size(); ++i)
        index.emplace(g.units[i], i);
    out << "{\"title\":";
    JsonString(out, doc.GetTitle());
    out << ",\"written\":\"" << Today() << "\",\"width\":" << width << ",\"height\":" << height;
    out << ",\"labels\":[";
    for (std::size_t i = 0; i < g.units.size(); ++i) {
        out << (i ? "," : "");
        JsonString(out, g.units[i]->GetJoinedLabel());
    }
    out << "],\"comments\":[";
    for (std::size_t i = 0; i < g.units.size(); ++i) {
        out << (i ? "," : "");
        JsonString(out, g.units[i]->GetJoinedComment());
    }
    out << "],\"kinds\":[";
    // The test for a composite comes first: it is 2 whatever its m_nKind says. Of the others,
    // m_nKind 1 gives 1 and any other value 0.
    for (std::size_t i = 0; i < g.units.size(); ++i)
        out << (i ? "," : "") << (dynamic_cast<const HMCComposite*>(g.units[i]) ? 2 : g.units[i]->m_nKind == 1 ? 1 : 0);
    out << "],\"boxes\":[";
    for (std::size_t i = 0; i < g.boxes.size(); ++i) {
        const HM_Rect& b = g.boxes[i];
        // Four numbers for each unit in one flat array: the box of unit i starts at element 4 * i.
        out << (i ? "," : "") << b.left << ',' << b.top << ',' << b.Width() << ',' << b.Height();
    }
    out << "],\"members\":[";
    bool first = true;
    for (std::size_t i = 0; i < g.units.size(); ++i)
        if (auto* set = dynamic_cast<const HMCComposite*>(g.units[i])) {
            // Only composites have an entry: the unit's position, then the labels of its members
            // as strings. A composite at position 4 with members 12 and 13 gives [4,"12","13"].
            out << (first ? "" : ",") << '[' << i;
            for (const std::string& m : set->m_memberLabels) {
                out << ',';
                JsonString(out, m);
            }
            out << ']';
            first = false;
        }
    out << "],\"rel\":[";
    first = true;
    for (const HMCRelation* r : doc.m_relationList) {
        // Two numbers for each relation, the later unit first; relation k starts at element 2 * k
        // and has the k-th route. Both ends must be in g.units, as at() throws for a unit that is
        // not.
        out << (first ? "" : ",") << index.at(r->m_pLater) << ',' << index.at(r->m_pEarlier);
        first = false;
    }
    out << "],\"routes\":[";
    first = true;
    for (const std::vector<HM_Point>& route : g.routes) {
        // The number of points goes before the coordinates, because routes differ in length:
        // (10,5),(10,20) is written as 2,10,5,10,20 and an empty route as 0.
        out << (first ? "" : ",") << route.size();
        for (HM_Point p : route)
            out << ',' << p.x << ',' << p.y;
        first = false;
    }
    out << "],\"groups\":[";
    first = true;
    for (const HMCConRelation* group : doc.m_groupList) {
        // Members that are not among the units are left out, and a group left with none is still
        // written, as [].
        out << (first ? "[" : ",[");
        bool firstMember = true;
        for (const HMCStratum* m : group->m_members)
            if (auto it = index.find(m); it != index.end()) {
                out << (firstMember ? "" : ",") << it->second;
                firstMember = false;
            }
        out << ']';
        first = false;
    }
    out << "],\"phases\":[";
    for (std::size_t p = 0; p < doc.m_phases.size(); ++p) {
        const HM_Phase& phase = doc.m_phases[p];
        // Holds "#", six hex digits and the closing NUL exactly.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", HM_GetRValue(phase.m_crColor),
                      HM_GetGValue(phase.m_crColor), HM_GetBValue(phase.m_crColor));
        out << (p ? "," : "") << "{\"name\":";
        JsonString(out, phase.m_strName);
        out << ",\"period\":";
        JsonString(out, phase.m_strPeriod);
        out << ",\"dating\":";
        JsonString(out, phase.m_strDating);
        out << ",\"colour\":\"" << colour << "\"}";
    }
    out << "]";
    // Without phases the key is missing altogether, not an empty array.
    if (!doc.m_phases.empty()) {
        out << ",\"phaseOf\":[";
        for (std::size_t i = 0; i < g.units.size(); ++i)
            out << (i ? "," : "") << doc.PhaseIndexOf(g.units[i]);
        out << "]";
    }
    out << "}";
}

// Starts by closing the head and ends inside the open main and canvas elements; HM_ExportHtml puts
// the picture there and closes both. The two placeholders are replaced by their lengths, 7 and 9,
// so renaming one means changing its number too.
const char kBody[] = R"(</head>
<body>
<header>
<h1 id="title">%TITLE%</h1>
<form id="find" role="search"><input id="search" type="search" placeholder="Find a unit" aria-label="Find a unit"
 autocomplete="off"><button type="submit">Find</button></form>
<span id="found" aria-live="polite"></span>
<span><button id="zoom-out" type="button" aria-label="Zoom out">&minus;</button><button id="zoom-fit" type="button"
 aria-label="Whole matrix">0</button><button id="zoom-in" type="button" aria-label="Zoom in">+</button></span>
<span id="written">%WRITTEN%</span>
</header>
<div id="legend"></div>
<main id="view" tabindex="0" aria-label="The matrix: drag or use the arrow keys to move, + and &minus; to zoom">
<div id="canvas">
)";
}  // namespace

bool HM_ExportHtml(const HM_ExportRequest& r)
{
    CWaitCursor wait;
    // A code other than 0 is reported and ends the export before the file is touched.
    if (unsigned code = HM_SvgSourceCode(r)) {
        HM_ReportExportFailure(r.path, code);
        return false;
    }
    // The picture first, in memory: its size and the places of its boxes go into the data.
    std::ostringstream svg;
    // Filled by the callback while the picture's drawing context still exists, and read only when
    // the data is written.
    Geometry geometry;
    HM_WriteSvg(*r.pView, *r.pReference, r.pDoc->GetTitle(), svg,
                [&](CDrawingContext& dc) { geometry = Measure(*r.pDoc, *r.pView, dc); });
    std::string picture = svg.str();
    // An XML declaration has no place inside an HTML body, so the first line goes. Without a line
    // end, npos + 1 is 0 and nothing is erased.
    if (picture.rfind("<?xml", 0) == 0)
        picture.erase(0, picture.find('\n') + 1);
    int32_t width = 0, height = 0;
    // The 13 skipped characters are the searched text itself: viewBox="0 0 640 480" gives 640 and
    // 480. Both stay 0 when there is no such attribute.
    if (std::size_t box = picture.find("viewBox=\"0 0 "); box != std::string::npos)
        std::sscanf(picture.c_str() + box + 13, "%d %d", &width, &height);

    // The same strings are hashed and written. The elements must hold exactly these bytes: even a
    // line break added after the opening tag changes the hash, and the browser then refuses the
    // script or style.
    const std::string script = k_viewer_js, style = k_viewer_css;
    const std::string title = HtmlText(r.pDoc->GetTitle());
    const std::string written = "Written " + Today() + " by " + HtmlText(HM_GetApp().m_strAppName);
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) {
        // The policy stands before the style and script elements because a policy in a meta
        // element does not cover what precedes it.
        out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'sha256-"
            << HM_Sha256Base64(script) << "'; style-src 'sha256-" << HM_Sha256Base64(style)
            << "'; img-src data:; base-uri 'none'; form-action 'none'\">\n"
            << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            << "<meta name=\"generator\" content=\"" << HtmlText(HM_GetApp().m_strAppName) << "\">\n"
            << "<title>" << (title.empty() ? std::string("Matrix") : title) << "</title>\n<style>" << style
            << "</style>\n";
        std::string body = kBody;
        body.replace(body.find("%TITLE%"), 7, title);
        body.replace(body.find("%WRITTEN%"), 9, written);
        out << body << picture << "<svg id=\"marks\" xmlns=\"http://www.w3.org/2000/svg\"></svg>\n</div>\n</main>\n"
            << "<div id=\"tip\" role=\"tooltip\" hidden></div>\n<script type=\"application/json\" id=\"data\">";
        // The data block comes before the viewer script, so it is already in the page when the
        // script runs. Its JSON type keeps the browser from running it, so it needs no hash.
        WriteData(out, *r.pDoc, geometry, width, height);
        out << "</script>\n<script>" << script << "</script>\n</body>\n</html>\n";
    });
}
