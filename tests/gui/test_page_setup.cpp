// SPDX-License-Identifier: GPL-3.0-or-later
// The page setup sheet, offscreen: fields and spins, validation, codes, alignment and previews.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>

#include "dialogs/ContextHelp.h"
#include "platform/UserServices.h"
#include "printing/CPrintHeaderFooterPage.h"
#include "printing/CPrintMarginsPage.h"
#include "printing/CPrintPageInfo.h"
#include "printing/CPrintPageInfoSetupSheet.h"
#include "printing/CSpinControl.h"

namespace {
// Keeps the text of each message instead of opening a box and answers IDOK at once, so a refused
// OK can be checked with nobody there to click.
class NotedMessages : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        texts.push_back(text);
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
    std::vector<std::string> texts;
};

class PageSetupTest : public ::testing::Test {
protected:
    // The message recorder goes in before the sheet is built, so whatever the sheet reports from
    // then on lands in `messages`. Each test starts with the sheet shown on its margins page and
    // events processed.
    void SetUp() override
    {
        HM_SetUserServices(&messages);
        sheet = std::make_unique<CPrintPageInfoSetupSheet>(5000, &info, nullptr);
        sheet->TransferData(0);
        sheet->show();
        QApplication::processEvents();
    }
    // The sheet goes first, while `info` and the recorder still exist. The services pointer is
    // then cleared because it points at a member of this fixture, which dies with the test.
    void TearDown() override
    {
        sheet.reset();
        HM_SetUserServices(nullptr);
    }
    CPrintMarginsPage& Margins() { return sheet->MarginsPage(); }
    // Reaches the second page by really switching tabs, so the margins page must hold valid
    // numbers at that moment; otherwise the sheet stays on tab 0. The page is returned either way,
    // without a check that the switch worked.
    CPrintHeaderFooterPage& Lines()
    {
        sheet->Tabs().setCurrentIndex(1);
        QApplication::processEvents();
        return sheet->HeaderFooterPage();
    }
    QLineEdit* Field(int id) { return Margins().Field(id); }

    NotedMessages messages;
    // Declared before `sheet`, which is given its address: members are destroyed in reverse order,
    // so the sheet cannot outlive it.
    CPrintPageInfo info;
    std::unique_ptr<CPrintPageInfoSetupSheet> sheet;
};
}  // namespace

TEST_F(PageSetupTest, NewLayoutShowsItsDefaultsInCentimetres)
{
    const std::pair<int, const char*> fields[] = {{7004, "2.5"}, {7016, "2.5"}, {7007, "2"},
                                                 {7010, "2"},   {7001, "1.5"}, {7013, "1.5"}};
    for (const auto& [id, text] : fields)
        EXPECT_EQ(Field(id)->text(), text) << id;
    EXPECT_FALSE(Margins().HorizontalBox()->isChecked());
    EXPECT_FALSE(Margins().VerticalBox()->isChecked());
    EXPECT_EQ(Margins().Spin(7004)->GetPos(), 250);  // hundredths of the rounded length
    EXPECT_EQ(Lines().HeaderPreview().GetText(), "File <filename>");
    EXPECT_EQ(sheet->Tabs().count(), 2);
}

TEST_F(PageSetupTest, SpinAndFieldFollowEachOther)
{
    Field(7004)->setText("2.5");
    // One step is a hundredth of a centimetre: position 250 becomes 251, and the field is
    // rewritten as 2.51.
    Margins().Spin(7004)->Step(1);
    EXPECT_EQ(Field(7004)->text(), "2.51");
    QTest::mouseClick(Margins().Spin(7004)->UpButton(), Qt::LeftButton);
    EXPECT_EQ(Field(7004)->text(), "2.52");
    // The up arrow at the top of the range wraps to 0.
    Field(7004)->setText("300");
    // 300 cm is position 30000, the end of the range. The wrapped value is written by the spin,
    // hence 0.00 with two decimals rather than the plain 0 a user might type.
    Margins().Spin(7004)->Step(1);
    EXPECT_EQ(Field(7004)->text(), "0.00");
    // Typing moves the spin without touching the text; no number is 0, too much is the end.
    Field(7007)->setText("4");
    EXPECT_EQ(Margins().Spin(7007)->GetPos(), 400);
    EXPECT_EQ(Field(7007)->text(), "4");
    Field(7007)->setText("abc");
    EXPECT_EQ(Margins().Spin(7007)->GetPos(), 0);
    Field(7007)->setText("1000");
    // 1000 cm would be position 100000, so the spin is held at 30000.
    EXPECT_EQ(Margins().Spin(7007)->GetPos(), 30000);
    // Arrow keys in the field step its spin.
    Field(7010)->setText("1");
    // Position 100 steps down to 99, which the field shows as 0.99.
    QTest::keyClick(Field(7010), Qt::Key_Down);
    EXPECT_EQ(Field(7010)->text(), "0.99");
}

TEST_F(PageSetupTest, BadNumbersKeepTheSheetOpenAndStoreNothing)
{
    const uint32_t before = info.m_nLeftMargin;
    struct Case {
        const char* text;
        const char* message;
    };
    // Two kinds of refusal: text that does not count as a number, and a number outside 0 to 300.
    // The sign alone does not decide: "-0" falls in the first group, while "-1" is read as a
    // number and fails the range.
    const Case cases[] = {
        {"2.5 cm", "Please enter a number."},
        {"abc", "Please enter a number."},
        {"-0", "Please enter a number."},
        {"301", "Please enter a number between 0 and 300."},
        {"-1", "Please enter a number between 0 and 300."},
    };
    for (const Case& c : cases) {
        // Emptied in each round, so a size of 1 afterwards means that this one OK gave exactly one
        // message.
        messages.texts.clear();
        Field(7007)->setText(c.text);
        EXPECT_FALSE(sheet->OnOK()) << c.text;
        ASSERT_EQ(messages.texts.size(), 1u) << c.text;
        EXPECT_EQ(messages.texts[0], c.message);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(info.m_nLeftMargin, before);
    }
    // The bad page cannot be left either.
    sheet->Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet->Tabs().currentIndex(), 0);
    // Blanks and tabs around a number are fine; so is 0.
    Field(7007)->setText(" \t0 ");
    EXPECT_TRUE(sheet->OnOK());
    // A margin of zero length is not stored as the integer 0: the unit stays in the top byte, here
    // 3, above a length of 0.
    EXPECT_EQ(info.m_nLeftMargin, 3u << 24);
}

TEST_F(PageSetupTest, OkStoresCentimetresCancelNothing)
{
    // The sheet from SetUp was filled before this change, so a new one is built to pick up the
    // inches. One inch then appears as 2.54.
    info.SetMargins(1, 1, 1, 1, 15, MEASURE_INCHES);
    sheet = std::make_unique<CPrintPageInfoSetupSheet>(5000, &info, nullptr);
    sheet->TransferData(0);
    sheet->show();
    QApplication::processEvents();
    EXPECT_EQ(Field(7004)->text(), "2.54");

    Margins().HorizontalBox()->click();
    // The preview follows the box at once, while `info` keeps its old alignment until OK.
    EXPECT_EQ(Margins().Preview().GetLayoutAlignment(), 1);
    EXPECT_EQ(info.GetLayoutAlignment(), 0);  // only on OK
    Field(7016)->setText("3");
    ASSERT_TRUE(sheet->OnOK());
    // Only the bottom margin was edited, yet all six lengths change from inches to centimetres on
    // OK.
    for (uint32_t m : {info.m_nTopMargin, info.m_nBottomMargin, info.m_nLeftMargin, info.m_nRightMargin,
                       info.m_nHeaderIndent, info.m_nFooterIndent})
        EXPECT_EQ(CPrintPageInfo::UnitOf(m), MEASURE_CENTIMETRES);
    // 3 cm is 3 / 2.54 × 1440 = 1700.8 twips, and the fraction is dropped, not rounded up.
    EXPECT_EQ(CPrintPageInfo::TwipsOf(info.m_nBottomMargin), 1700);
    EXPECT_EQ(info.GetLayoutAlignment(), 1);

    // A copy to compare with after the cancel. The edits below touch both pages, so neither may
    // leak into `info`.
    const CPrintPageInfo saved = info;
    sheet = std::make_unique<CPrintPageInfoSetupSheet>(5000, &info, nullptr);
    sheet->TransferData(0);
    sheet->show();
    QApplication::processEvents();
    Field(7004)->setText("7");
    Lines().HeaderEdit()->setText("changed");
    sheet->reject();
    EXPECT_EQ(info.m_nTopMargin, saved.m_nTopMargin);
    EXPECT_EQ(info.m_strHeader, saved.m_strHeader);
}

TEST_F(PageSetupTest, PrintButtonStoresBothPages)
{
    Field(7004)->setText("1");
    CPrintHeaderFooterPage& lines = Lines();
    lines.FooterEdit()->setText("page &p of &n");
    // The header and footer page is in front now, so the check of the top margin below shows that
    // the page behind it is stored too.
    EXPECT_TRUE(sheet->OnPrintCommand(57609));
    EXPECT_EQ(info.m_strFooter, "page &p of &n");
    // 1 cm is 566.9 twips, cut to 566.
    EXPECT_EQ(CPrintPageInfo::TwipsOf(info.m_nTopMargin), 566);
}

TEST_F(PageSetupTest, PreviewsExpandSampleCodes)
{
    CPrintHeaderFooterPage& lines = Lines();
    // Codes work in either case, and an unknown one such as &x stays in the text as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"page &p of &n", "page 1 of 1"},
        {"page &P of &N", "page 1 of 1"},
        {"&x &f", "&x <filename>"},
    };
    for (const auto& [text, shown] : cases) {
        lines.HeaderEdit()->setText(text);
        EXPECT_EQ(lines.HeaderPreview().GetText(), shown);
    }
}

TEST_F(PageSetupTest, CodesMenuAppendsAtTheEnd)
{
    CPrintHeaderFooterPage& lines = Lines();
    lines.HeaderEdit()->setText("File page");
    // The cursor stands after "File", so a code inserted at the cursor would split the text; the
    // expected result has it at the end.
    lines.HeaderEdit()->setCursorPosition(4);
    // These two flags tell the command which line receives the code. They are set by hand because
    // the test triggers the action without opening the menu from its button.
    lines.m_bHeaderMenu = true;
    lines.m_bFooterMenu = false;
    QMenu* menu = lines.CodesMenu();
    QAction* pageNumber = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Page Number")
            pageNumber = a;
    ASSERT_TRUE(pageNumber);
    pageNumber->trigger();
    EXPECT_EQ(lines.HeaderEdit()->text(), "File page&P");
    EXPECT_EQ(lines.HeaderPreview().GetText(), "File page1");
    EXPECT_EQ(lines.FooterEdit()->text(), "page &p");
    // Neither menu open: nothing happens.
    lines.m_bHeaderMenu = false;
    lines.OnCodeCommand(CPrintHeaderFooterPage::ID_CODE_APP);
    EXPECT_EQ(lines.HeaderEdit()->text(), "File page&P");
}

TEST_F(PageSetupTest, AlignmentButtonsCheckOneAndRedrawThePreview)
{
    CPrintHeaderFooterPage& lines = Lines();
    // The footer starts centred, so the first click hits a button that is already down. It must
    // stay down: the buttons act as a group of choices, not as toggles.
    ASSERT_TRUE(lines.AlignButton(false, 1)->IsChecked());
    // Taken before any click, to prove later that alignment 0 really draws differently.
    const QImage centred = lines.FooterPreview().grab().toImage();
    lines.AlignButton(false, 1)->click();
    EXPECT_TRUE(lines.AlignButton(false, 1)->IsChecked());
    EXPECT_EQ(lines.FooterPreview().GetAlignment(), 1);
    lines.AlignButton(false, 0)->click();
    EXPECT_TRUE(lines.AlignButton(false, 0)->IsChecked());
    EXPECT_FALSE(lines.AlignButton(false, 1)->IsChecked());
    EXPECT_EQ(lines.FooterPreview().GetAlignment(), 0);
    EXPECT_NE(lines.FooterPreview().grab().toImage(), centred);
    ASSERT_TRUE(sheet->OnOK());
    EXPECT_EQ(info.GetFooterAlignment(), 0);
}

TEST_F(PageSetupTest, SketchMovesTheSymbolAndMarksTheFocusedField)
{
    CMarginsPreview& sketch = Margins().Preview();
    const QPoint top = sketch.SymbolPosition(sketch.size());
    const QImage before = sketch.grab().toImage();
    // The symbol (38 × 30) moves to the middle of the page at once.
    Margins().HorizontalBox()->click();
    const QPoint centred = sketch.SymbolPosition(sketch.size());
    // SymbolPosition gives the top left corner, so half the symbol's width, 19, is added to get
    // its middle. The tolerance of 1 allows for integer halves; the vertical check adds 15
    // likewise.
    EXPECT_LE(std::abs(centred.x() + 19 - sketch.width() / 2), 1);
    EXPECT_EQ(centred.y(), top.y());
    Margins().VerticalBox()->click();
    // The two boxes are separate bits: 1 for horizontal and 4 for vertical, together 5. Clearing
    // the horizontal one below leaves 4.
    EXPECT_EQ(sketch.GetLayoutAlignment(), 5);
    const QPoint middle = sketch.SymbolPosition(sketch.size());
    EXPECT_LE(std::abs(middle.y() + 15 - sketch.height() / 2), 1);
    EXPECT_GT(middle.y(), top.y());
    EXPECT_NE(sketch.grab().toImage(), before);
    Margins().HorizontalBox()->click();
    EXPECT_EQ(sketch.GetLayoutAlignment(), 4);

    // The focused field's guide line is drawn black.
    sketch.SetFocusedField(CMarginsPreview::FIELD_TOP);
    const QImage marked = sketch.grab().toImage();
    EXPECT_EQ(QColor(marked.pixel(sketch.width() / 2, 15)), QColor(Qt::black));
    sketch.SetFocusedField(CMarginsPreview::FIELD_NONE);
    // With no field focused the same pixel, halfway across and 15 down, returns to grey.
    EXPECT_EQ(QColor(sketch.grab().toImage().pixel(sketch.width() / 2, 15)), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(PageSetupTest, PreviewFontInPoints)
{
    CHeaderFooterPreview& preview = Lines().HeaderPreview();
    HM_LogFont font = info.GetHeaderFont();
    font.lfHeight = 24;
    preview.SetFontPoints(font);
    // Points become pixels at the preview's own resolution: at 96 dpi, 24 × 96 / 72 = 32, stored
    // as -32. Asking for points again gives -24, so the size survives the round trip but comes
    // back negative.
    EXPECT_EQ(preview.GetFont().lfHeight, -qRound(24.0 * preview.logicalDpiY() / 72));
    EXPECT_EQ(preview.GetFontPoints().lfHeight, -24);
    EXPECT_STREQ(preview.GetFontPoints().lfFaceName, "Arial");
}

TEST_F(PageSetupTest, ControlsCarryTheirHelpIds)
{
    // ((22112 OR 0x8000) << 16) OR 7004 on the margins page; c + 0x10000 for the sheet's own.
    EXPECT_EQ(CContextHelp::StoredContextId(Field(7004)), 0xD6601B5Cu);
    EXPECT_EQ(Margins().HelpKeyContextId(Field(7004)), 0xD6601B5Cu);
    CPrintHeaderFooterPage& lines = Lines();
    // The same pattern with this page's number: 22113 with the high bit set is 0xD661, and 7106 is
    // 0x1BC2, giving 0xD6611BC2.
    EXPECT_EQ(CContextHelp::StoredContextId(lines.CodesButton(true)), (uint32_t(22113 | 0x8000) << 16) | 7106u);
    QWidget* ok = sheet->Buttons().button(QDialogButtonBox::Ok);
    // OK belongs to the sheet itself and not to a page, so its command number 1 gives 0x10001.
    EXPECT_EQ(sheet->HelpKeyContextId(ok), 0x10001u);
    EXPECT_TRUE(CContextHelp::HasHelpText(CContextHelp::StoredContextId(Field(7004))));
}
