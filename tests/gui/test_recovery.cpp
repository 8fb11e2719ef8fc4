// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies in the desktop program: the timer writes them, the next start after a crash
// offers them (the dialog, or an injected answer), and saving or a clean close removes them.
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "DiskFixture.h"
#include "app/CRecoveryManager.h"
#include "app/CommandIds.h"
#include "dialogs/CRecoveryDialog.h"

using namespace disk;
namespace fs = std::filesystem;

namespace {
// The copies in the folder (the .hm files).
std::vector<fs::path> Copies(const fs::path& folder)
{
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".hm")
            copies.push_back(e.path());
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a killed program leaves: its copies and its lock file, which nobody holds any more.
void LeaveAsCrashed(const fs::path& folder, const std::string& session, const std::vector<uint8_t>& bytes,
                    const HM_RecoveryInfo& info, int slot = 1)
{
    fs::create_directories(folder);
    const std::string base = (folder / (session + "-" + std::to_string(slot))).string();
    std::ofstream(base + ".hm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    std::ofstream(base + ".info") << info.ToText();
    std::ofstream(folder / (session + ".lock")) << "12345\n";
}

HM_RecoveryChoice Answer(HM_RecoveryChoice::Action action, std::size_t count)
{
    HM_RecoveryChoice choice;
    choice.action = action;
    choice.checked.assign(count, true);
    return choice;
}

class RecoveryTest : public ShellTest {
protected:
    void TearDown() override
    {
        CRecoveryManager::SetChooser(nullptr);
        ShellTest::TearDown();
    }
    // Starts with the recovery offer answered by `action`; the diagrams offered are kept.
    bool StartAnswering(HM_RecoveryChoice::Action action, const QStringList& args = {})
    {
        m_offered.clear();
        CRecoveryManager::SetChooser([this, action](const std::vector<HM_RecoveredDiagram>& copies) {
            m_offered = copies;
            return Answer(action, copies.size());
        });
        const bool ok = Start(args);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ok;
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (CHarrisMatrixDoc* d : m_app->Documents())
            titles.push_back(d->GetTitle());
        return titles;
    }
    fs::path Folder() const { return HM_RecoveryStore::DefaultFolder(); }
    std::vector<HM_RecoveredDiagram> m_offered;
};
}  // namespace

TEST_F(RecoveryTest, TimerCopiesModifiedDiagramsAndTheNextStartAfterACrashOpensThem)
{
    EXPECT_EQ(Folder(), fs::path(m_dir.filePath("data/Velmor/recovery").toStdString()));
    WriteIni("[Recovery]\nInterval seconds=1\n");
    const QString path = m_dir.filePath("d.hm");
    WriteInPlace(path, DiagramWith(1));
    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Open, {path}));
    EXPECT_TRUE(m_offered.empty());
    CHarrisMatrixDoc* dig = m_app->Documents()[0];
    AddStratum(*dig, "edit 1");
    AddStratum(*dig, "edit 2");
    Frame()->ExecuteCommand(ID_FILE_NEW);
    CHarrisMatrixDoc* untitled = m_app->Documents()[1];
    AddStratum(*untitled, "new");
    // An unmodified diagram gets no copy.
    Frame()->ExecuteCommand(ID_FILE_NEW);

    // Within the interval the copies are there, written as the diagrams are now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Copies(Folder()).size() == 2; }, 5000));
    m_app->Recovery().Flush();
    const std::vector<fs::path> copies = Copies(Folder());
    std::vector<uint8_t> digBytes = dig->SaveToMemory();
    EXPECT_TRUE(ReadBytes(QString::fromStdString(copies[0].string())) == digBytes ||
                ReadBytes(QString::fromStdString(copies[1].string())) == digBytes);

    // The crash: the copies stay behind under a lock nobody holds.
    const std::string session = m_app->Recovery().Store()->Session();
    for (const fs::path& copy : copies) {
        const std::string name = copy.filename().string();
        const std::string renamed = "4242-0badcafe" + name.substr(session.size());
        fs::copy_file(copy, Folder() / renamed);
        fs::path info = copy;
        fs::copy_file(info.replace_extension(".info"), (Folder() / renamed).replace_extension(".info"));
    }
    std::ofstream(Folder() / "4242-0badcafe.lock") << "4242\n";
    m_app.reset();
    EXPECT_EQ(Copies(Folder()).size(), 2u);  // this run closed cleanly: only the crashed run's left

    // The next start offers both; opened, they are titled as their originals and modified, and
    // the empty diagram of the start makes way for them.
    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Open));
    ASSERT_EQ(m_offered.size(), 2u);
    std::vector<std::string> titles = Titles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Harris1", "d.hm"}));
    CHarrisMatrixDoc* back = nullptr;
    for (CHarrisMatrixDoc* d : m_app->Documents()) {
        EXPECT_TRUE(d->IsModified());
        if (d->GetTitle() == "d.hm")
            back = d;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPathName(), fs::path(path.toStdString()));
    EXPECT_EQ(back->SaveToMemory(), digBytes);
    EXPECT_EQ(StrataOf(*back), 3);
    Frame()->ExecuteCommand(ID_FILE_NEW);
    EXPECT_EQ(m_app->Documents().back()->GetTitle(), "Harris2");
    // The copies now belong to this run; nothing of the crashed one is left.
    for (const std::string& name : Names(Folder()))
        EXPECT_EQ(name.find("4242-0badcafe"), std::string::npos) << name;
    EXPECT_EQ(Copies(Folder()).size(), 2u);

    // Saving writes the original (unchanged since the crashed run read it: no question) and the
    // copy goes; a clean close takes the rest.
    ASSERT_TRUE(m_app->DoSave(back, path));
    EXPECT_TRUE(m_services.texts.empty());
    EXPECT_EQ(ReadBytes(path), digBytes);
    m_app->Recovery().Flush();
    EXPECT_EQ(Copies(Folder()).size(), 1u);
    m_app.reset();
    EXPECT_TRUE(Names(Folder()).empty());
}

TEST_F(RecoveryTest, LaterKeepsTheCopiesDiscardRemovesThemAndADamagedOneStays)
{
    HM_RecoveryInfo info;
    info.title = "Harris7";
    LeaveAsCrashed(Folder(), "77-00000001", DiagramWith(2), info);

    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Later));
    EXPECT_EQ(m_offered.size(), 1u);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Harris1"});
    m_app.reset();
    EXPECT_EQ(Copies(Folder()).size(), 1u);

    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Discard));
    EXPECT_EQ(m_offered.size(), 1u);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Harris1"});
    m_app.reset();
    EXPECT_TRUE(Names(Folder()).empty());

    // A copy that cannot be read is reported with its place and kept for another try.
    LeaveAsCrashed(Folder(), "78-00000002", std::vector<uint8_t>{5, 0, 'x'}, info);
    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Open));
    ASSERT_EQ(m_services.texts.size(), 1u);
    const std::string copy = (Folder() / "78-00000002-1.hm").string();
    EXPECT_EQ(m_services.texts[0].rfind("Failed to open the recovered diagram " + copy + ".", 0), 0u)
        << m_services.texts[0];
    EXPECT_EQ(Titles(), std::vector<std::string>{"Harris1"});
    m_app.reset();
    EXPECT_TRUE(fs::exists(copy));
}

TEST_F(RecoveryTest, SavingARecoveredDiagramAsksWhenItsFileChangedSinceTheCrash)
{
    const QString path = m_dir.filePath("d.hm");
    WriteInPlace(path, DiagramWith(1));
    HM_RecoveryInfo info;
    info.original = path.toStdString();
    info.title = "d.hm";
    info.originalStamp = HM_FileStamp::Of(info.original);
    LeaveAsCrashed(Folder(), "79-00000003", DiagramWith(4), info);
    // Someone else saved the file after the crash.
    const std::vector<uint8_t> theirs = DiagramWith(2);
    ReplaceByRename(path, theirs);

    ASSERT_TRUE(StartAnswering(HM_RecoveryChoice::Open));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    CHarrisMatrixDoc* back = m_app->Documents()[0];
    EXPECT_EQ(StrataOf(*back), 4);
    m_services.choices = {2};  // Cancel
    EXPECT_FALSE(m_app->DoSave(back, path));
    ASSERT_EQ(m_services.texts.size(), 1u);
    EXPECT_NE(m_services.texts[0].find("was changed by another program"), std::string::npos);
    EXPECT_EQ(ReadBytes(path), theirs);
    EXPECT_TRUE(back->IsModified());
}

TEST(RecoveryDialog, OpenDiscardAndLater)
{
    std::vector<HM_RecoveredDiagram> copies(2);
    copies[0].info.title = "d.hm";
    copies[0].info.original = "/digs/d.hm";
    copies[0].written = 1700000000;
    copies[1].info.title = "Harris2";
    ScriptedServices services;
    HM_SetUserServices(&services);

    CRecoveryDialog open(copies, nullptr);
    open.show();
    ASSERT_EQ(open.List()->count(), 2);
    EXPECT_TRUE(open.List()->item(0)->text().startsWith("d.hm  (/digs/d.hm, kept 2023-11-"))
        << open.List()->item(0)->text().toStdString();
    EXPECT_EQ(open.List()->item(1)->text().left(24), "Harris2  (not saved yet,");
    auto* openButton = open.GetDlgItem<QPushButton>(IDOK);
    auto* discard = open.GetDlgItem<QPushButton>(CRecoveryDialog::IDC_RECOVERY_DISCARD);
    open.List()->item(0)->setCheckState(Qt::Unchecked);
    open.List()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(openButton->isEnabled());
    EXPECT_FALSE(discard->isEnabled());
    open.List()->item(1)->setCheckState(Qt::Checked);
    openButton->click();
    EXPECT_EQ(open.result(), QDialog::Accepted);
    EXPECT_EQ(open.GetChoice().action, HM_RecoveryChoice::Open);
    EXPECT_EQ(open.GetChoice().checked, (std::vector<bool>{false, true}));

    // Discard asks once more; No leaves the dialog open.
    CRecoveryDialog toss(copies, nullptr);
    toss.show();
    services.answers = {IDNO, IDYES};
    toss.GetDlgItem<QPushButton>(CRecoveryDialog::IDC_RECOVERY_DISCARD)->click();
    EXPECT_TRUE(toss.isVisible());
    toss.GetDlgItem<QPushButton>(CRecoveryDialog::IDC_RECOVERY_DISCARD)->click();
    EXPECT_FALSE(toss.isVisible());
    EXPECT_EQ(toss.GetChoice().action, HM_RecoveryChoice::Discard);
    EXPECT_EQ(services.texts.back(), "Discard the checked diagrams? Their unsaved changes are lost.");

    CRecoveryDialog later(copies, nullptr);
    later.show();
    later.GetDlgItem<QPushButton>(IDCANCEL)->click();
    EXPECT_EQ(later.GetChoice().action, HM_RecoveryChoice::Later);
    HM_SetUserServices(nullptr);
}
