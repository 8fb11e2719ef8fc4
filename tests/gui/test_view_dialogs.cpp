// SPDX-License-Identifier: GPL-3.0-or-later
// The view opens the editing dialogs: the commands' enabling, the double click on a box.
#include <QTimer>

#include "DialogFixture.h"
#include "MouseClicks.h"
#include "app/CommandIds.h"
#include "dialogs/CContemporaryDialog.h"
#include "dialogs/CCreateRelationDialog.h"
#include "dialogs/CEqualStrataInfoDialog.h"
#include "dialogs/CStratumInfoDialog.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Closes each modal dialog as soon as it shows and keeps its caption.
class ModalWatcher {
public:
    // A command that opens a modal dialog does not return until the dialog closes. The timer keeps
    // firing inside the dialog's own event loop, so it can reject the dialog and let the test go
    // on. The watcher must therefore exist before the command is sent.
    ModalWatcher()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // A modal widget that is not a QDialog stays open and would be noted again at
                // every tick.
                opened << modal->windowTitle();
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            }
        });
        m_timer.start();
    }
    // Captions in the order the dialogs appeared, gathered over the watcher's whole life.
    QStringList opened;

private:
    QTimer m_timer;
};
}  // namespace

class ViewDialogs : public DialogTest {
protected:
    // The base fixture comes first because the strata go into its document. B and C share a level
    // and are contemporary, while A has no relation.
    void SetUp() override
    {
        DialogTest::SetUp();
        a = Stratum(0, 0, "A");
        b = Stratum(1, 0, "B");
        c = Stratum(1, 8, "C");
        ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, b, c));
        view = std::make_unique<CHarrisMatrixView>(nullptr, &doc);
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The view works on the fixture's document, so it goes before the base class tears down.
        view.reset();
        DialogTest::TearDown();
    }
    bool Enabled(int id)
    {
        CCmdUI ui(id);
        // The view must answer for the command even when it disables it; the enabled state is read
        // separately.
        EXPECT_TRUE(view->OnUpdateCommand(id, ui));
        return ui.m_bEnabled;
    }
    // A viewport point inside the node's box, `fromRight` logical units left of its right edge.
    QPoint InBox(const HMCObject* node, int fromRight)
    {
        HM_Rect r = view->Core().NodeRect(node);
        return view->LogicalToClient({r.right - fromRight, (r.top + r.bottom) / 2});
    }
    void DoubleClick(QPoint at) { DoubleClickAndRelease(view->viewport(), at); }
    std::unique_ptr<CHarrisMatrixView> view;
    HMCStratum* a = nullptr;
    HMCStratum* b = nullptr;
    HMCStratum* c = nullptr;
};

TEST_F(ViewDialogs, CommandsAreEnabledByTheSelection)
{
    EXPECT_TRUE(Enabled(ID_RELATION_ADD));
    EXPECT_FALSE(Enabled(ID_STRATUM_PROPERTIES));
    view->SelectObjectNow(a);
    EXPECT_TRUE(Enabled(ID_STRATUM_PROPERTIES));
    EXPECT_FALSE(Enabled(ID_SURFACE_PROPERTIES));
    view->SetMode(MODE_ADD_STRATUM);
    EXPECT_FALSE(Enabled(ID_STRATUM_PROPERTIES));
    EXPECT_FALSE(Enabled(ID_RELATION_ADD));
    view->SetMode(MODE_SELECT);

    // Back in select mode, both commands now open their dialogs, and the captions must arrive in
    // the order of the calls.
    ModalWatcher watcher;
    view->OnCommand(ID_STRATUM_PROPERTIES);
    view->OnCommand(ID_RELATION_ADD);
    EXPECT_EQ(watcher.opened, QStringList({"Stratum Info",
                                           "Create Relation between Strata"}));
}

// B has a contemporary relation, so a double click one column width from its right edge opens that
// relation, and three widths in opens the stratum. The same spot near A's edge opens the stratum,
// as A has no such relation.
TEST_F(ViewDialogs, DoubleClickOpensTheDialogOfThePartClicked)
{
    const int32_t W = view->Core().m_nPositionWidth;
    view->SelectObjectNow(b);
    ModalWatcher watcher;
    DoubleClick(InBox(b, 3 * W));
    DoubleClick(InBox(b, W));
    view->SelectObjectNow(a);
    DoubleClick(InBox(a, W));
    // Stops the test before the indexing below if a dialog did not open.
    ASSERT_EQ(watcher.opened.size(), 3);
    EXPECT_EQ(watcher.opened[0], "Stratum Info");
    EXPECT_EQ(watcher.opened[1], "Contemporary Relation");
    EXPECT_EQ(watcher.opened[2], "Stratum Info");

    // An equal set opens its own dialog.
    auto* set = dynamic_cast<HMCStratum*>(doc.CreateRelation(REL_EQUAL, a, b));
    ASSERT_NE(set, nullptr);
    view->SelectObjectNow(set);
    view->OnCommand(ID_STRATUM_PROPERTIES);
    // The watcher still holds the three earlier captions, so the new one is the fourth.
    ASSERT_EQ(watcher.opened.size(), 4);
    EXPECT_EQ(watcher.opened[3], "Equal Strata Info");
}
