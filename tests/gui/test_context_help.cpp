// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog bases' context help: which pair each request carries, the sheet's buttons and the
// help texts compiled into the program.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialogs/CCheckRecordDialog.h"
#include "dialogs/CContemporaryDialog.h"
#include "dialogs/CCreateRelationDialog.h"
#include "dialogs/CEqualStrataInfoDialog.h"
#include "dialogs/CErrorDetailsDialog.h"
#include "dialogs/CExDialog.h"
#include "dialogs/CExPropertyPage.h"
#include "dialogs/CExPropertySheet.h"
#include "dialogs/CRecoveryDialog.h"
#include "dialogs/CSplitStratumDialog.h"
#include "dialogs/CStratumInfoDialog.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Collects the help requests that arrive while it lives, in order of arrival, so a test can read
// each one by index. It has to stay where it was built, since the installed hook holds its
// address.
struct HookGuard {
    std::vector<HM_HelpRequest> requests;
    HookGuard()
    {
        CContextHelp::SetPopupHook([this](const HM_HelpRequest& r) { requests.push_back(r); });
    }
    // Without this reset the static hook would go on pointing at a destroyed guard, and the next
    // request would write into it.
    ~HookGuard() { CContextHelp::SetPopupHook(nullptr); }
};

// Its controls cover the cases the tests need: two with a stored help id, one whose id is set to
// 0, and two disabled ones. The template id and the control ids make up the expected context ids:
// 144 is 0x90, so control 1151 (0x47F) gets 0x8090047F.
class SmallDialog : public CExDialog {
public:
    explicit SmallDialog(unsigned templateId) : CExDialog(templateId, nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        edit = Control(new QLineEdit(this), 1151);
        check = Control(new QCheckBox("check", this), 1012);
        none = Control(new QPushButton("none", this), 1300);
        CContextHelp::SetStoredContextId(none, 0);  // the code says: no help for this one
        disabled = Control(new QPushButton("disabled", this), 2);
        disabled->setEnabled(false);
        // A control with children of its own, as spin boxes and combo boxes have.
        parent = Control(new QPushButton("parent", this), 3);
        // A plain QObject is enough to make the button's list of children non-empty; the button
        // owns and deletes it.
        new QObject(parent);
        parent->setEnabled(false);
        // The casts give the list one element type, which the range loop cannot deduce from a mix
        // of widget classes.
        for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(check), static_cast<QWidget*>(none),
                           static_cast<QWidget*>(disabled), static_cast<QWidget*>(parent)})
            layout->addWidget(w);
        // Leaves an empty strip at the bottom, so that a click near the lower edge hits no
        // control.
        layout->addSpacing(60);
    }
    QLineEdit* edit;
    QCheckBox* check;
    QPushButton* none;
    QPushButton* disabled;
    QPushButton* parent;
};

// A page whose refusal to be left and whose count of OnApply calls are open to the test. Template
// id 28425 is 0x6F09 and control 7301 is 0x1C85, so the edit's context id is 0xEF091C85.
class Page : public CExPropertyPage {
public:
    Page() : CExPropertyPage(28425u, "Page")
    {
        auto* layout = new QVBoxLayout(this);
        edit = Control(new QLineEdit(this), 7301);
        layout->addWidget(edit);
    }
    bool OnKillActive() override { return allowLeave; }
    bool OnApply() override
    {
        ++applied;
        return true;
    }
    QLineEdit* edit;
    bool allowLeave = true;
    int applied = 0;
};

// The focus only moves while the window is active, so the tests show and activate their dialog
// before calling this.
void PressF1(QWidget* focus)
{
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F1);
}

// pos is in the target's own coordinates. The event is delivered before the call returns, so the
// requests can be checked at once; if the target does not take it, Qt offers it to the parent
// widget.
void RightClick(QWidget* target, QPoint pos)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &event);
}
}  // namespace

TEST(ContextHelp, DialogPairsComeFromTheStoredIds)
{
    HookGuard hook;
    SmallDialog dialog(144);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();

    PressF1(dialog.edit);
    PressF1(dialog.none);
    // The control with id 0 still produces a request; it only carries 0 as its context id.
    ASSERT_EQ(hook.requests.size(), 2u);
    EXPECT_EQ(hook.requests[0].nControlId, 1151);
    EXPECT_EQ(hook.requests[0].nContextId, 0x80900000u | 1151u);
    EXPECT_EQ(hook.requests[1].nControlId, 1300);
    EXPECT_EQ(hook.requests[1].nContextId, 0u);

    // A right-click on a disabled control reaches the dialog, which finds the control under it;
    // outside every control nothing is asked.
    const QPoint onDisabled = dialog.disabled->geometry().center();
    // rect() is relative to the button, as RightClick needs, while geometry() above is relative to
    // the dialog, as ControlAt needs.
    RightClick(dialog.disabled, dialog.disabled->rect().center());
    ASSERT_EQ(hook.requests.size(), 3u);
    // Five pixels above the lower edge lies below the last control, so the count has to stay at 3.
    RightClick(&dialog, QPoint(dialog.width() / 2, dialog.height() - 5));
    ASSERT_EQ(hook.requests.size(), 3u);
    EXPECT_EQ(hook.requests[2].pControl, dialog.disabled);
    EXPECT_EQ(hook.requests[2].nContextId, 0x80900002u);
    EXPECT_EQ(CContextHelp::ControlAt(&dialog, onDisabled), dialog.disabled);

    // Help mode: a click on a control is answered with its pair; without a help id of its own
    // the dialog answers nothing.
    QHelpEvent whatsThis(QEvent::WhatsThis, dialog.check->geometry().center(), dialog.mapToGlobal(dialog.check->geometry().center()));
    QApplication::sendEvent(&dialog, &whatsThis);
    ASSERT_EQ(hook.requests.size(), 4u);
    // 0x3F4 is 1012, the id of the check box under the click.
    EXPECT_EQ(hook.requests[3].nContextId, 0x809003F4u);
    // The check box keeps its stored id, so the silence that follows comes from the dialog's own
    // id being 0.
    dialog.SetOwnHelpId(0);
    QHelpEvent again(QEvent::WhatsThis, dialog.check->geometry().center(), QPoint());
    QApplication::sendEvent(&dialog, &again);
    EXPECT_EQ(hook.requests.size(), 4u);
}

// A template given by name has no number to form the high half of an id. F1 still makes a request,
// but its context id is 0, and so is the dialog's own help id.
TEST(ContextHelp, DialogByTemplateNameLeavesControlsWithoutId)
{
    HookGuard hook;
    class Named : public CExDialog {
    public:
        Named() : CExDialog(QString("NAMED"), nullptr) { edit = Control(new QLineEdit(this), 1151); }
        QLineEdit* edit;
    } dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    PressF1(dialog.edit);
    ASSERT_EQ(hook.requests.size(), 1u);
    EXPECT_EQ(hook.requests[0].nContextId, 0u);
    EXPECT_EQ(dialog.OwnHelpId(), 0u);
}

TEST(ContextHelp, SheetHidesHelpAndApplyAndGivesPagesTheirIds)
{
    HookGuard hook;
    CExPropertySheet sheet(QString("Settings"));
    auto* first = new Page;
    auto* second = new Page;
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.resize(400, 300);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    sheet.activateWindow();

    // The page's control: high half its template id with 0x8000, low half the control id.
    const uint32_t pageId = CContextHelp::StoredContextId(first->edit);
    EXPECT_EQ(pageId >> 16, 28425u | 0x8000u);
    EXPECT_EQ(pageId & 0xFFFF, 7301u);
    EXPECT_FALSE(second->IsInitialized());  // pages are made ready when first shown

    // Apply does not exist at all, whereas Help exists and is merely hidden.
    EXPECT_EQ(sheet.GetButton(CExPropertySheet::ID_APPLY_NOW), nullptr);
    QPushButton* help = sheet.GetButton(CExPropertySheet::IDHELP);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());
    QPushButton* ok = sheet.GetButton(IDOK);
    QPushButton* cancel = sheet.GetButton(IDCANCEL);
    EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
    const int margin = sheet.layout()->contentsMargins().right();
    // QRect::right() is the last column inside the rectangle, hence the 1: with a width of 400 and
    // a margin of 9 it is 390.
    EXPECT_EQ(cancel->geometry().right(), sheet.width() - margin - 1);

    PressF1(first->edit);
    PressF1(ok);
    ASSERT_EQ(hook.requests.size(), 2u);
    EXPECT_EQ(hook.requests[0].nContextId, pageId);
    // The sheet's own buttons do not use a template id: the high half is 1 and the low half the
    // button id, here IDOK, which is 1.
    EXPECT_EQ(hook.requests[1].nContextId, 0x10001u);

    // A page that refuses to be left stays shown, and OK then does not close the sheet.
    first->allowLeave = false;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    ok->click();
    EXPECT_TRUE(sheet.isVisible());
    // The refusal takes effect before anything is applied, so a blocked OK leaves no page half
    // done.
    EXPECT_EQ(first->applied, 0);
    first->allowLeave = true;
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(second->IsInitialized());
    ok->click();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // OK applies the first page too, although the second is the one showing, and each page exactly
    // once.
    EXPECT_EQ(first->applied, 1);
    EXPECT_EQ(second->applied, 1);
}

TEST(ContextHelp, TextFormat)
{
    // The backslash and n in the Label line are two characters in the input, which the parser
    // turns into a line break; the carriage return at the line's end is dropped. Ids may be
    // template:control, hexadecimal or decimal, with a space or a tab after them.
    const auto texts = CContextHelp::ParseHelpTexts(
        "# comment\n"
        "144:1151  Label\\nsecond line\r\n"
        "0x10001 OK button\n"
        "65538\tCancel\n"
        "0x10001 OK again\n"
        "nonsense line\n");
    // Four lines carry an id, but 0x10001 appears twice and the later text wins, which leaves
    // three. The comment and the line without an id add nothing.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.at(0x8090047Fu), "Label\nsecond line");
    EXPECT_EQ(texts.at(0x10001u), "OK again");
    EXPECT_EQ(texts.at(0x10002u), "Cancel");
    EXPECT_EQ(CContextHelp::HelpText(0x7FFF0001u), "No help for this item.");
}

TEST(ContextHelp, CompiledTextsHaveOneEntryPerId)
{
    // Entries are counted here because a parsed map would hide a duplicate by keeping only its
    // last text. The check for an empty result matters, as the loop below would pass on no
    // entries.
    const auto counts = CContextHelp::CountHelpEntries();
    ASSERT_FALSE(counts.empty());
    for (const auto& [id, count] : counts)
        EXPECT_EQ(count, 1) << std::hex << "context id 0x" << id;
    EXPECT_TRUE(CContextHelp::HasHelpText(0x10001u));
}

// Every dialog of the program: each enabled control has a help text of its own, and F1 on each
// control that takes the focus asks for that control's pair.
using ContextHelpWalk = DialogTest;

TEST_F(ContextHelpWalk, EveryDialogHasHelpForEveryEnabledControl)
{
    HMCStratum* a = Stratum(0, 0, "A");
    HMCStratum* b = Stratum(1, 0, "B");
    HMCStratum* c = Stratum(1, 6, "C");
    HMCStratum* d = Stratum(2, 0, "D");
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, a, b));
    // B becomes contemporary with D before it joins C in the equal set, whose m_pConRelation the
    // contemporary dialog is opened on.
    ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, b, d));
    auto* set = dynamic_cast<HMCComposite*>(doc.CreateRelation(REL_EQUAL, b, c));
    ASSERT_NE(set, nullptr);
    HM_Error error(HM_ERR_PROBLEMS, "There were import errors");
    // The record check's window belongs to a view; the view outlives it.
    CHarrisMatrixView view(nullptr, &doc);

    // Declared after the error and the view, so the dialogs are destroyed before the objects they
    // were given pointers to.
    std::vector<std::unique_ptr<CExDialog>> dialogs;
    dialogs.push_back(std::make_unique<CCreateRelationDialog>(&doc, nullptr, nullptr));
    dialogs.push_back(std::make_unique<CStratumInfoDialog>(&doc, a, nullptr, nullptr));
    dialogs.push_back(std::make_unique<CContemporaryDialog>(&doc, set->m_pConRelation, nullptr));
    dialogs.push_back(std::make_unique<CErrorDetailsDialog>(&error, nullptr));
    dialogs.push_back(std::make_unique<CCheckRecordDialog>(&view));
    std::vector<HM_RecoveredDiagram> recovered(1);
    recovered[0].info.title = "d.hm";
    dialogs.push_back(std::make_unique<CRecoveryDialog>(recovered, nullptr));
    auto equal = std::make_unique<CEqualStrataInfoDialog>(&doc, set, nullptr, nullptr);
    // The equal strata dialog is built first because this one takes a pointer to it. It can move
    // into the list only afterwards, since the move leaves equal null.
    dialogs.push_back(std::make_unique<CSplitStratumDialog>(&doc, set, 0, 20, 20, equal.get()));
    dialogs.push_back(std::move(equal));

    HookGuard hook;
    for (auto& dialog : dialogs) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->activateWindow();
        const std::string name = dialog->windowTitle().toStdString();
        int enabled = 0;
        for (QWidget* control : CContextHelp::Controls(dialog.get())) {
            // Disabled controls need neither a help text nor an F1 check.
            if (!control->isEnabled())
                continue;
            ++enabled;
            const uint32_t id = CContextHelp::StoredContextId(control);
            // The stored id must match the one worked out afresh from the dialog's template and
            // the control's id, so a control that was never given its id fails here.
            EXPECT_EQ(id, CContextHelp::TemplateContextId(dialog->GetTemplateId(), CContextHelp::ControlId(control)));
            EXPECT_TRUE(CContextHelp::HasHelpText(id))
                << name << ": control " << CContextHelp::ControlId(control) << " has no help text";
            // Hidden controls and those that refuse the focus cannot receive F1, so for them the
            // check ends with the help text.
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
                continue;
            // Emptied for each control, so that exactly one request can be expected and index 0
            // belongs to this control.
            hook.requests.clear();
            PressF1(control);
            ASSERT_EQ(hook.requests.size(), 1u) << name << ": F1 on " << CContextHelp::ControlId(control);
            EXPECT_EQ(hook.requests[0].nContextId, id);
        }
        // Guards against a dialog that lists hardly any controls and would pass the loop almost
        // unchecked.
        EXPECT_GT(enabled, 2) << name;
        dialog->reject();
    }
}

// A disabled control that has children of its own passes a right-click on to the dialog too.
TEST(ContextHelp, DisabledControlWithChildrenReachesTheDialog)
{
    HookGuard hook;
    SmallDialog dialog(144);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    RightClick(dialog.parent, dialog.parent->rect().center());
    ASSERT_EQ(hook.requests.size(), 1u);
    // The request names the disabled button itself, not the dialog that handled the click nor the
    // button's child.
    EXPECT_EQ(hook.requests[0].pControl, dialog.parent);
}
