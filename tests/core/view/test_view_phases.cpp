// SPDX-License-Identifier: GPL-3.0-or-later
// The phases in the painting: a light band behind each phase's levels (under everything else),
// the column of names, periods and datings, its place on screen, on paper and in the DXF.
#include <gtest/gtest.h>

#include <sstream>

#include "ViewFixture.h"
#include "io/DxfExport.h"

namespace {
using Op = CRecordingDC::Op;

class PhaseViewTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        doc.m_bRecordUndo = 0;
        doc.AddPhase("Medieval", "High Middle Ages", "1066-1300");
        doc.AddPhase("Roman", "", "AD 43-410");
        doc.AddPhase("Unused");
        doc.AssignPhase({A, S, E}, 0);  // level 0
        doc.AssignPhase({G, B}, 1);     // levels 1 and 2
        doc.m_phases[0].m_crColor = HM_RGB(200, 0, 0);
        doc.m_phases[1].m_crColor = HM_RGB(0, 0, 200);
    }
    std::vector<const Op*> Fills(const CRecordingDC& rec, HM_COLORREF color)
    {
        std::vector<const Op*> out;
        for (const Op* op : rec.OfKind(CRecordingDC::FILLRECT))
            if (op->color == color)
                out.push_back(op);
        return out;
    }
};

TEST_F(PhaseViewTest, BandsBehindTheLevelsAndNamesInAColumn)
{
    const HM_COLORREF light0 = view->PhaseBandColor(doc.m_phases[0], 0.22);
    const HM_COLORREF light1 = view->PhaseBandColor(doc.m_phases[1], 0.22);
    ASSERT_NE(light0, light1);
    const CRecordingDC& rec = Paint();
    auto bands0 = Fills(rec, light0), bands1 = Fills(rec, light1);
    ASSERT_EQ(bands0.size(), 1u);
    ASSERT_EQ(bands1.size(), 1u);
    // Phase 0 covers level 0 only, phase 1 levels 1 and 2: the first band ends where the second
    // begins, at the top of level 1.
    EXPECT_EQ(bands0[0]->rect.bottom, bands1[0]->rect.top);
    EXPECT_EQ(bands0[0]->rect.top, 0);
    EXPECT_LT(bands1[0]->rect.bottom, view->NodeRect(B).bottom);
    // The bands come before any box, the names after every box.
    std::size_t firstBox = rec.m_ops.size(), band = 0, name = 0;
    for (std::size_t i = 0; i < rec.m_ops.size(); ++i) {
        if (rec.m_ops[i].kind == CRecordingDC::ROUNDRECT)
            firstBox = std::min(firstBox, i);
        if (&rec.m_ops[i] == bands1[0])
            band = i;
        if (rec.m_ops[i].kind == CRecordingDC::TEXT && rec.m_ops[i].text == "Roman")
            name = i;
    }
    EXPECT_LT(band, firstBox);
    EXPECT_GT(name, firstBox);
    for (const char* text : {"Medieval", "High Middle Ages", "1066-1300", "Roman", "AD 43-410"})
        EXPECT_NE(rec.FindText(text), nullptr) << text;
    // A phase without strata has no band and no name.
    EXPECT_EQ(rec.FindText("Unused"), nullptr);
}

TEST_F(PhaseViewTest, ColumnStaysAtTheWindowEdgeOnScreenAndStandsLeftOnPaper)
{
    view->m_nPhaseColumnLeft = 5000;
    const Op* onScreen = Paint(2000, 700).FindText("Roman");
    ASSERT_NE(onScreen, nullptr);
    EXPECT_GT(onScreen->points[0].x, 5000);
    EXPECT_LT(onScreen->points[0].x, 5000 + view->PhaseColumnWidth());

    // The extent of pictures and pages takes in the column, left of the diagram.
    const HM_Rect extent = view->DiagramExtent();
    EXPECT_EQ(extent.left, view->m_nPositionWidth * 1 - view->PhaseColumnWidth());
    view->m_bPrinting = true;
    const Op* printed = Paint(2000, 700).FindText("Roman");
    view->m_bPrinting = false;
    ASSERT_NE(printed, nullptr);
    EXPECT_GT(printed->points[0].x, extent.left);
    EXPECT_LT(printed->points[0].x, view->m_nPositionWidth * 1);
}

TEST_F(PhaseViewTest, SwitchedOffNothingOfThePhasesIsDrawn)
{
    const std::size_t withPhases = Paint().m_ops.size();
    const HM_Rect withColumn = view->DiagramExtent();
    view->m_bShowPhases = false;
    const CRecordingDC& rec = Paint();
    EXPECT_EQ(rec.FindText("Roman"), nullptr);
    EXPECT_TRUE(Fills(rec, view->PhaseBandColor(doc.m_phases[1], 0.22)).empty());
    EXPECT_LT(rec.m_ops.size(), withPhases);
    EXPECT_EQ(view->DiagramExtent().left, withColumn.left + view->PhaseColumnWidth());
}

TEST_F(PhaseViewTest, DxfNamesThePhasesOnTheirOwnLayer)
{
    std::ostringstream out;
    HM_WriteDxf(*view, out);
    const std::string dxf = out.str();
    for (const char* text : {"Medieval", "High Middle Ages", "1066-1300", "Roman", "AD 43-410"}) {
        const std::size_t at = dxf.find(std::string("\n1\n") + text + "\n");
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t entity = dxf.rfind("\n0\nTEXT\n", at);
        ASSERT_NE(entity, std::string::npos);
        EXPECT_EQ(dxf.substr(entity + 7, 9), "\n8\nPhase\n") << text;
    }
    view->m_bShowPhases = false;
    std::ostringstream off;
    HM_WriteDxf(*view, off);
    EXPECT_EQ(off.str().find("\nPhase\n"), std::string::npos);
}
}  // namespace
