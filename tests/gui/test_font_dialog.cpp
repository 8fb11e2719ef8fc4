// SPDX-License-Identifier: GPL-3.0-or-later
// Set Font: face, style and effects change; the height the views read stays as it was.
#include <QFontDatabase>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../core/support/AppContextGuard.h"

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_Hint.h"
#include "settings/HM_FontDialog.h"
#include "settings/FontString.h"
#include "view/CHarrisMatrixView.h"

// Checks that choosing a font changes face, style and effects but never the height. A font string
// is parsed into an HM_LogFont, the dialog is built from it and driven by SelectFace and
// SelectStyle, and GetLogFont returns the result. The last test carries such a result on to the
// views: it is stored in the application's font first and then announced by a hint, since views
// read the font from there. Heights are negative in the font and appear as positive point sizes in
// the sample.
TEST(FontDialog, HeightRoundTripsThroughTheDialog)
{
    HM_LogFont font;
    ParseFontString(font, "Arial,-10,0,0,0,400");
    {
        HM_FontDialog dialog(font, nullptr);
        // The sample shows the diagram font at its size in points, as the views draw it.
        EXPECT_EQ(dialog.SampleFont().pointSize(), 10);
        const HM_LogFont same = dialog.GetLogFont();
        // Comparing the formatted strings covers all the fields that are stored, so opening the
        // dialog and accepting it must change nothing.
        EXPECT_EQ(FormatFontString(same), FormatFontString(font));
    }
    // Another face and style: only those change.
    HM_FontDialog dialog(font, nullptr);
    // Which faces exist depends on the machine, so either one will do; the second is tried only if
    // the first is missing.
    ASSERT_TRUE(dialog.SelectFace("DejaVu Sans") || dialog.SelectFace("Liberation Serif"));
    ASSERT_TRUE(dialog.SelectStyle("Bold"));
    const HM_LogFont chosen = dialog.GetLogFont();
    // Still the height that was parsed, although face and weight are new.
    EXPECT_EQ(chosen.lfHeight, -10);
    EXPECT_EQ(chosen.lfWeight, 700);
    EXPECT_EQ(chosen.lfItalic, 0);
    EXPECT_NE(std::string(chosen.lfFaceName), "Arial");
    EXPECT_EQ(dialog.SampleFont().pointSize(), 10);
}

TEST(FontDialog, OnlyScalableFacesAndNoSizeChoice)
{
    HM_LogFont font;
    // The sixth value is the weight, 700 for bold, and the seventh switches italic on.
    ParseFontString(font, "Arial,-16,0,0,0,700,1");
    HM_FontDialog dialog(font, nullptr);
    EXPECT_EQ(dialog.SampleFont().pointSize(), 16);
    EXPECT_TRUE(dialog.SampleFont().bold());
    EXPECT_TRUE(dialog.SampleFont().italic());
    EXPECT_EQ(dialog.GetLogFont().lfHeight, -16);
    // The absence of a size list is part of the contract: the dialog has no way to change the
    // height.
    EXPECT_EQ(dialog.findChild<QWidget*>("sizes"), nullptr);
}

// Checks the order for whatever fonts are installed, so it names no face and compares neighbours
// only.
TEST(FontDialog, EveryFaceListsItsStylesUprightFirstThenByWeight)
{
    HM_LogFont font;
    ParseFontString(font, "Arial,-10,0,0,0,400");
    HM_FontDialog dialog(font, nullptr);
    auto* faces = dialog.findChild<QListWidget*>("faces");
    auto* styles = dialog.findChild<QListWidget*>("styles");
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(styles, nullptr);
    for (int f = 0; f < faces->count(); ++f) {
        const QString face = faces->item(f)->text();
        // Choosing a face refills the style list, so the styles must be read after this call.
        ASSERT_TRUE(dialog.SelectFace(face));
        // Starts at 1 to compare each style with the one before it; a face with a single style
        // passes without a comparison.
        for (int i = 1; i < styles->count(); ++i) {
            const QString a = styles->item(i - 1)->text(), b = styles->item(i)->text();
            const bool ia = QFontDatabase::italic(face, a), ib = QFontDatabase::italic(face, b);
            // false sorts before true, so upright comes before italic. Within the same slant the
            // weight may stay equal but must not fall.
            EXPECT_TRUE(ia < ib || (ia == ib && QFontDatabase::weight(face, a) <= QFontDatabase::weight(face, b)))
                << face.toStdString() << ": " << a.toStdString() << " before " << b.toStdString();
        }
    }
}

// A view keeps its own zoomed height in addition to the shared font, so a font change must update
// the face but leave that height alone.
TEST(FontDialog, FontHintKeepsEachViewsZoomAndNewViewsReadPoints)
{
    AppContextGuard appContext;
    HM_AppContext& app = HM_GetApp();
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    CHarrisMatrixView zoomed(nullptr, &doc);
    // A point is 1/72 inch, so 10 points are 10 * 1000 / 72 = 138.9, rounded to 139.
    ASSERT_EQ(zoomed.Core().m_nFontHeight, 139);  // 10 points in thousandths of an inch
    zoomed.OnCommand(32786);                      // zoom in
    // Remembered after zooming, because the font hint must not bring the view back to 139.
    const int32_t zoomedHeight = zoomed.Core().m_nFontHeight;

    HM_FontDialog dialog(app.m_diagramFont, nullptr);
    dialog.SelectStyle("Italic");
    // Has to come before the hint, as the views take the new font from the application when they
    // are updated.
    app.m_diagramFont = dialog.GetLogFont();
    HM_Hint hint;
    hint.m_nHintFlags = HINT_FONT_CHANGED;
    // With no sender given, no view is left out of the update.
    doc.UpdateAllViews(nullptr, 0, &hint);
    EXPECT_EQ(zoomed.Core().m_nFontHeight, zoomedHeight);
    EXPECT_EQ(zoomed.Core().m_labelFont.lfItalic, 1);
    // A view opened later starts from the font's 10 points again, not from the zoom of the other
    // view.
    CHarrisMatrixView fresh(nullptr, &doc);
    EXPECT_EQ(fresh.Core().m_nFontHeight, 139);
}
