// SPDX-License-Identifier: GPL-3.0-or-later
// Phases: editing them and the strata's membership as undo steps, and their file trailer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>

#include "platform/Archive.h"
#include "support/EditFixture.h"
#include "support/FormatTestUtil.h"

namespace {

// Checks that phase edits go through the document's undo list as single steps, and that phases are
// saved as a block of bytes after the settings. The edit tests take three strata from the fixture
// and compare text dumps made before and after a call. The trailer tests do without the fixture:
// BuildPhased fills a document by setting its fields, and the size of what WithoutPhases saves
// from it tells where the trailer starts. Bytes are then cut or patched from there on, and
// LoadCause tells how loading them ended.
class PhaseEditTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        a = Stratum(0, 1, "A");
        b = Stratum(1, 1, "B");
        c = Stratum(2, 1, "C");
        doc.ClearUndo();
    }
    HMCStratum* a = nullptr;
    HMCStratum* b = nullptr;
    HMCStratum* c = nullptr;
};

TEST_F(PhaseEditTest, EveryEditIsOneUndoStep)
{
    struct Step {
        const char* what;
        std::function<bool(CHarrisMatrixDoc&)> edit;
    };
    // Each step starts from two phases, A and B in the first, C in the second.
    const std::vector<Step> steps = {
        {"add", [](CHarrisMatrixDoc& d) { return d.AddPhase("Roman", "Roman", "AD 43-410") == 2; }},
        {"rename", [](CHarrisMatrixDoc& d) { return d.ModifyPhase(0, "Late", "p", "x", HM_RGB(1, 2, 3)); }},
        {"move", [](CHarrisMatrixDoc& d) { return d.MovePhase(1, 0); }},
        {"delete", [](CHarrisMatrixDoc& d) { return d.DeletePhase(0); }},
        {"assign", [this](CHarrisMatrixDoc& d) { return d.AssignPhase({a, c}, 1); }},
        {"clear", [this](CHarrisMatrixDoc& d) { return d.AssignPhase({b, c}, -1); }},
    };
    ASSERT_EQ(doc.AddPhase("One"), 0);
    ASSERT_EQ(doc.AddPhase("Two"), 1);
    ASSERT_TRUE(doc.AssignPhase({a, b}, 0));
    ASSERT_TRUE(doc.AssignPhase({c}, 1));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string before = DumpDocument(doc);
        const std::size_t undoSteps = doc.m_undoList.GetCount();
        view.hints.clear();
        ASSERT_TRUE(step.edit(doc));
        // One step per call, however many strata it touches: clear takes B out of the first phase
        // and C out of the second, and a single undo has to bring both back.
        EXPECT_EQ(doc.m_undoList.GetCount(), undoSteps + 1);
        EXPECT_NE(DumpDocument(doc), before);
        ASSERT_FALSE(view.hints.empty());
        EXPECT_TRUE(view.hints.back().m_nHintFlags & HINT_REDRAW);
        // The round trip ends with the edit redone, so the undo after it restores the two phases
        // for the next step. Without it, move would leave Two in front and delete would remove Two
        // instead of One.
        UndoRedoRoundTrip(before);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(DumpDocument(doc), before);
    }
}

TEST_F(PhaseEditTest, DeletedPhaseLosesItsStrataUntilUndone)
{
    doc.AddPhase("One");
    doc.AddPhase("Two");
    doc.AssignPhase({a, b}, 1);
    ASSERT_TRUE(doc.DeletePhase(1));
    EXPECT_EQ(doc.PhaseIndexOf(a), -1);
    EXPECT_EQ(doc.PhaseOf(b), nullptr);
    // A phase added now is a new phase: the strata of the deleted one stay out of it.
    ASSERT_EQ(doc.AddPhase("Three"), 1);
    EXPECT_EQ(doc.PhaseIndexOf(a), -1);
    // The first undo takes Three away, the second brings Two back at index 1 together with its
    // strata.
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.PhaseIndexOf(a), 1);
    EXPECT_EQ(doc.PhaseOf(b)->m_strName, "Two");
    // Moving keeps each stratum in its own phase.
    ASSERT_TRUE(doc.MovePhase(1, 0));
    EXPECT_EQ(doc.PhaseIndexOf(a), 0);
    EXPECT_EQ(doc.PhaseOf(a)->m_strName, "Two");
}

TEST_F(PhaseEditTest, RefusedEditsChangeNothing)
{
    doc.AddPhase("One");
    const std::string before = DumpDocument(doc);
    const std::size_t undoSteps = doc.m_undoList.GetCount();
    EXPECT_EQ(doc.AddPhase(""), -1);
    EXPECT_EQ(ErrorText(), "A phase needs a name.");
    EXPECT_EQ(doc.AddPhase("One"), -1);
    EXPECT_EQ(ErrorText(), "A phase named 'One' exists already.");
    // Adding Two and undoing it leaves One alone, so index 1 in the move and assign calls below is
    // just past the end, and the undo count is back at undoSteps.
    doc.AddPhase("Two");
    doc.Undo();
    EXPECT_FALSE(doc.ModifyPhase(0, "", "", "", 0));
    EXPECT_FALSE(doc.ModifyPhase(3, "X", "", "", 0));
    EXPECT_FALSE(doc.MovePhase(0, 1));
    EXPECT_FALSE(doc.DeletePhase(-1));
    EXPECT_FALSE(doc.AssignPhase({a}, 1));
    // No change is no undo step either.
    EXPECT_TRUE(doc.AssignPhase({a}, -1));
    EXPECT_TRUE(doc.ModifyPhase(0, "One", "", "", doc.m_phases[0].m_crColor));
    EXPECT_EQ(DumpDocument(doc), before);
    EXPECT_EQ(doc.m_undoList.GetCount(), undoSteps);
}

TEST_F(PhaseEditTest, BulkCallsWorkWithoutUndo)
{
    doc.m_bRecordUndo = 0;
    ASSERT_EQ(doc.AddPhase("Medieval", "Medieval", "1066-1540"), 0);
    ASSERT_EQ(doc.AddPhase("Roman"), 1);
    ASSERT_TRUE(doc.AssignPhase({c}, doc.FindPhase("Roman")));
    EXPECT_EQ(doc.PhaseIndexOf(c), 1);
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
    EXPECT_EQ(doc.m_nTransactionDepth, 0);
}

// ---- the file trailer ----

using namespace fmt_test;

// Sets ids and memberships directly, so that one stratum can point to a phase that does not exist.
// The node list becomes stratum 1, stratum 2, the dummy, stratum 3, at indexes 0 to 3;
// DamagedTrailersAreRefused relies on these indexes.
void BuildPhased(CHarrisMatrixDoc& doc)
{
    MakeEmpty(doc, 40, 8);
    HMCStratum* a = AddStratum(doc, 0, 1, "1");
    HMCStratum* b = AddStratum(doc, 1, 1, "2");
    HMCStratum* c = AddStratum(doc, 3, 1, "3");
    AddRelation(doc, a, b, 0);
    AddRelation(doc, b, c, 3);  // one dummy in the node list before c
    doc.m_phases = {{1, "Post-medieval", "", "", HM_RGB(200, 10, 10)},
                    {2, "Roman \xE9", "Roman", "AD 43\x96" "410", HM_RGB(1, 2, 3)},
                    {3, "Empty", "", "", 0}};
    doc.m_nNextPhaseId = 4;
    a->m_nPhase = 1;
    c->m_nPhase = 2;
    b->m_nPhase = 9;  // a deleted phase: not written
}

// Saves doc as if it had no phases. The strata keep their phase ids, which then match nothing, and
// the second swap puts the phases back for the caller.
std::vector<uint8_t> WithoutPhases(CHarrisMatrixDoc& doc)
{
    std::vector<HM_Phase> kept;
    kept.swap(doc.m_phases);
    std::vector<uint8_t> bytes = doc.SaveToMemory();
    kept.swap(doc.m_phases);
    return bytes;
}

// Returns the cause of the archive exception, or none when the load succeeds. The trailer comes
// after the nodes in the file, so a refusal that late must still leave the node list empty.
CArchiveException::Cause LoadCause(const std::vector<uint8_t>& bytes)
{
    CHarrisMatrixDoc doc;
    try {
        doc.LoadFromMemory(bytes.data(), bytes.size());
    } catch (const CArchiveException& e) {
        EXPECT_TRUE(doc.m_nodeList.IsEmpty());
        return e.m_cause;
    }
    return CArchiveException::none;
}

TEST(PhaseTrailer, RoundTripsByteForByte)
{
    CHarrisMatrixDoc doc, back;
    BuildPhased(doc);
    std::vector<uint8_t> bytes = RoundTrip(doc, back);
    EXPECT_EQ(back.SaveToMemory(), bytes);
    ASSERT_EQ(back.m_phases.size(), 3u);
    EXPECT_EQ(back.m_phases[1].m_strName, "Roman \xE9");
    // The literal is in two parts because a hex escape takes all the hex digits that follow it:
    // \x96410 would be one value too large for a char.
    EXPECT_EQ(back.m_phases[1].m_strDating, "AD 43\x96" "410");
    EXPECT_EQ(back.m_phases[0].m_crColor, HM_RGB(200, 10, 10));
    std::vector<std::string> phaseOf;
    for (HMCObject* n : back.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(n))
            phaseOf.push_back(back.PhaseOf(s) ? back.PhaseOf(s)->m_strName : "-");
    EXPECT_EQ(phaseOf, (std::vector<std::string>{"Post-medieval", "-", "Roman \xE9"}));
    // New phases of the reopened document do not take the old ids.
    EXPECT_EQ(back.m_nNextPhaseId, 4);

    // The trailer follows the bytes a file without phases has, which end with the settings.
    std::vector<uint8_t> plain = WithoutPhases(doc);
    ASSERT_GT(bytes.size(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin()));
    EXPECT_EQ(std::string(bytes.begin() + plain.size(), bytes.begin() + plain.size() + 4), "VLPH");
}

TEST(PhaseTrailer, FixturesWithoutPhasesKeepTheirBytes)
{
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMOR_TEST_DATA) + "/valid")) {
        if (entry.path().extension() != ".hm")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CHarrisMatrixDoc doc;
        doc.LoadFromMemory(bytes.data(), bytes.size());
        EXPECT_TRUE(doc.m_phases.empty());
        std::vector<uint8_t> saved = doc.SaveToMemory();
        // The settings block ends every file saved without phases.
        std::vector<uint8_t> tail;
        // Writes the settings alone to get their exact bytes for comparison with the end of the
        // saved file. An empty trailer written for a document without phases would fail here.
        CArchive ar(tail);
        doc.m_properties.Serialize(ar);
        ASSERT_GE(saved.size(), tail.size());
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), saved.end() - static_cast<std::ptrdiff_t>(tail.size())));
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(PhaseTrailer, EveryCutIsRefusedAsAnUnexpectedFormat)
{
    CHarrisMatrixDoc doc;
    BuildPhased(doc);
    const std::vector<uint8_t> bytes = doc.SaveToMemory();
    const std::size_t start = WithoutPhases(doc).size();
    // Cut before the trailer: a file without phases.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    EXPECT_EQ(LoadCause(cut), CArchiveException::none);
    // Starts one byte into the trailer, so even the lone first byte of the tag is refused, while
    // bytes that do not begin like the tag are ignored, as LaterVersionsAndForeignBytes shows.
    for (std::size_t n = start + 1; n < bytes.size(); ++n) {
        cut.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(LoadCause(cut), CArchiveException::badIndex) << "cut after " << n << " of " << bytes.size();
    }
}

TEST(PhaseTrailer, DamagedTrailersAreRefused)
{
    CHarrisMatrixDoc doc;
    BuildPhased(doc);
    const std::vector<uint8_t> good = doc.SaveToMemory();
    const std::size_t start = WithoutPhases(doc).size();
    // The pairs close the trailer, with 4 bytes for the node index and 4 for the phase index: (0,
    // 0) for stratum 1 and (3, 1) for stratum 3.
    const std::size_t assignments = good.size() - 2 * 8;  // the two (node, phase) pairs
    auto patched = [&](std::size_t at, uint32_t value) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> versionZero = good;
    versionZero[start + 4] = 0;
    // The right length is the trailer's size less its 10 header bytes, so the two wrong lengths
    // are 10 too many and 1 too few. Node 2 is the dummy. Node 0 in the second pair repeats the
    // first, so node indexes must strictly rise. Three phases have indexes 0 to 2, so 3 is refused
    // although a phase with id 3 exists.
    const std::vector<Case> cases = {
        {"byte after the trailer", longer},
        {"version 0", versionZero},
        {"length too long", patched(start + 6, static_cast<uint32_t>(good.size() - start))},
        {"length too short", patched(start + 6, static_cast<uint32_t>(good.size() - start - 11))},
        {"node out of range", patched(assignments, 99)},
        {"node is a dummy", patched(assignments + 8, 2)},
        {"nodes out of order", patched(assignments + 8, 0)},
        {"phase out of range", patched(assignments + 4, 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes), CArchiveException::badIndex) << c.what;
}

TEST(PhaseTrailer, LaterVersionsAndForeignBytes)
{
    CHarrisMatrixDoc doc;
    BuildPhased(doc);
    std::vector<uint8_t> bytes = doc.SaveToMemory();
    const std::size_t start = WithoutPhases(doc).size();
    // A later version with a field more: read as far as this version knows.
    std::vector<uint8_t> later = bytes;
    later[start + 4] = 2;
    // These bytes extend the trailer's content, and its length is raised to cover them. With the
    // old length they would be bytes after the trailer, which are refused.
    later.insert(later.end(), {7, 7, 7});
    const uint32_t length = static_cast<uint32_t>(later.size() - start - 10);
    for (int i = 0; i < 4; ++i)
        later[start + 6 + i] = static_cast<uint8_t>(length >> (8 * i));
    CHarrisMatrixDoc back;
    back.LoadFromMemory(later.data(), later.size());
    EXPECT_EQ(back.m_phases.size(), 3u);
    // The unknown bytes are not kept: saving writes the same trailer as before.
    EXPECT_EQ(back.SaveToMemory(), bytes);
    // Bytes after the settings that are not a trailer were always ignored, and still are.
    std::vector<uint8_t> foreign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    foreign.insert(foreign.end(), {'x', 'y', 'z', 'w', 0});
    EXPECT_EQ(LoadCause(foreign), CArchiveException::none);
}

}  // namespace
