// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <unistd.h>

#include "support/ListTestUtil.h"
#include "io/HM_ListImport.h"
#include "platform/StringTable.h"

using namespace listtest;
namespace fs = std::filesystem;

namespace {
class TempDir {
public:
    TempDir() : m_path(fs::temp_directory_path() / ("velmor_hostile_" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// The node list is ordered by level and position, nodes of a level do not overlap, and every
// relation joins two strata that are in the document.
void ExpectConsistent(const CHarrisMatrixDoc& doc)
{
    const HMCObject* prev = nullptr;
    std::set<const HMCObject*> nodes;
    for (const HMCObject* node : doc.m_nodeList) {
        nodes.insert(node);
        ASSERT_GE(node->m_nLevel, 0);
        ASSERT_LT(node->m_nLevel, doc.m_nLevels);
        if (prev && prev->m_nLevel == node->m_nLevel) {
            ASSERT_GT(node->m_nPosition, prev->m_nPosition + prev->GetWidth());
        } else if (prev) {
            ASSERT_GT(node->m_nLevel, prev->m_nLevel);
        }
        prev = node;
    }
    for (const HMCRelation* r : doc.m_relationList) {
        ASSERT_TRUE(nodes.count(r->m_pLater));
        ASSERT_TRUE(nodes.count(r->m_pEarlier));
    }
}
}  // namespace

// Random bytes, with the keywords and separators of the format mixed in so that every kind of
// line and item turns up: the import finishes, and what it built holds together.
TEST(ListImportHostile, GarbageWithKeywords)
{
    TempDir dir;
    const char* tokens[] = {"below: ", "equal to: ", "contemporary with: ", ", ", "\n", "\r\n", "\r",
                            "Stratigraphic Dataset", "Name", "above:", "a", "b", "c", "            "};
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(seed);
        std::string bytes;
        while (bytes.size() < 64 * 1024) {
            if (rng() % 3 == 0)
                bytes += tokens[rng() % std::size(tokens)];
            else
                bytes += static_cast<char>(rng() % 256);
        }
        std::ofstream(dir / "garbage.lst", std::ios::binary) << bytes;
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(ImportFile(doc, dir / "garbage.lst")) << seed;
        ExpectConsistent(doc);
        EXPECT_FALSE(Strata(doc).empty());
    }
}

// One line of 100 MB: read whole, without a limit of its own, into one stratum's comment.
TEST(ListImportHostile, HundredMegabyteLine)
{
    TempDir dir;
    const std::size_t size = 100u << 20;
    {
        std::ofstream out(dir / "long.lst", std::ios::binary);
        out << "big         ";
        std::string chunk(1 << 20, 'c');
        for (std::size_t i = 0; i < size / chunk.size(); ++i)
            out << chunk;
        out << "\n            below: small\nsmall";
    }
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, dir / "long.lst"));
    HMCStratum* big = ByLabel(doc, "big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->m_strComment.size(), size);
    EXPECT_EQ(RelationTexts(doc), (std::vector<std::string>{"big>small"}));
    EXPECT_EQ(doc.m_pError, nullptr);
}

// A file cut in the middle of a list: the part that is there is read.
TEST(ListImportHostile, FileEndsInsideAList)
{
    TempDir dir;
    std::ifstream in(DataFile("valid/listfiles_trench.lst"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t cut = text.find("below: 4, 5") + std::string("below: 4, ").size();
    std::ofstream(dir / "cut.lst", std::ios::binary) << text.substr(0, cut);
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, dir / "cut.lst"));
    EXPECT_EQ(Strata(doc).size(), 2u);
    EXPECT_EQ(RelationTexts(doc), (std::vector<std::string>{"1>2"}));
    EXPECT_EQ(ProblemLines(doc),
              (std::vector<std::string>{HM_FormatMessage(40012, {"1", "3"}), HM_FormatMessage(40012, {"2", "4"}),
                                        HM_FormatMessage(40015, {"3"})}));
}

// Many problems come back as one list, in order, cut at a size that a person can still scroll.
TEST(ListImportHostile, ThousandsOfProblems)
{
    const std::size_t count = HM_ListImport::kMaxProblems + 2000;
    std::string text = "a\n            below: ";
    for (std::size_t i = 0; i < count; ++i)
        text += "m" + std::to_string(i) + ", ";
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadText(doc, text);
    std::vector<std::string> lines = ProblemLines(doc);
    ASSERT_EQ(lines.size(), HM_ListImport::kMaxProblems + 1);
    EXPECT_EQ(lines.front(), HM_FormatMessage(40012, {"a", "m0"}));
    EXPECT_EQ(lines[HM_ListImport::kMaxProblems - 1],
              HM_FormatMessage(40012, {"a", "m" + std::to_string(HM_ListImport::kMaxProblems - 1)}));
    EXPECT_EQ(lines.back(), "2000 further problems are not listed.");
    EXPECT_EQ(Strata(doc).size(), 1u);
}
