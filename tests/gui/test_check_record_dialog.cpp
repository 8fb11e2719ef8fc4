// SPDX-License-Identifier: GPL-3.0-or-later
// Layout > Check Record on the imported example table, offscreen: the report as the check gives
// it, a double click selecting and showing a line's strata, Copy, the rule switches remembered
// per user, and "Remove redundant relations" as one undo step.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "MouseClicks.h"
#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "check/HM_CheckRule.h"
#include "dialogs/CCheckRecordDialog.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

namespace {
// The import's problem list is answered without a window.
class QuietServices : public IUserServices {
public:
    int MessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
};

class CheckRecordDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        HM_SetUserServices(&services);
        HM_ImportMode importing(HM_GetApp(), std::string(VELMOR_TEST_DATA) + "/tables/excavation_relations.csv");
        ASSERT_TRUE(doc.OnNewDocument());
        doc.ClearUndo();
        view = std::make_unique<CHarrisMatrixView>(nullptr, &doc);
        view->resize(500, 350);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(view->OnCommand(ID_LAYOUT_CHECK));
        dialog = view->CheckDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }
    void TearDown() override
    {
        view.reset();
        HM_SetUserServices(nullptr);
    }
    QStringList Lines() const
    {
        QStringList lines;
        for (int i = 0; i < dialog->Report()->count(); ++i)
            lines.push_back(dialog->Report()->item(i)->text());
        return lines;
    }
    int Row(const QString& start) const
    {
        for (int i = 0; i < dialog->Report()->count(); ++i)
            if (dialog->Report()->item(i)->text().startsWith(start))
                return i;
        return -1;
    }
    void DoubleClick(int row)
    {
        QListWidget* list = dialog->Report();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        DoubleClickAndRelease(list->viewport(), list->visualItemRect(list->item(row)).center());
    }
    // Whether the box of a stratum lies wholly inside the view's window.
    bool Visible(const HMCStratum* s) const
    {
        HM_Rect box = view->Core().NodeRect(s);
        box.NormalizeRect();
        const QPoint a = view->LogicalToClient({box.left, box.bottom}), b = view->LogicalToClient({box.right, box.top});
        return view->viewport()->rect().contains(a) && view->viewport()->rect().contains(b);
    }

    QuietServices services;
    CHarrisMatrixDoc doc;
    std::unique_ptr<CHarrisMatrixView> view;
    CCheckRecordDialog* dialog = nullptr;
};
}  // namespace

TEST_F(CheckRecordDialog, ShowsTheReportAndADoubleClickShowsTheStrataOfALine)
{
    QStringList expected;
    for (const std::string& line : HM_CheckRecordLines(doc))
        expected.push_back(QString::fromLatin1(line.c_str()));
    EXPECT_EQ(Lines(), expected);
    EXPECT_TRUE(dialog->SummaryText().contains(QString::number(expected.size())));
    EXPECT_TRUE(dialog->RemoveButton()->isEnabled());

    // A redundant relation: both its strata selected, both in view.
    const int redundant = Row("Redundant relations: '3063' > '3067'");
    ASSERT_GE(redundant, 0);
    DoubleClick(redundant);
    const CHarrisMatrixViewCore& core = view->Core();
    ASSERT_EQ(core.MarkedStrata().size(), 2u);
    for (const HMCStratum* s : core.MarkedStrata()) {
        EXPECT_TRUE(s->GetJoinedLabel() == "3063" || s->GetJoinedLabel() == "3067") << s->GetJoinedLabel();
        EXPECT_TRUE(Visible(s)) << s->GetJoinedLabel();
    }
    ASSERT_NE(core.m_pSelectedStratum, nullptr);
    EXPECT_EQ(core.m_pSelectedStratum->GetJoinedLabel(), "3063");

    // An isolated unit far from the last one.
    const int isolated = Row("Isolated units: 'U/S'");
    ASSERT_GE(isolated, 0);
    DoubleClick(isolated);
    ASSERT_EQ(core.MarkedStrata().size(), 1u);
    EXPECT_EQ(core.MarkedStrata()[0]->GetJoinedLabel(), "U/S");
    EXPECT_TRUE(Visible(core.MarkedStrata()[0]));

    // Copy: the report as text, one line per finding.
    dialog->GetDlgItem<QPushButton>(CCheckRecordDialog::IDC_COPY)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join('\n') + '\n');
}

TEST_F(CheckRecordDialog, RuleSwitchesAndMarkedUnitsChangeTheReportAndSwitchesAreRemembered)
{
    QCheckBox* redundant = dialog->RuleSwitch("redundant");
    ASSERT_NE(redundant, nullptr);
    redundant->setChecked(false);
    dialog->GetDlgItem<QLineEdit>(CCheckRecordDialog::IDC_BOTTOM)->setText("1080, 2080,3080");
    dialog->GetDlgItem<QPushButton>(CCheckRecordDialog::IDC_RUN)->click();
    HM_CheckOptions options;
    options.disabled = {"redundant"};
    options.bottomLabels = {"1080", "2080", "3080"};
    QStringList expected;
    for (const std::string& line : HM_CheckRecordLines(doc, options))
        expected.push_back(QString::fromLatin1(line.c_str()));
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(Row("Redundant"), -1);
    EXPECT_EQ(Row("Open ends: Nothing is earlier than '2080'"), -1);
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    EXPECT_EQ(HM_GetSettingsStore().GetProfileInt(HM_LoadString(IDS_SECTION_RECORD_CHECK), "redundant", 1), 0);

    // A new window of the check starts with the switches as they were left.
    CCheckRecordDialog again(view.get());
    again.EnsureInitialized();
    EXPECT_FALSE(again.RuleSwitch("redundant")->isChecked());
    EXPECT_TRUE(again.RuleSwitch("labels")->isChecked());
    redundant->setChecked(true);
}

TEST_F(CheckRecordDialog, RemovingTheRedundantRelationsIsOneUndoStep)
{
    const std::size_t relations = doc.m_relationList.GetCount();
    int found = 0;
    for (const QString& line : Lines())
        found += line.startsWith("Redundant relations:") ? 1 : 0;
    ASSERT_GT(found, 0);
    dialog->RemoveButton()->click();
    EXPECT_EQ(doc.m_relationList.GetCount(), relations - static_cast<std::size_t>(found));
    EXPECT_EQ(Row("Redundant"), -1);
    EXPECT_FALSE(dialog->RemoveButton()->isEnabled());
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    // Undone from the menu command, the relations are all back and the check finds them again.
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_UNDO));
    EXPECT_EQ(doc.m_relationList.GetCount(), relations);
    // Closed and opened again from the menu, the window checks the diagram as it now is.
    dialog->close();
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_CHECK));
    EXPECT_TRUE(dialog->isVisible());
    int again = 0;
    for (const QString& line : Lines())
        again += line.startsWith("Redundant relations:") ? 1 : 0;
    EXPECT_EQ(again, found);
}
