// SPDX-License-Identifier: GPL-3.0-or-later
// A diagram's file changed by another program: a save over it asks first (Overwrite / Save As /
// Cancel), and a diagram without unsaved changes offers to read the new file.
#include <QTest>
#include <gtest/gtest.h>

#include "DiskFixture.h"
#include "app/CFileChangeWatch.h"
#include "app/CommandIds.h"
#include "view/CHarrisMatrixView.h"

using namespace disk;

namespace {
class ChangedOnDisk : public ShellTest {
protected:
    // The program started on a file of `strata` strata.
    CHarrisMatrixDoc* StartOn(int strata)
    {
        m_path = m_dir.filePath("d.hm");
        WriteInPlace(m_path, DiagramWith(strata));
        EXPECT_TRUE(Start({m_path}));
        return m_app->Documents().at(0);
    }
    // Waits for the watcher to notice a change and ask.
    bool WaitForQuestion(std::size_t count)
    {
        return QTest::qWaitFor([&] { return m_services.texts.size() >= count; }, 5000);
    }
    std::string Question(const char* start) const { return start + m_path.toStdString() + " was changed by another program"; }
    QString m_path;
};
}  // namespace

TEST_F(ChangedOnDisk, SaveOverAFileChangedElsewhereAsksFirst)
{
    CHarrisMatrixDoc* doc = StartOn(1);
    // Unchanged on disk: Save just saves.
    AddStratum(*doc, "mine");
    ASSERT_TRUE(Frame()->ExecuteCommand(ID_FILE_SAVE));
    EXPECT_TRUE(m_services.texts.empty());
    EXPECT_FALSE(doc->IsModified());

    // Another program writes the file; Ctrl+S here would have put the older diagram over it.
    const std::vector<uint8_t> theirs = DiagramWith(5);
    WriteInPlace(m_path, theirs);
    AddStratum(*doc, "mine too");
    m_services.choices = {2};  // Cancel
    Frame()->ExecuteCommand(ID_FILE_SAVE);
    ASSERT_EQ(m_services.texts.size(), 1u);
    EXPECT_EQ(m_services.texts[0].rfind(Question("The file "), 0), 0u) << m_services.texts[0];
    EXPECT_EQ(m_services.choiceButtons, (std::vector<std::string>{"&Overwrite", "Save &As...", "Cancel"}));
    EXPECT_EQ(ReadBytes(m_path), theirs);
    EXPECT_TRUE(doc->IsModified());

    // Save As: the diagram goes to a new file, theirs stays.
    const QString other = m_dir.filePath("mine.hm");
    m_services.choices = {1};
    AnswerFileDialog(other);
    EXPECT_TRUE(m_app->DoSave(doc, m_path));
    EXPECT_EQ(ReadBytes(m_path), theirs);
    EXPECT_EQ(ReadBytes(other), doc->SaveToMemory());
    EXPECT_EQ(doc->GetTitle(), "mine.hm");
    EXPECT_FALSE(doc->IsModified());

    // Overwrite, after another program replaced the file through a rename: ours is written, and
    // the next save asks nothing.
    ReplaceByRename(other, theirs);
    AddStratum(*doc, "third");
    m_services.choices = {0};
    EXPECT_TRUE(m_app->DoSave(doc, other));
    EXPECT_EQ(m_services.texts.size(), 3u);
    EXPECT_EQ(ReadBytes(other), doc->SaveToMemory());
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(m_app->DoSave(doc, other));
    EXPECT_EQ(m_services.texts.size(), 3u);

    // A file that is gone has nothing to lose: no question.
    QFile::remove(other);
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(m_app->DoSave(doc, other));
    EXPECT_EQ(m_services.texts.size(), 3u);
}

TEST_F(ChangedOnDisk, UnmodifiedDiagramOffersToReadItsChangedFile)
{
    CHarrisMatrixDoc* doc = StartOn(1);
    CHarrisMatrixView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);

    // Yes reads the new file, through the watcher, also when it was replaced through a rename.
    m_services.answers = {IDYES};
    ReplaceByRename(m_path, DiagramWith(3));
    ASSERT_TRUE(WaitForQuestion(1));
    EXPECT_EQ(m_services.texts[0].rfind(Question("The file "), 0), 0u) << m_services.texts[0];
    EXPECT_NE(m_services.texts[0].find("Reload it from the file?"), std::string::npos);
    EXPECT_EQ(StrataOf(*doc), 3);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(view->Core().LevelCount(), doc->m_nLevels);
    // Read, not changed: saving it again asks nothing.
    doc->SetModifiedFlag(true);
    EXPECT_TRUE(m_app->DoSave(doc, m_path));
    EXPECT_EQ(m_services.texts.size(), 1u);

    // No keeps the diagram; the same change is not offered again, but a save asks.
    m_services.answers = {IDNO};
    WriteInPlace(m_path, DiagramWith(2));
    ASSERT_TRUE(WaitForQuestion(2));
    EXPECT_EQ(StrataOf(*doc), 3);
    m_app->FileWatch().CheckNow();
    EXPECT_EQ(m_services.texts.size(), 2u);
    m_services.choices = {2};
    doc->SetModifiedFlag(true);
    EXPECT_FALSE(m_app->DoSave(doc, m_path));
    EXPECT_EQ(m_services.texts.size(), 3u);
    EXPECT_EQ(StrataOf(*doc), 3);

    // With unsaved changes nothing is offered: there is nothing to read the file into.
    WriteInPlace(m_path, DiagramWith(4));
    m_app->FileWatch().CheckNow();
    EXPECT_EQ(m_services.texts.size(), 3u);
}

TEST_F(ChangedOnDisk, DamagedNewFileLeavesTheDiagramAsItWas)
{
    CHarrisMatrixDoc* doc = StartOn(2);
    const std::vector<uint8_t> before = doc->SaveToMemory();
    m_services.answers = {IDYES};
    WriteInPlace(m_path, std::vector<uint8_t>{5, 0, 'n', 'o', 't'});
    m_app->FileWatch().CheckNow();
    ASSERT_EQ(m_services.texts.size(), 2u);
    EXPECT_EQ(m_services.texts[1].rfind("Failed to open the diagram " + m_path.toStdString() + ".\n", 0), 0u)
        << m_services.texts[1];
    EXPECT_EQ(doc->SaveToMemory(), before);
    EXPECT_EQ(m_app->Documents().size(), 1u);
    // Declined by failing: not offered again for the same file.
    m_app->FileWatch().CheckNow();
    EXPECT_EQ(m_services.texts.size(), 2u);
}
