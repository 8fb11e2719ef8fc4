// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram settings sheet and its pages, the heuristics list and the Colors dialog, offscreen.
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "../core/support/AppContextGuard.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_Hint.h"
#include "platform/SettingsStore.h"
#include "platform/UserServices.h"
#include "app/AppSettings.h"
#include "settings/CColorPalette.h"
#include "settings/CColorSample.h"
#include "settings/CColorsDialog.h"
#include "settings/CDiagramPreview.h"
#include "settings/CDiagramProperties.h"
#include "settings/CDiagramPropertiesSetupSheet.h"
#include "settings/CHeuristicsDialog.h"
#include "settings/CNewStratumPropsPage.h"
#include "settings/CPlacementPropsPage.h"
#include "settings/CRelationPropsPage.h"
#include "settings/ColorPalette.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Stands in for the user's message boxes: each text is kept in order and answered with IDOK at
// once, so no modal box stops an offscreen run and a test can check both the wording and the
// number of messages.
class RecordingServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        messages.push_back(text);
        return IDOK;
    }
    // Answered but not recorded, so the size of messages counts MessageBox calls alone.
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
    std::vector<std::string> messages;
};

class SettingsSheet : public ::testing::Test {
protected:
    // The services are reached through a global pointer to a member of this fixture, so TearDown
    // has to clear it before the member is destroyed.
    void SetUp() override { HM_SetUserServices(&services); }
    void TearDown() override { HM_SetUserServices(nullptr); }
    // Controls are named by their decimal id. An id the page does not have gives null, which the
    // tests dereference unchecked.
    QLineEdit* Edit(QWidget* page, int id) { return page->findChild<QLineEdit*>(QString::number(id)); }
    // Runs the sheet as the Settings command does, with `act` done while it is open.
    int Run(CDiagramPropertiesSetupSheet& sheet, const std::function<void()>& act)
    {
        // Queued before DoModal, this fires once the dialog's own event loop runs. Capturing by
        // reference works because DoModal returns only after the sheet has closed. If act leaves
        // the sheet open, for instance after a refused accept, the reject ends the loop; without
        // it the test would hang.
        QTimer::singleShot(0, &sheet, [&] {
            act();
            if (sheet.isVisible())
                sheet.reject();
        });
        return sheet.DoModal();
    }
    AppContextGuard appContext;
    RecordingServices services;
};
}  // namespace

TEST_F(SettingsSheet, OkTakesThePagesOverAndCancelLeavesTheSettings)
{
    CDiagramProperties props;
    props.m_nPasses = 12;
    props.m_nHeuristic[3] = 0;  // from a file: shown as MedianBary, passes through untouched
    props.m_nConcentrate = 2;   // stored only: no page shows it
    props.m_strLabelTemplate = "S&n";
    {
        // The inner block destroys this sheet before props is checked, so the values must have
        // reached props itself and not just the pages.
        CDiagramPropertiesSetupSheet sheet(6026, &props);
        EXPECT_EQ(sheet.windowTitle(), "Diagram settings");
        EXPECT_EQ(sheet.GetPageCount(), 3);
        Run(sheet, [&] {
            // The first two pages are edited and then left, so accept has to gather values from
            // pages that are no longer showing.
            sheet.findChild<QSlider*>("7301")->setValue(30);
            sheet.SetActivePage(1);
            Edit(sheet.PlacementPage(), 7413)->setText("9");
            sheet.SetActivePage(2);
            Edit(sheet.NumberingPage(), 7507)->setText("-20");
            sheet.accept();
        });
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    EXPECT_EQ(props.m_nPasses, 30);
    EXPECT_EQ(props.m_nMaxLevelHeight, 9);
    EXPECT_EQ(props.m_nNumberValue, -20);
    EXPECT_EQ(props.m_strLabelTemplate, "S&n");
    EXPECT_EQ(props.m_nHeuristic[3], 0);
    EXPECT_EQ(props.m_nConcentrate, 2);

    // The baseline is the result of the first run, with 30 passes. The second sheet moves the
    // slider to 1 and ticks a box, and both changes must be lost on reject.
    const CDiagramProperties before = props;
    CDiagramPropertiesSetupSheet sheet(6026, &props);
    Run(sheet, [&] {
        sheet.findChild<QSlider*>("7301")->setValue(1);
        sheet.findChild<QCheckBox*>("7308")->setChecked(true);
        sheet.reject();
    });
    EXPECT_EQ(props.m_nPasses, before.m_nPasses);
    EXPECT_EQ(props.m_bMergeRelations, before.m_bMergeRelations);
}

TEST_F(SettingsSheet, NumbersOutOfRangeOrNotNumbersAreRefused)
{
    CDiagramProperties props;
    CPlacementPropsPage page;
    struct Case {
        int field;
        const char* text;
        const char* message;
    } cases[] = {
        {7406, "51", "Please enter an integer between 0 and 50."},
        {7410, "1", "Please enter an integer between 2 and 50."},
        {7413, "3", "Please enter an integer between 4 and 50."},  // below the minimum of 4
        {7417, "abc", "Please enter an integer."},
        {7420, "9", "Please enter an integer between 10 and 1000."},
        {7420, "", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        // Each case starts from the same valid values, because the lower limit of a maximum is its
        // own minimum: with a minimum height of 4, a 3 in field 7413 is refused as outside 4 to
        // 50.
        page.m_nMinLevelHeight = 4;
        page.m_nMaxLevelHeight = 6;
        page.m_nMinStrataPerLevel = 10;
        page.m_nMaxStrataPerLevel = 20;
        page.m_nLevelIncrement = 1;
        // UpdateData(false) copies the members into the fields. It clears the bad text of the
        // previous case, so only the field under test can be refused and exactly one message
        // appears.
        page.UpdateData(false);
        Edit(&page, c.field)->setText(c.text);
        services.messages.clear();
        EXPECT_FALSE(page.OnKillActive()) << c.field << " " << c.text;
        // Must be an ASSERT: the next line reads the first element, which an empty list does not
        // have.
        ASSERT_EQ(services.messages.size(), 1u) << c.field;
        EXPECT_EQ(services.messages[0], c.message);
        // Nothing is taken over.
        EXPECT_EQ(page.m_nMaxLevelHeight, 6);
        EXPECT_EQ(page.m_nLevelIncrement, 1);
    }
    // The last case left field 7420 empty, which would be refused again, so the fields are
    // refilled first. The blanks around 50 are ignored, and 50 itself still lies within the range.
    page.UpdateData(false);
    Edit(&page, 7413)->setText(" 50 ");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_nMaxLevelHeight, 50);

    // Start and step take any whole number, but only numbers.
    CNewStratumPropsPage numbering;
    numbering.UpdateData(false);
    Edit(&numbering, 7510)->setText("-5000");
    EXPECT_TRUE(numbering.OnKillActive());
    EXPECT_EQ(numbering.m_nNumberStep, -5000);
    Edit(&numbering, 7507)->setText("1.5");
    EXPECT_FALSE(numbering.OnKillActive());

    // On the sheet a refused value keeps it open.
    props.m_nMinLevelHeight = 3;
    CDiagramPropertiesSetupSheet sheet(6026, &props);
    Run(sheet, [&] {
        sheet.SetActivePage(1);
        Edit(sheet.PlacementPage(), 7413)->setText("2");
        sheet.accept();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
    });
    EXPECT_EQ(props.m_nMaxLevelHeight, 4);
}

TEST_F(SettingsSheet, SetDefaultsUsesTheBuiltInDefaults)
{
    CDiagramProperties props;
    // Differs from the built-in "&id", which shows that the button does not merely bring back what
    // the sheet was opened with.
    props.m_strLabelTemplate = "&n";  // as read from the settings store
    props.m_nPasses = 40;
    props.m_bReduceRelations = true;
    props.m_nHeuristic[7] = 3;
    props.m_nMaxStrataPerLevel = 300;
    CDiagramPropertiesSetupSheet sheet(6026, &props);
    Run(sheet, [&] {
        for (int i = 0; i < 3; ++i) {
            sheet.SetActivePage(i);
            // Each page has its own defaults button under the same id, so it is looked up through
            // the page; a search from the sheet could find another page's button.
            sheet.GetPage(i)->findChild<QPushButton*>("7200")->click();
        }
        sheet.accept();
    });
    EXPECT_EQ(props.m_strLabelTemplate, "&id");
    EXPECT_EQ(props.m_nPasses, 4);
    EXPECT_FALSE(props.m_bReduceRelations);
    // The choice for a single pass is reset too, even though the heuristics list was never opened.
    EXPECT_EQ(props.m_nHeuristic[7], 1);
    EXPECT_EQ(props.m_nMaxStrataPerLevel, 100);
    EXPECT_EQ(sheet.RelationPage()->Preview()->GetKind(), 0);
}

TEST_F(SettingsSheet, CodeButtonsAppendTheirCodes)
{
    CNewStratumPropsPage page;
    page.m_strLabelTemplate = "S";
    page.UpdateData(false);
    // The first argument is the edit field, the second the code. Two calls turn "S" into "S&N" and
    // then "S&N&D". The members are read only after OnKillActive has taken the field texts over.
    page.InsertCode(7502, 32845);
    page.InsertCode(7502, 32847);
    page.InsertCode(7505, 32843);
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_strLabelTemplate, "S&N&D");
    EXPECT_EQ(page.m_strCommentTemplate, "&F");
}

TEST_F(SettingsSheet, PreviewFollowsTheFieldsButNotTheirFilling)
{
    CPlacementPropsPage page;
    page.UpdateData(false);
    EXPECT_EQ(page.Preview()->GetKind(), 0);  // filling the fields leaves it
    // setText emits textChanged, but not textEdited, which Qt keeps for typing. The preview limits
    // 70 to 50, although leaving the page with such a number would be refused.
    Edit(&page, 7406)->setText("70");
    EXPECT_EQ(page.Preview()->GetKind(), 5);
    EXPECT_EQ(page.Preview()->GetValue(), 50);
    Edit(&page, 7413)->setText("9");
    EXPECT_EQ(page.Preview()->GetKind(), 6);
    // The value depends on both level heights: a maximum of 9 gives 7 here, and raising the
    // minimum to 12 below gives 0, not a negative number.
    EXPECT_EQ(page.Preview()->GetValue(), 7);
    Edit(&page, 7410)->setText("12");  // maximum below minimum
    EXPECT_EQ(page.Preview()->GetValue(), 0);
    Edit(&page, 7417)->setText("20");
    EXPECT_EQ(page.Preview()->GetKind(), 7);
    EXPECT_EQ(page.Preview()->GetValue(), 80);

    CRelationPropsPage relations;
    relations.UpdateData(false);
    // click() emits clicked as a user's press does; setChecked() would emit only toggled.
    relations.findChild<QCheckBox*>("7307")->click();
    EXPECT_EQ(relations.Preview()->GetKind(), 2);
    EXPECT_EQ(relations.Preview()->GetValue(), 1);
}

TEST_F(SettingsSheet, HeuristicsListShowsFiftyRowsAndStoresChoices)
{
    int32_t h[50];
    std::fill(std::begin(h), std::end(h), 1);
    h[1] = 2;
    h[2] = 0;  // outside 1 … 4: shown as MedianBary
    h[3] = 7;
    // Four passes are in use, yet all fifty entries are listed and can be edited.
    CHeuristicsDialog dialog(h, 4, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* list = dialog.List();
    ASSERT_EQ(list->rowCount(), 50);
    EXPECT_EQ(list->item(0, 1)->text(), "Barycenter");
    EXPECT_EQ(list->item(1, 1)->text(), "Median");
    EXPECT_EQ(list->item(2, 1)->text(), "MedianBary");
    EXPECT_EQ(list->item(49, 0)->text(), "50");
    // A row beyond the pass count, edited through its drop-down list.
    dialog.EditRow(40);
    auto* combo = list->findChild<QComboBox*>("heuristicChoice");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Barycenter");
    EXPECT_EQ(combo->count(), 4);
    combo->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand. Index 2 stands for value 3, since the stored numbers start at 1.
    emit combo->activated(2);
    EXPECT_EQ(list->item(40, 1)->text(), "BaryMedian");
    list->item(5, 1)->setText("not a heuristic");
    dialog.accept();
    const int32_t* out = dialog.GetHeuristics();
    EXPECT_EQ(out[40], 3);
    // The invalid 0 and 7 come back as 4, the number of the MedianBary they were shown as.
    // Accepting this dialog therefore changes such entries, while the settings sheet alone passes
    // them through.
    EXPECT_EQ(out[2], 4);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(out[5], 1);  // unknown text: unchanged
    EXPECT_EQ(out[1], 2);
}

// ---- Colors ----

TEST_F(SettingsSheet, ColorsDialogCategoriesItemsAndPalette)
{
    HM_COLORREF colors[18];
    std::copy(std::begin(kDefaultDiagramColors), std::end(kDefaultDiagramColors), colors);
    colors[13] = HM_RGB(250, 240, 230);  // not a palette colour
    CColorsDialog dialog;
    dialog.SetColors(colors);
    // The dialog is never shown in this test, so its lists are set up explicitly before they are
    // read.
    dialog.EnsureInitialized();
    QListWidget* categories = dialog.Categories();
    ASSERT_EQ(categories->count(), 4);
    EXPECT_EQ(categories->item(0)->text(), "Diagram");
    EXPECT_EQ(categories->item(3)->text(), "Surface object");
    // "Diagram" chosen first, with "Background colour" selected: no swatch for its colour.
    EXPECT_EQ(dialog.Items()->currentItem()->text(), "Background colour");
    EXPECT_EQ(dialog.Items()->item(0)->text(), "Background colour");  // alphabetical
    // -1 means that no swatch has the item's colour; the colour itself stays as it was given.
    EXPECT_EQ(dialog.Palette()->GetSelection(), -1);
    EXPECT_EQ(dialog.Sample()->GetKind(), 1);
    dialog.Palette()->SetSelection(7, true);  // white
    EXPECT_EQ(dialog.GetColors()[13], HM_RGB(255, 255, 255));

    categories->setCurrentRow(2);  // Stratum object
    EXPECT_EQ(dialog.Items()->currentItem()->text(), "Label text colour");
    EXPECT_EQ(dialog.Palette()->GetSelection(), HM_PaletteIndexOf(colors[4]));
    EXPECT_EQ(dialog.Sample()->GetKind(), 2);
    dialog.Items()->setCurrentRow(dialog.Items()->row(dialog.Items()->findItems("Selected Stratum Background colour", Qt::MatchExactly).front()));
    EXPECT_EQ(dialog.Palette()->GetSelection(), 5);  // 255, 0, 255

    // With no item selected a choice changes nothing.
    dialog.Items()->clearSelection();
    // Copied, because comparing the dialog's array with itself afterwards would prove nothing.
    HM_COLORREF before[18];
    std::copy(dialog.GetColors(), dialog.GetColors() + 18, before);
    dialog.Palette()->SetSelection(2, true);
    EXPECT_TRUE(std::equal(before, before + 18, dialog.GetColors()));
}

TEST_F(SettingsSheet, ColorsSetDefaultReadsTheSavedColours)
{
    CMemorySettingsStore store;
    // The store is a local behind a global pointer and must be taken out before the test returns.
    // The checks here are EXPECTs, which do not return early, so the reset at the end is reached.
    HM_SetSettingsStore(&store);
    // Only this colour is saved. Index 9 has no saved value and so falls back to the built-in one.
    WriteProfileColor("Colors", "Relation colour", HM_RGB(0, 128, 0));
    HM_COLORREF colors[18];
    std::copy(std::begin(kDefaultDiagramColors), std::end(kDefaultDiagramColors), colors);
    CColorsDialog dialog;
    dialog.SetColors(colors);
    dialog.EnsureInitialized();
    dialog.Categories()->setCurrentRow(1);  // Relation object, "Relation colour" selected
    dialog.Palette()->SetSelection(4, true);
    EXPECT_EQ(dialog.GetColors()[8], HM_RGB(255, 0, 0));
    dialog.OnSetDefault();
    EXPECT_EQ(dialog.GetColors()[8], HM_RGB(0, 128, 0));  // as saved, not the built-in black
    EXPECT_EQ(dialog.GetColors()[9], kDefaultDiagramColors[9]);
    EXPECT_EQ(dialog.Palette()->GetSelection(), 9);
    HM_SetSettingsStore(nullptr);
}

TEST_F(SettingsSheet, ColourAndFontHintsRepaintEveryView)
{
    HM_AppContext& app = HM_GetApp();
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    // Declared after the document, so both views are destroyed before it.
    CHarrisMatrixView a(nullptr, &doc), b(nullptr, &doc);
    for (CHarrisMatrixView* v : {&a, &b}) {
        v->resize(300, 200);
        v->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    }
    // Writing the colour alone tells the views nothing; the hint below does that, with a null
    // sender so that neither view is left out.
    app.m_diagramColors[13] = HM_RGB(0, 0, 128);
    HM_Hint hint(HINT_COLORS_CHANGED | HINT_REDRAW, 0, 0);
    doc.UpdateAllViews(nullptr, 0, &hint);
    for (CHarrisMatrixView* v : {&a, &b}) {
        const QImage image = v->RenderViewport();
        int navy = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                navy += image.pixelColor(x, y) == QColor(0, 0, 128);
        // A tenth is left for whatever else is drawn: of 300 by 200 pixels, more than 54000 must
        // be navy.
        EXPECT_GT(navy, image.width() * image.height() * 9 / 10);
    }
}
