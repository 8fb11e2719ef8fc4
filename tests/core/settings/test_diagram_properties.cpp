// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <ctime>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/SettingsStore.h"
#include "settings/CDiagramProperties.h"

namespace {
// Pins down how diagram settings travel between a CDiagramProperties object and the settings
// store, and how the label and comment templates expand. The fixture installs an in-memory store
// for each store test, and tables of names and member pointers drive both the check of defaults
// and the round trip through save and load. Repair of bad stored values has a table of its own,
// because the result for one value can depend on another. The template and editor tests work on
// the object directly and install no store.
const char* const kSection = "Diagram settings";

// The installed store is a plain pointer to a member of the fixture, so TearDown must withdraw it
// before the fixture is destroyed. Each test gets a new fixture and therefore starts with an empty
// store.
class DiagramPropertiesStore : public ::testing::Test {
protected:
    void SetUp() override { HM_SetSettingsStore(&m_store); }
    void TearDown() override { HM_SetSettingsStore(nullptr); }
    CMemorySettingsStore m_store;
};

// Every stored value: its name in the store, what an empty store gives, and a valid value other
// than that for the round trip. Written out from the settings' documentation, not from the code.
struct IntSetting {
    const char* name;
    // A pointer to member lets one loop read or write any of the settings as p.*v.member.
    int32_t CDiagramProperties::*member;
    int32_t byDefault;
    int32_t other;
};
using P = CDiagramProperties;
// The values in the last column must also be valid together, because loading checks each maximum
// against its minimum: 3 and 8 for the level height, 6 and 60 for the vertices. A maximum below
// its minimum would be changed on loading and break the round trip.
const IntSetting kIntSettings[] = {
    {"crossings reduction passes", &P::m_nPasses, 4, 17},
    {"horizontal placement", &P::m_nHorizontalPlacement, 1, 9},
    {"level increment value", &P::m_nLevelIncrement, 0, 2},
    {"min level height", &P::m_nMinLevelHeight, 2, 3},
    {"max level height", &P::m_nMaxLevelHeight, 4, 8},
    {"min vertices in level", &P::m_nMinStrataPerLevel, 5, 6},
    {"max vertices in level", &P::m_nMaxStrataPerLevel, 100, 60},
    {"concentrate", &P::m_nConcentrate, 1, 2},
    {"top level cardinality", &P::m_nTopCardinality, 2, 3},
    {"bottom level cardinality", &P::m_nBottomCardinality, 2, 4},
    {"concentrate cardinality", &P::m_nConcentrateCardinality, 2, 5},
    {"new stratum value", &P::m_nNumberValue, 1, -4},
    {"new stratum value step", &P::m_nNumberStep, 1, 3},
};
// No second value is needed here: the round trip uses the opposite of the default.
struct BoolSetting {
    const char* name;
    bool CDiagramProperties::*member;
    bool byDefault;
};
const BoolSetting kBoolSettings[] = {
    {"reduction of relations", &P::m_bReduceRelations, false},
    {"merge edges", &P::m_bMergeRelations, false},
    {"insert level", &P::m_bInsertLevel, true},
};
struct TextSetting {
    const char* name;
    std::string CDiagramProperties::*member;
    std::string byDefault;
    std::string other;
};
const TextSetting kTextSettings[] = {
    {"new stratum label text", &P::m_strLabelTemplate, "&n", "S&N"},
    {"new stratum comment text", &P::m_strCommentTemplate, "", "from &F"},
};

// strftime returns the number of characters written without the terminator, or 0 if the buffer is
// too small, so the string is built from exactly that length.
std::string Today(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &local));
}
}  // namespace

TEST_F(DiagramPropertiesStore, EmptyStoreGivesRegistryDefaults)
{
    CDiagramProperties p;
    // These members start away from the expected defaults, so a load that skipped names absent
    // from the store would be noticed.
    p.m_strLabelTemplate = "x";
    p.m_bInsertLevel = false;
    p.m_nHeuristic[7] = 3;
    EXPECT_TRUE(p.LoadFromRegistry(kSection));
    for (int h : p.m_nHeuristic)
        EXPECT_EQ(h, 1);
    for (const IntSetting& v : kIntSettings)
        EXPECT_EQ(p.*v.member, v.byDefault) << v.name;
    for (const BoolSetting& v : kBoolSettings)
        EXPECT_EQ(p.*v.member, v.byDefault) << v.name;
    // The store's default label differs from the constructor's "&id" so that new strata count 1, 2, 3.
    for (const TextSetting& v : kTextSettings)
        EXPECT_EQ(p.*v.member, v.byDefault) << v.name;
}

TEST_F(DiagramPropertiesStore, RepairsOutOfRangeValuesInOrder)
{
    // A case stores only the values it lists and the rest fall back to defaults, which take part
    // in the repair too: a minimum level height of 6 stored alone lifts the maximum from its
    // default 4 to 6.
    struct Case {
        std::vector<std::pair<const char*, int>> stored;
        int32_t CDiagramProperties::*member;
        // Zero is not treated alike everywhere: it stands for the passes, the placement and
        // concentrate, but becomes 5 for the minimum of vertices and 2 for a cardinality. The new
        // stratum value and its step are taken as stored, even -20 and 0.
        int32_t expected;
    };
    // Minimums are repaired before maximums are compared with them. A stored minimum of 0 vertices
    // becomes 5, so a maximum of 4 is then too small and returns to its default 100, while 5
    // stands. Level heights differ: a maximum that is too small is raised to the minimum, so 6 and
    // 5 give 6 and 6.
    const Case cases[] = {
        {{{"max vertices in level", 3}, {"min vertices in level", 10}}, &CDiagramProperties::m_nMinStrataPerLevel, 10},
        {{{"max vertices in level", 3}, {"min vertices in level", 10}}, &CDiagramProperties::m_nMaxStrataPerLevel, 100},
        {{{"min vertices in level", 0}}, &CDiagramProperties::m_nMinStrataPerLevel, 5},
        {{{"min vertices in level", 0}, {"max vertices in level", 4}}, &CDiagramProperties::m_nMaxStrataPerLevel, 100},
        {{{"min vertices in level", 0}, {"max vertices in level", 5}}, &CDiagramProperties::m_nMaxStrataPerLevel, 5},
        {{{"min level height", 1}}, &CDiagramProperties::m_nMinLevelHeight, 2},
        {{{"min level height", 1}, {"max level height", 1}}, &CDiagramProperties::m_nMaxLevelHeight, 2},
        {{{"min level height", 6}, {"max level height", 5}}, &CDiagramProperties::m_nMaxLevelHeight, 6},
        {{{"min level height", 6}}, &CDiagramProperties::m_nMaxLevelHeight, 6},
        {{{"crossings reduction passes", -1}}, &CDiagramProperties::m_nPasses, 4},
        {{{"crossings reduction passes", 0}}, &CDiagramProperties::m_nPasses, 0},
        {{{"horizontal placement", -3}}, &CDiagramProperties::m_nHorizontalPlacement, 1},
        {{{"horizontal placement", 0}}, &CDiagramProperties::m_nHorizontalPlacement, 0},
        {{{"level increment value", -1}}, &CDiagramProperties::m_nLevelIncrement, 0},
        {{{"level increment value", 3}}, &CDiagramProperties::m_nLevelIncrement, 3},
        {{{"concentrate", 3}}, &CDiagramProperties::m_nConcentrate, 1},
        {{{"concentrate", -1}}, &CDiagramProperties::m_nConcentrate, 1},
        {{{"concentrate", 0}}, &CDiagramProperties::m_nConcentrate, 0},
        {{{"top level cardinality", 1}}, &CDiagramProperties::m_nTopCardinality, 2},
        {{{"bottom level cardinality", 0}}, &CDiagramProperties::m_nBottomCardinality, 2},
        {{{"concentrate cardinality", -5}}, &CDiagramProperties::m_nConcentrateCardinality, 2},
        {{{"concentrate cardinality", 7}}, &CDiagramProperties::m_nConcentrateCardinality, 7},
        {{{"new stratum value", -20}}, &CDiagramProperties::m_nNumberValue, -20},
        {{{"new stratum value step", 0}}, &CDiagramProperties::m_nNumberStep, 0},
    };
    for (const Case& c : cases) {
        // Without clearing, values stored by an earlier case would take part in the repair of this
        // one.
        m_store.Clear();
        std::string what;
        for (auto& [name, value] : c.stored) {
            m_store.WriteProfileInt(kSection, name, value);
            what += std::string(name) + "=" + std::to_string(value) + " ";
        }
        CDiagramProperties p;
        p.LoadFromRegistry(kSection);
        EXPECT_EQ(p.*c.member, c.expected) << what;
    }
}

TEST_F(DiagramPropertiesStore, HeuristicsAndSwitches)
{
    // Valid heuristics run from 1 to 4: 0 and 5 both fall back to 1, while 4 and 2 are kept. Entry
    // 48 is not stored and so reads 1.
    m_store.WriteProfileInt(kSection, "crossings reduction_0", 0);
    m_store.WriteProfileInt(kSection, "crossings reduction_1", 5);
    m_store.WriteProfileInt(kSection, "crossings reduction_2", 4);
    m_store.WriteProfileInt(kSection, "crossings reduction_49", 2);
    // Any stored number other than 0 turns a switch on, negative ones included.
    m_store.WriteProfileInt(kSection, "reduction of relations", 7);
    m_store.WriteProfileInt(kSection, "merge edges", -1);
    m_store.WriteProfileInt(kSection, "insert level", 0);
    CDiagramProperties p;
    p.LoadFromRegistry(kSection);
    EXPECT_EQ(p.m_nHeuristic[0], 1);
    EXPECT_EQ(p.m_nHeuristic[1], 1);
    EXPECT_EQ(p.m_nHeuristic[2], 4);
    EXPECT_EQ(p.m_nHeuristic[48], 1);
    EXPECT_EQ(p.m_nHeuristic[49], 2);
    EXPECT_TRUE(p.m_bReduceRelations);
    EXPECT_TRUE(p.m_bMergeRelations);
    EXPECT_FALSE(p.m_bInsertLevel);
}

TEST_F(DiagramPropertiesStore, SaveWritesEveryValueAndLoadsBack)
{
    CDiagramProperties p;
    // The values cycle through the valid range 1 to 4, so neighbours differ and a shifted index
    // shows up. Entry 49 gets 1 + 49 % 4 = 2.
    for (int i = 0; i < 50; ++i)
        p.m_nHeuristic[i] = 1 + i % 4;
    for (const IntSetting& v : kIntSettings)
        p.*v.member = v.other;
    for (const BoolSetting& v : kBoolSettings)
        p.*v.member = !v.byDefault;
    for (const TextSetting& v : kTextSettings)
        p.*v.member = v.other;
    p.SaveToRegistry(kSection);

    // Each value under its own name, switches as 0 or 1.
    for (const IntSetting& v : kIntSettings)
        EXPECT_EQ(m_store.GetProfileString(kSection, v.name, ""), std::to_string(v.other)) << v.name;
    for (const BoolSetting& v : kBoolSettings)
        EXPECT_EQ(m_store.GetProfileString(kSection, v.name, ""), v.byDefault ? "0" : "1") << v.name;
    // The fallback "?" matches none of the saved texts, so a name that was not written cannot
    // pass. The codes are stored unexpanded.
    for (const TextSetting& v : kTextSettings)
        EXPECT_EQ(m_store.GetProfileString(kSection, v.name, "?"), v.other) << v.name;
    EXPECT_EQ(m_store.GetProfileInt(kSection, "crossings reduction_0", 0), 1);
    EXPECT_EQ(m_store.GetProfileInt(kSection, "crossings reduction_49", 0), 2);
    EXPECT_FALSE(m_store.HasValue(kSection, "crossings reduction_50"));

    // Loading into a second object proves that the values come from the store and not from what p
    // still holds.
    CDiagramProperties q;
    q.LoadFromRegistry(kSection);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(q.m_nHeuristic[i], p.m_nHeuristic[i]) << i;
    for (const IntSetting& v : kIntSettings)
        EXPECT_EQ(q.*v.member, v.other) << v.name;
    for (const BoolSetting& v : kBoolSettings)
        EXPECT_EQ(q.*v.member, !v.byDefault) << v.name;
    for (const TextSetting& v : kTextSettings)
        EXPECT_EQ(q.*v.member, v.other) << v.name;
}

TEST(DiagramPropertiesTemplates, ExpandsCodesWithoutRegardToCase)
{
    CHarrisMatrixDoc doc;
    doc.SetTitle("Site 4");
    struct Case {
        const char* label;
        const char* comment;
        std::string expectedLabel;
        std::string expectedComment;
        // The counter starts at 7 with a step of 2, so 9 means that it advanced once and 7 that no
        // number code was found.
        int32_t counterAfter;
    };
    const std::string app = HM_GetApp().m_strAppName;
    const Case cases[] = {
        {"S&N-&d", "", "S7-" + Today("%x"), "", 9},
        {"&id", "&Id &iD", "12", "12 12", 7},
        {"&f/&A", "&t", "Site 4/" + app, Today("%X"), 7},
        // The number code in both templates gives the same value and advances the counter once.
        {"&n", "no &N", "7", "no 7", 9},
        {"plain", "&N", "plain", "7", 9},
        // An ampersand before anything else, a lone one and "&I" alone stay text.
        {"&&X & &I&", "&", "&&X & &I&", "&", 7},
        // "&&N": the first ampersand is text, the second starts the code.
        {"&&N", "", "&7", "", 9},
    };
    for (const Case& c : cases) {
        // Expansion changes the counter inside the object, so each case needs a new one to start
        // from 7 again.
        CDiagramProperties p;
        p.m_strLabelTemplate = c.label;
        p.m_strCommentTemplate = c.comment;
        p.m_nNumberValue = 7;
        p.m_nNumberStep = 2;
        std::string label, comment;
        p.ExpandTemplates(label, comment, true, &doc, 12);
        EXPECT_EQ(label, c.expectedLabel) << c.label;
        EXPECT_EQ(comment, c.expectedComment) << c.comment;
        EXPECT_EQ(p.m_nNumberValue, c.counterAfter) << c.label;
    }
}

TEST(DiagramPropertiesTemplates, WithoutExpansionReturnsTemplates)
{
    CDiagramProperties p;
    p.m_strLabelTemplate = "&N";
    p.m_strCommentTemplate = "&F";
    std::string label = "old", comment = "old";
    // With expansion off the templates replace the old text as they stand, the counter stays at 1
    // and no document is needed.
    p.ExpandTemplates(label, comment, false, nullptr, 3);
    EXPECT_EQ(label, "&N");
    EXPECT_EQ(comment, "&F");
    EXPECT_EQ(p.m_nNumberValue, 1);
    // No document: the title code expands to nothing.
    p.ExpandTemplates(label, comment, true, nullptr, 3);
    EXPECT_EQ(label, "1");
    EXPECT_EQ(comment, "");
}

TEST(DiagramPropertiesEditor, UsesInstalledEditorOnly)
{
    CDiagramProperties p;
    EXPECT_FALSE(p.EditSettings());
    // The editor is shared by the class, not held by one object, and receives the object being
    // edited by reference; that is how 11 arrives in p.
    CDiagramProperties::SetEditor([](CDiagramProperties& props) {
        props.m_nPasses = 11;
        return true;
    });
    EXPECT_TRUE(p.EditSettings());
    EXPECT_EQ(p.m_nPasses, 11);
    // Removing the editor restores the starting state, which other tests in the same process would
    // otherwise find changed.
    CDiagramProperties::SetEditor(nullptr);
    EXPECT_FALSE(p.EditSettings());
}
