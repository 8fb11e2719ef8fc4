// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram as a DXF drawing: only LINE and TEXT entities in one ENTITIES section, in the view's
// logical units (thousandths of an inch, y upward), every line ended by a single line feed.
#include <cmath>
#include <ostream>
#include <string>

#include "io/DxfExport.h"

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Restore.h"
#include "io/DxfNumber.h"
#include "io/HM_Export.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "view/CHarrisMatrixViewCore.h"
#include "view/NodeKind.h"
#include "view/PaintProgress.h"

namespace {
// Collects code and value lines in memory and hands them to the stream in large pieces. There is
// no flush on destruction: the caller must call Flush at the end, or the last piece is lost.
class DxfWriter {
public:
    // The extra room is for what is added before the threshold is next checked, so that the buffer
    // seldom has to grow.
    explicit DxfWriter(std::ostream& out) : m_out(out) { m_buf.reserve(kFlushAt + 256); }

    void Pair(const char* code, const std::string& value)
    {
        m_buf += code;
        m_buf += '\n';
        m_buf += value;
        m_buf += '\n';
        FlushIfFull();
    }
    // Spares literals the temporary std::string that the other overload would need. Neither
    // overload alters the value, so text that may contain line breaks has to go through Text.
    void Pair(const char* code, const char* value)
    {
        m_buf += code;
        m_buf += '\n';
        m_buf += value;
        m_buf += '\n';
        FlushIfFull();
    }
    // Doesn't check the buffer size; the Pair that begins the next entity does, so at most a few
    // numbers pile up past the threshold.
    void Number(const char* code, double value)
    {
        char text[64];
        const std::size_t n = HM_FormatDxfNumber(value, text);
        m_buf += code;
        m_buf += '\n';
        m_buf.append(text, n);
        m_buf += '\n';
    }

    void Line(const char* layer, double x1, double y1, double x2, double y2)
    {
        Pair("0", "LINE");
        Pair("8", layer);
        Number("10", x1);
        Number("20", y1);
        Number("11", x2);
        Number("21", y2);
    }

    // The position is the lower left end of the text. The width factor comes as a string and is
    // written exactly as given; below 1 it narrows the letters.
    void Text(double x, double y, double height, const char* widthFactor, const std::string& text,
              const char* layer = "Stratum")
    {
        Pair("0", "TEXT");
        Pair("8", layer);
        Number("10", x);
        Number("20", y);
        Number("40", height);
        Pair("41", widthFactor);
        Pair("1", OneLine(text));
    }

    void Flush()
    {
        m_out.write(m_buf.data(), static_cast<std::streamsize>(m_buf.size()));
        m_buf.clear();
    }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;

    // A line break inside a value would end the value there and turn the rest into a group code,
    // breaking the code/value pairing for every reader: each break becomes one blank.
    static std::string OneLine(const std::string& text)
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                // A carriage return and line feed together are one break and give one blank; two
                // separate line feeds give two.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
                out += ' ';
            } else {
                out += c;
            }
        }
        return out;
    }

    void FlushIfFull()
    {
        if (m_buf.size() >= kFlushAt)
            Flush();
    }

    std::ostream& m_out;
    std::string m_buf;
};
}  // namespace

// Draws in passes: strata with their labels, dummies, segments, direction boxes, phase texts. The
// passes over nodes, segments and relations tick once per item, before anything is skipped, and
// HM_DxfTicks has to be kept in step with them.
void HM_WriteDxf(const CHarrisMatrixViewCore& view, std::ostream& out)
{
    DxfWriter dxf(out);
    dxf.Pair("0", "SECTION");
    dxf.Pair("2", "ENTITIES");

    const int32_t W = view.m_nPositionWidth;
    const int32_t R = view.m_nRowHeight;
    HM_PaintProgress* progress = view.m_pProgress;
    auto Tick = [progress] {
        if (progress)
            progress->Tick();
    };

    // The run of nodes over the diagram extent, found as the painting finds it.
    HM_Rect area = view.DiagramExtent();
    area.NormalizeRect();
    const CHarrisMatrixViewCore::NodeRun run = view.NodeRunOf(area);
    const int32_t first = run.first, last = run.last;
    // The run includes its end node, which is why the loops test for runEnd after handling a node
    // and not in their condition. A null start means an empty run, and both loops do nothing.
    const PtrList<HMCObject>::POSITION runStart = run.start, runEnd = run.end;

    for (auto pos = runStart; pos; pos = pos->next) {
        Tick();
        // Dummies are left to the next loop. A node that is neither a dummy nor a stratum only
        // ticks.
        if (const HMCStratum* s = HM_AsDummy(pos->value) ? nullptr : dynamic_cast<const HMCStratum*>(pos->value)) {
            const HM_Rect box = view.NodeRect(s);
            const int32_t xL = box.left, xR = box.right, yU = box.top, yL = box.bottom;
            // With y upward the top edge has the larger value, so the height is top minus bottom.
            const int32_t w = xR - xL, h = yU - yL;
            // Kind 0 is drawn as a plain rectangle. A kind other than 0 or 1 gets no outline, but
            // its label is still written.
            if (s->m_nKind == 0) {
                dxf.Line("Stratum", xL, yL, xR, yL);
                dxf.Line("Stratum", xL, yL, xL, yU);
                dxf.Line("Stratum", xR, yL, xR, yU);
                dxf.Line("Stratum", xL, yU, xR, yU);
            } else if (s->m_nKind == 1) {
                // The ellipse as an octagon, corners cut at an eighth of the width and a quarter
                // of the height.
                const double cx = 0.125 * w, cy = 0.25 * h;
                // For a box 400 wide and 200 high both cuts are 50: the lower edge runs from 50 to
                // 350, and the sides from 50 to 150.
                dxf.Line("Stratum", xL + cx, yL, xR - cx, yL);
                dxf.Line("Stratum", xL + cx, yL, xL, yL + cy);
                dxf.Line("Stratum", xL, yL + cy, xL, yU - cy);
                dxf.Line("Stratum", xL, yU - cy, xL + cx, yU);
                dxf.Line("Stratum", xR - cx, yL, xR, yL + cy);
                dxf.Line("Stratum", xR, yL + cy, xR, yU - cy);
                dxf.Line("Stratum", xR, yU - cy, xR - cx, yU);
                dxf.Line("Stratum", xL + cx, yU, xR - cx, yU);
            }
            const std::string label = s->GetJoinedLabel();
            const HMCConRelation* group = s->m_pConRelation;
            if (!group || !view.m_bShowRelationNumbers) {
                // The text starts an eighth in from the corner and is three quarters of the box
                // high: a height of 200 gives an inset of 25 and letters of 150, leaving 25 above.
                dxf.Text(xL + w / 8, yL + h / 8, (6 * h) / 8, "0.4", label);
                continue;
            }
            // A strip two position widths wide at the right is kept for the group's name. The
            // label gets the rest, less a margin of 10 on either side, and is set narrower.
            const int32_t aL = xL + 10, aR = xR - 2 * W - 10;
            dxf.Text(aL + (aR - aL) / 8, yL + h / 8, (6 * h) / 8, "0.3", label);

            const int32_t xS = xR - 2 * W;
            int32_t d = 0;
            // Half axes of the rounded corner: the rounding is a percentage of the box's width and
            // height, and each corner takes half of it.
            const int32_t a = HM_MulDiv(w, s->m_nRoundX, 100) / 2;
            const int32_t b = HM_MulDiv(h, s->m_nRoundY, 100) / 2;
            if (a > 2 * W) {
                // The separator falls inside the rounded corner: it ends on the corner's arc.
                const double dx = a - 2 * W;
                // The height of the ellipse at distance dx from the corner's centre gives how far
                // the line must be shortened. With a and b 50 and W 15, dx is 20, the root is
                // 45.8, cut to 45, and d is 5. Since a exceeds 2 * W here, the division by a is
                // never by zero.
                d = b - static_cast<int32_t>(std::sqrt((1.0 - dx * dx / (double(a) * a)) * double(b) * b));
            }
            dxf.Line("Stratum", xS, yL + d, xS, yU - 1 - d);

            const int32_t gLeft = xR - 2 * W + 10, gBottom = yL + 10;
            const int32_t gw = (xR - 10) - gLeft, gh = (yU - 10) - gBottom;
            dxf.Text(gLeft + gw / 8, gBottom + gh / 8, (6 * gh) / 8, "0.3", group->m_strName);
        }
        if (pos == runEnd)
            break;
    }

    for (auto pos = runStart; pos; pos = pos->next) {
        Tick();
        if (HM_AsDummy(pos->value)) {
            const int32_t x = view.ColumnX(pos->value->m_nPosition);
            const int32_t yU = view.BoxUpper(pos->value);
            // A dummy stands for a relation passing through its row, so it is drawn as a vertical
            // line one row high that carries on the segments ending at it.
            dxf.Line("Relation", x, yU, x, yU - R);
        }
        if (pos == runEnd)
            break;
    }

    for (const HMCSubRelation* seg : view.m_pDoc->m_segmentList) {
        Tick();
        const HMCObject* A = seg->m_pFrom;
        const HMCObject* B = seg->m_pTo;
        if (!A || !B)
            continue;
        // Skipped only if both ends lie above the run or both below it. A segment with one end on
        // each side crosses the run and is drawn.
        if (runStart && ((A->m_nLevel < first && B->m_nLevel < first) || (A->m_nLevel > last && B->m_nLevel > last)))
            continue;
        if (A->m_nLevel == B->m_nLevel) {
            const HMCObject* left = B->m_nPosition < A->m_nPosition ? B : A;
            const HMCObject* right = left == A ? B : A;
            const int32_t l = left->m_nLevel;
            // Bands are measured downward while y points upward, hence the minus signs: a band top
            // of 1000 and a height of 300 put the line at -1150, the middle of the band.
            const int32_t y = -view.BandTop(l) - static_cast<int32_t>(view.BandHeight(l) * 0.5);
            // Runs from the right edge of the left node to the left edge of the right one. The sum
            // is formed in 64 bits so that a large position plus the width can't overflow.
            dxf.Line("Relation", view.ColumnX(int64_t{left->m_nPosition} + left->GetWidth()), y, view.ColumnX(right->m_nPosition), y);
            continue;
        }
        // The smaller level is the higher one in the drawing. The ends are sorted here because a
        // segment may be stored either way round.
        const HMCObject* U = A->m_nLevel < B->m_nLevel ? A : B;
        const HMCObject* D = U == A ? B : A;
        const int32_t x1 = view.AttachX(U), y1 = view.BoxLower(U);
        const int32_t x2 = view.AttachX(D), y2 = view.BoxUpper(D);
        if (!view.m_bOrthogonal) {
            dxf.Line("Relation", x1, y1, x2, y2);
            continue;
        }
        const auto& tracks = view.m_pDoc->m_levelTracks;
        const double n = (U->m_nLevel >= 0 && static_cast<std::size_t>(U->m_nLevel) < tracks.size())
                             ? double(tracks[U->m_nLevel])
                             : 0.0;
        // Signed arithmetic, so that the horizontal part lies between the two ends whichever way
        // the segment runs.
        const double k = seg->GetTrack();
        // The tracks divide the gap into n + 1 parts, which keeps the divisor above zero even
        // without tracks. From y1 = -100 to y2 = -200 with n = 3, track 1 lies at -100 + (-100 /
        // 4) = -125.
        const int32_t ym = y1 + static_cast<int32_t>(std::trunc(k * (double(y2) - y1) / (n + 1)));
        dxf.Line("Relation", x1, y1, x1, ym);
        dxf.Line("Relation", x1, ym, x2, ym);
        dxf.Line("Relation", x2, ym, x2, y2);
    }

    if (view.m_bShowDirection)
        for (const HMCRelation* rel : view.m_pDoc->m_relationList) {
            Tick();
            // A relation lacking either stratum has no place for a box, but it has already been
            // ticked, as the total counts it.
            if (!rel->m_pEarlier || !rel->m_pLater)
                continue;
            const HM_Rect r = view.DirectionBoxRect(rel);
            const int32_t x1 = r.left, x2 = r.right, yh = r.top, ylo = r.bottom;
            dxf.Line("RelationBox", x1, yh, x2, yh);
            dxf.Line("RelationBox", x1, ylo, x2, ylo);
            dxf.Line("RelationBox", x1, yh, x1, ylo);
            dxf.Line("RelationBox", x2, yh, x2, ylo);
        }

    // The phase names, periods and datings, one text a line, left of the diagram as in a picture.
    if (view.m_bShowPhases) {
        const int32_t F = view.m_nFontHeight;
        for (const CHarrisMatrixViewCore::PhaseSpan& span : view.PhaseSpans()) {
            const HM_Phase& phase = view.m_pDoc->m_phases[span.phase];
            double y = -view.BandTop(span.first) - 1.0 * F;
            // Comparing addresses tells the name from the other two texts. With F = 100 the name
            // is 100 high and the next text starts 110 lower; period and dating are 70 high and
            // step 80. An empty text takes up no line.
            for (const std::string* text : {&phase.m_strName, &phase.m_strPeriod, &phase.m_strDating})
                if (!text->empty()) {
                    dxf.Text(area.left + W / 2, y, text == &phase.m_strName ? F : 0.7 * F, "1", *text, "Phase");
                    y -= text == &phase.m_strName ? 1.1 * F : 0.8 * F;
                }
        }
    }

    dxf.Pair("0", "ENDSEC");
    dxf.Pair("0", "EOF");
    // Needed here because the writer sends only full buffers by itself; a small diagram would
    // otherwise leave the file empty.
    dxf.Flush();
}

uint64_t HM_DxfTicks(const CHarrisMatrixViewCore& view)
{
    const CHarrisMatrixDoc& doc = *view.m_pDoc;
    const uint64_t nodes = doc.m_nodeList.GetCount();
    // The node list counts twice because strata and dummies are drawn in separate passes. A run
    // that covers only part of the list ticks less, so this is an upper bound.
    return 2 * nodes + doc.m_segmentList.GetCount() + (view.m_bShowDirection ? doc.m_relationList.GetCount() : 0);
}

bool HM_ExportDxf(const HM_ExportRequest& r)
{
    // Checked before the export stream is requested, so a drawing that is too large is reported
    // without any writing having begun.
    if (r.pView && !r.pView->DrawingFits()) {
        HM_ReportExportFailure(r.path, HM_EXPORT_TOO_LARGE);
        return false;
    }
    return HM_ExportThroughStream(r.path, [&](std::ostream& out) {
        // Without a diagram view there is nothing to draw: the file is made empty.
        if (!r.pView)
            return;
        CHarrisMatrixViewCore& view = *r.pView;
        HM_PaintProgress progress(HM_LoadString(IDS_EXPORT_DIAGRAM), HM_DxfTicks(view));
        HM_Restore<bool> printing(view.m_bPrinting, true);
        // Declared after progress, so it is destroyed first, while the object it points to still
        // exists. Keep this order.
        HM_Restore<HM_PaintProgress*> ticking(view.m_pProgress, &progress);
        HM_WriteDxf(view, out);
    });
}
