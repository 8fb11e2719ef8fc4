// SPDX-License-Identifier: GPL-3.0-or-later
// The stratum info dialog and the roundness preview.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "DialogFixture.h"
#include "dialogs/CRoundnessGroup.h"
#include "dialogs/CRoundnessPreview.h"
#include "dialogs/CStratumInfoDialog.h"
#include "undo/Cmd_Composite.h"

namespace {
// Rows come back in list order, so comparing the result with a QStringList checks order as well as
// content. An empty list gives an empty QStringList.
QStringList Texts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}
}  // namespace

using StratumDialog = DialogTest;

// Follows one edit from the dialog's controls through OK into the stratum, then through a save and
// reload into a second dialog, so a conversion that works in one direction alone would show.
TEST_F(StratumDialog, OkAppliesLabelCommentAndRoundnessAsOneStep)
{
    HMCStratum* s = Stratum(1, 0, "12", "old");
    HMCStratum* above = Stratum(0, 0, "11");
    HMCStratum* below = Stratum(2, 0, "13");
    HMCStratum* beside = Stratum(1, 20, "14");
    // The first stratum passed with REL_LATER is the later one. Seen from s, "11" is therefore
    // later, "13" earlier and "14" contemporary, and the three lists below are expected to show
    // them in that order.
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, above, s));
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, s, below));
    ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, s, beside));

    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Stratum Info");
    EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->text(), "12");
    EXPECT_EQ(Texts(dialog.GetDlgItem<QListWidget>(1103)), QStringList({"11"}));
    EXPECT_EQ(Texts(dialog.GetDlgItem<QListWidget>(1104)), QStringList({"13"}));
    EXPECT_EQ(Texts(dialog.GetDlgItem<QListWidget>(1105)), QStringList({"14"}));
    // The horizontal slider runs against the stored value: it shows 100 minus m_nRoundX, so 80
    // stands for a stored 20. The vertical slider shows m_nRoundY as it is.
    EXPECT_EQ(dialog.GetDlgItem<QSlider>(CStratumInfoDialog::IDC_HORIZONTAL)->value(), 80);
    EXPECT_EQ(dialog.GetDlgItem<QSlider>(CStratumInfoDialog::IDC_VERTICAL)->value(), 20);

    // A label with characters of the code page beyond ASCII, two comment lines, new roundness.
    dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->setText("Grube ä€");
    dialog.GetDlgItem<QPlainTextEdit>(CStratumInfoDialog::IDC_COMMENT)->setPlainText("fill\nashy");
    dialog.GetDlgItem<QSlider>(CStratumInfoDialog::IDC_HORIZONTAL)->setValue(30);
    dialog.GetDlgItem<QSlider>(CStratumInfoDialog::IDC_VERTICAL)->setValue(55);
    // Counted after the relations are made, so the comparison further down sees just the steps
    // that OK adds.
    const std::size_t undo = doc.m_undoList.GetCount();
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    // The document holds the label as single bytes of the Windows code page, not as UTF-8: ä is E4
    // and € is 80.
    EXPECT_EQ(s->m_strLabel, "Grube \xE4\x80");
    // The edit control separates lines with \n while the document stores \r\n, so OK has to
    // convert the line ends.
    EXPECT_EQ(s->m_strComment, "fill\r\nashy");
    // The slider was set to 30, and 100 - 30 = 70 is stored. The vertical 55 goes in unchanged.
    EXPECT_EQ(s->m_nRoundX, 70);
    EXPECT_EQ(s->m_nRoundY, 55);
    // Label, comment and roundness all changed, yet the list grows by one step, so a single undo
    // covers them. The newest step sits at the head of the list.
    ASSERT_EQ(doc.m_undoList.GetCount(), undo + 1);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Modify stratum");

    // The label survives the file and shows the same in the dialog again.
    CHarrisMatrixDoc reopened;
    const auto bytes = doc.SaveToMemory();
    reopened.LoadFromMemory(bytes.data(), bytes.size());
    HMCStratum* again = nullptr;
    // The reloaded document has objects of its own, so s cannot be looked up by pointer. The label
    // identifies its counterpart, and the cast passes over nodes that are not strata.
    for (HMCObject* node : reopened.m_nodeList)
        if (auto* st = dynamic_cast<HMCStratum*>(node); st && st->m_strLabel == s->m_strLabel)
            again = st;
    ASSERT_NE(again, nullptr);
    CStratumInfoDialog second(&reopened, again, nullptr, nullptr);
    second.show();
    EXPECT_EQ(second.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->text(), "Grube ä€");
    EXPECT_EQ(second.GetDlgItem<QPlainTextEdit>(CStratumInfoDialog::IDC_COMMENT)->toPlainText(), "fill\nashy");
}

// The two-line comment matters here: the edit control turns \r\n into \n, so a comparison made
// without converting back would take the untouched text for a change and record a step.
TEST_F(StratumDialog, OkWithoutChangeRecordsNothing)
{
    HMCStratum* s = Stratum(0, 0, "1", "a\r\nb");
    const std::size_t undo = doc.m_undoList.GetCount();
    // Taken before the dialog is built, so a change made by merely opening it would be noticed
    // too.
    const auto before = doc.SaveToMemory();
    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    for (int id : {1103, 1104, 1105})
        EXPECT_EQ(dialog.GetDlgItem<QListWidget>(id)->count(), 0);
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(doc.m_undoList.GetCount(), undo);
    EXPECT_EQ(doc.SaveToMemory(), before);
}

// The four ids are those of the roundness controls, the same ones the CRoundnessGroup test passes
// in. The dialog must be shown first, because children of a hidden window count as invisible
// anyway.
TEST_F(StratumDialog, SurfaceHidesRoundnessAndPassesFullRoundness)
{
    HMCStratum* s = Stratum(0, 0, "S", "", true);
    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Surface Info");
    for (int id : {1154, 1155, 1156, 1157})
        EXPECT_FALSE(dialog.GetDlgItem(id)->isVisible()) << id;
    EXPECT_FALSE(dialog.GetDlgItem(1156)->isEnabled());
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    // Nobody touched a control, yet OK leaves the surface with 100 in both directions.
    EXPECT_EQ(s->m_nRoundX, 100);
    EXPECT_EQ(s->m_nRoundY, 100);
}

// The longer label needs a wider box, but the neighbour six positions to the right is pinned. OK
// must then report the reason, stay open with the typed text and leave the document byte for byte
// as it was.
TEST_F(StratumDialog, LabelThatDoesNotFitIsRefusedAndTheInputKept)
{
    HMCStratum* s = Stratum(0, 0, "1");
    HMCStratum* next = Stratum(0, 6, "2");
    next->m_nFlags &= ~HMC_FLAG_SHIFT_RIGHT;  // the neighbour cannot move
    const auto before = doc.SaveToMemory();
    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->setText("a much longer label");
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("does not fit"), std::string::npos);
    EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->text(), "a much longer label");
    EXPECT_EQ(doc.SaveToMemory(), before);
}

TEST_F(StratumDialog, LabelTheFilesCannotCarryIsRefusedWithItsLimit)
{
    HMCStratum* s = Stratum(0, 0, "1");
    const auto before = doc.SaveToMemory();
    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    // Covers both ends of the allowed length: nothing at all, and 300 characters against a limit
    // of 255.
    const struct {
        QString label;
        const char* said;
    } cases[] = {{"", "needs a label"}, {QString(300, 'x'), "has 300 characters; a label may have at most 255"}};
    for (const auto& c : cases) {
        // The same dialog serves both rounds, so the previous message has to go before exactly one
        // new message can be expected.
        services.messages.clear();
        dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->setText(c.label);
        dialog.GetDlgItem<QPushButton>(IDOK)->click();
        EXPECT_TRUE(dialog.isVisible()) << c.said;
        ASSERT_EQ(services.messages.size(), 1u) << c.said;
        EXPECT_NE(services.messages[0].find(c.said), std::string::npos) << services.messages[0];
        EXPECT_EQ(dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->text(), c.label);
        EXPECT_EQ(doc.SaveToMemory(), before);
    }
    // The longest label the files carry is taken.
    dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->setText(QString(255, 'x'));
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(s->m_strLabel, std::string(255, 'x'));
}

// Checks that values are clamped, then drags the handle to known points and compares the resulting
// roundness with what the signal reported.
TEST(RoundnessPreview, DraggingTheHandleToTheCorners)
{
    CRoundnessPreview preview;
    // Values outside 0 to 100 are pulled to the nearest limit: -5 becomes 0 and 250 becomes 100.
    preview.SetRoundness(-5, 250);
    EXPECT_EQ(preview.GetHorizontal(), 0);
    EXPECT_EQ(preview.GetVertical(), 100);
    preview.SetRoundness(20, 20);
    preview.show();
    std::vector<std::pair<int, int>> ended;
    QObject::connect(&preview, &CRoundnessPreview::RoundnessChanged,
                     [&](int h, int v) { ended.emplace_back(h, v); });
    // The corners below are computed as left + width and top + height because QRect::right() and
    // bottom() lie one pixel short of that.
    const QRect a = preview.DrawingArea();
    struct Case {
        QPoint to;
        int h, v;
    };
    // Horizontal roundness grows from the right edge to the left and vertical from the top down.
    // The top-right corner is thus 0, 0, the bottom-left 100, 100 and the middle 50, 50.
    const Case cases[] = {
        {QPoint(a.left() + a.width(), a.top()), 0, 0},           // top-right corner
        {QPoint(a.left(), a.top() + a.height()), 100, 100},      // bottom-left corner
        {QPoint(a.left() + a.width() / 2, a.top() + a.height() / 2), 50, 50},
    };
    for (const Case& c : cases) {
        // Read anew in each round, since the previous drag left the handle somewhere else.
        const QPoint handle = preview.HandleRect().center();
        QTest::mousePress(&preview, Qt::LeftButton, Qt::NoModifier, handle);
        ASSERT_TRUE(preview.IsDragging());
        QTest::mouseMove(&preview, c.to);
        QTest::mouseRelease(&preview, Qt::LeftButton, Qt::NoModifier, c.to);
        EXPECT_EQ(preview.GetHorizontal(), c.h);
        EXPECT_EQ(preview.GetVertical(), c.v);
        ASSERT_FALSE(ended.empty());
        // Looks at the last signal alone, so the number of signals sent during a drag is left
        // open.
        EXPECT_EQ(ended.back(), std::make_pair(c.h, c.v));
    }
    // A press beside the handle does not drag.
    const QPoint beside = preview.HandleRect().center() + QPoint(20, 20);
    QTest::mousePress(&preview, Qt::LeftButton, Qt::NoModifier, beside);
    EXPECT_FALSE(preview.IsDragging());
    // The button goes up again: a button held down stays held for the tests that follow.
    QTest::mouseRelease(&preview, Qt::LeftButton, Qt::NoModifier, beside);
}

TEST(RoundnessGroup, SlidersAndPreviewFollowEachOther)
{
    QWidget parent;
    CRoundnessGroup group(&parent, 1154, 1155, 1156, 1157);
    // As the dialogs do: the group's layout goes into its parent's, which then owns it.
    parent.setLayout(group.Layout());
    // Horizontal 30 puts its slider at 100 - 30 = 70, while vertical 60 stays 60. In the other
    // direction, slider 10 below reads back as 90.
    group.SetRoundness(30, 60);
    EXPECT_EQ(group.HorizontalSlider()->value(), 70);
    EXPECT_EQ(group.VerticalSlider()->value(), 60);
    group.HorizontalSlider()->setValue(10);
    group.VerticalSlider()->setValue(5);
    EXPECT_EQ(group.GetHorizontal(), 90);
    EXPECT_EQ(group.GetVertical(), 5);
}
