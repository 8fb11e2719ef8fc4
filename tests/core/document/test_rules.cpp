// SPDX-License-Identifier: GPL-3.0-or-later
// Relation rules: pre-checks, cycles with their chain report, equal-set merge conflicts and the
// same-level rule. A refused relation leaves the document as it was, with one pending error.
#include "document/HM_ErrorDetails.h"
#include "support/EditFixture.h"

namespace {
// Tries relations that CreateRelation must refuse and checks that the dump, the saved bytes and
// the undo list stay as they were. The table of cases names strata by letter, and ByName looks up
// the pointer when a case runs, since the strata are made anew for each one. A refusal leaves its
// error pending in the document, where Chain turns a cycle into a short text to compare. The later
// tests cover strata on one level, the reporting of a pending error and the wording of a cycle.
class RuleTest : public EditTest {
protected:
    // Strata A, B, C on levels 0, 2, 4 and D on level 6.
    void SetUp() override
    {
        EditTest::SetUp();
        a = Stratum(0, 1, "A");
        b = Stratum(2, 1, "B");
        c = Stratum(4, 1, "C");
        d = Stratum(6, 1, "D");
    }
    HMCStratum* ByName(char n) { return n == 'A' ? a : n == 'B' ? b : n == 'C' ? c : d; }
    // The cycle report as the error details would list it.
    std::string Chain() const
    {
        std::string out;
        if (!doc.m_pError || !doc.m_pError->m_pStrata)
            return "<no chain>";
        for (const std::string& label : doc.m_pError->m_strataLabels)
            out += (out.empty() ? "" : ",") + label;
        // The labels go once round the loop, so the first comes again at the end, and each letter
        // links two neighbouring labels. C,A,B,C llc reads: C later than A, A later than B, B
        // contemporary with C.
        out += ' ';
        for (char l : *doc.m_pError->m_pLetters)
            out += l;
        return out;
    }
    HMCStratum *a, *b, *c, *d;
};

struct Step {
    int type;
    char x, y;
};
// The setup relations must all succeed; type, x and y then give the relation to be refused. A null
// chain is not compared.
struct RefusalCase {
    const char* name;
    std::vector<Step> setup;
    int type;
    char x, y;
    int32_t code;
    const char* text;
    const char* chain;  // for cycles
};
}  // namespace

TEST_F(RuleTest, RefusedRelationsLeaveTheDocumentUnchangedWithTheirError)
{
    // In the case "contemporary again", A with B and C with A already put all three in one group,
    // so B with C counts as existing. In the last case the new set takes over the relations of its
    // members: D is later than A=C, A=C than B, and B than D.
    const RefusalCase cases[] = {
        {"duplicate", {{REL_LATER, 'A', 'B'}}, REL_LATER, 'A', 'B', HM_ERR_RELATION_EXISTS,
         "The strata relation 'A is later than B' exists", nullptr},
        {"duplicate as earlier", {{REL_LATER, 'B', 'A'}}, REL_EARLIER, 'A', 'B', HM_ERR_RELATION_EXISTS,
         "The strata relation 'A is earlier than B' exists", nullptr},
        {"opposite", {{REL_LATER, 'A', 'B'}}, REL_LATER, 'B', 'A', HM_ERR_OPPOSITE_EXISTS,
         "The strata relation 'A is later than B' exists\r\nThe strata relation 'B is later than A' cannot be created",
         nullptr},
        {"opposite as earlier", {{REL_LATER, 'A', 'B'}}, REL_EARLIER, 'A', 'B', HM_ERR_OPPOSITE_EXISTS,
         "The strata relation 'B is earlier than A' exists\r\nThe strata relation 'A is earlier than B' cannot be "
         "created",
         nullptr},
        {"contemporary again", {{REL_CONTEMPORARY, 'A', 'B'}, {REL_CONTEMPORARY, 'C', 'A'}}, REL_CONTEMPORARY, 'B',
         'C', HM_ERR_CONTEMPORARY_EXISTS, "The contemporary relation between strata exists", nullptr},
        {"three-chain cycle", {{REL_LATER, 'A', 'B'}, {REL_LATER, 'B', 'C'}}, REL_LATER, 'C', 'A', HM_ERR_CYCLE,
         "The following relations form a cycle", "C,A,B,C lll"},
        {"related then contemporary", {{REL_LATER, 'A', 'B'}}, REL_CONTEMPORARY, 'A', 'B', HM_ERR_CYCLE,
         "The following relations form a cycle", "A,A,B,A ?lc"},
        {"cycle through a group", {{REL_LATER, 'A', 'B'}, {REL_CONTEMPORARY, 'B', 'C'}}, REL_LATER, 'C', 'A',
         HM_ERR_CYCLE, "The following relations form a cycle", "C,A,B,C llc"},
        {"equal: a later one of Q is earlier than P", {{REL_LATER, 'A', 'B'}, {REL_LATER, 'B', 'C'}}, REL_EQUAL, 'A',
         'C', HM_ERR_CYCLE, "The following relations form a cycle", "A,B,C,A lle"},
        {"equal: an earlier one of Q is later than P", {{REL_LATER, 'B', 'A'}, {REL_LATER, 'C', 'B'}}, REL_EQUAL, 'A',
         'C', HM_ERR_CYCLE, "The following relations form a cycle", "A,C,B,A ell"},
        {"equal: an earlier one of Q is contemporary with P", {{REL_CONTEMPORARY, 'A', 'D'}, {REL_LATER, 'C', 'D'}},
         REL_EQUAL, 'A', 'C', HM_ERR_CYCLE, "The following relations form a cycle", "A,C,D,A elc"},
        // The chain runs through the new equal set, which the rollback deletes again.
        {"equal: a longer cycle found by a new relation", {{REL_LATER, 'A', 'B'}, {REL_LATER, 'B', 'D'}, {REL_LATER, 'D', 'C'}},
         REL_EQUAL, 'A', 'C', HM_ERR_CYCLE, "The following relations form a cycle", "D,A=C,B,D lll"},
    };
    for (const RefusalCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The strata of the previous case go with the contents, so SetUp is called again by hand
        // to point a to d at new ones.
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnNewDocument());
        SetUp();
        for (const Step& s : k.setup)
            ASSERT_TRUE(Relate(s.type, ByName(s.x), ByName(s.y)));
        doc.SetError(nullptr);
        std::vector<uint8_t> bytes = SaveBytes(doc);
        std::string before = DumpDocument(doc);
        std::size_t entries = doc.m_undoList.GetCount();
        int32_t group = doc.m_nNextGroupNumber;

        EXPECT_EQ(doc.CreateRelation(k.type, ByName(k.x), ByName(k.y)), nullptr);
        EXPECT_EQ(ErrorCode(), k.code);
        EXPECT_EQ(ErrorText(), k.text);
        if (k.chain) {
            EXPECT_EQ(Chain(), k.chain);
        }
        // Whoever reads the chain later must find strata of the diagram, not deleted ones.
        if (doc.m_pError && doc.m_pError->m_pStrata) {
            // Compares addresses only, so a pointer to a deleted stratum fails the check without
            // being read. The label A=C can still be listed after its set is gone, as the error
            // keeps labels as text.
            std::vector<HMCStratum*> present = Strata();
            for (HMCStratum* s : *doc.m_pError->m_pStrata)
                EXPECT_NE(std::find(present.begin(), present.end(), s), present.end());
        }
        // Group numbers are never given back, so a refused new group may use one up.
        int32_t used = doc.m_nNextGroupNumber;
        // The old number is put back just for the two comparisons, which would otherwise differ
        // wherever it is written out.
        doc.m_nNextGroupNumber = group;
        EXPECT_EQ(DumpDocument(doc), before);
        EXPECT_EQ(SaveBytes(doc), bytes);
        doc.m_nNextGroupNumber = used;
        EXPECT_EQ(doc.m_undoList.GetCount(), entries);
        EXPECT_CONSISTENT(doc);
    }
}

TEST_F(RuleTest, SameLevelStrataMustBeNeighboursExceptDuringImport)
{
    HMCStratum* left = Stratum(8, 1, "L");
    HMCStratum* middle = Stratum(8, 10, "M");
    HMCStratum* right = Stratum(8, 20, "R");
    std::string before = DumpDocument(doc);
    // M at position 10 stands between L at 1 and R at 20, so L and R are not neighbours.
    EXPECT_EQ(doc.CreateRelation(REL_LATER, left, right), nullptr);
    EXPECT_EQ(ErrorCode(), HM_ERR_PLACEMENT);
    EXPECT_EQ(ErrorText(),
              "Cannot insert the relation in diagram.\nThe strata 'L' and  'R' are placed in same level and are not "
              "neighbours.\nPlace one of them at other level or make them neighbours and then try create the relation "
              "again.");
    EXPECT_EQ(DumpDocument(doc), before);

    // Neighbours: one segment, no dummy, from the later to the earlier stratum.
    auto* r = static_cast<HMCRelation*>(Relate(REL_EARLIER, middle, left));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m_pLater, left);
    EXPECT_TRUE(r->m_dummies.empty());
    ASSERT_EQ(r->m_segments.size(), 1u);
    EXPECT_EQ(r->m_segments[0]->m_pFrom, left);
    EXPECT_EQ(r->m_segments[0]->m_pTo, middle);

    // Importing: routed through a dummy one level below the earlier stratum.
    HMCRelation* imported = nullptr;
    {
        HM_Restore<bool> importing(HM_GetApp().m_bImporting, true);
        imported = static_cast<HMCRelation*>(Relate(REL_LATER, left, right));
    }
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->m_dummies.size(), 1u);
    // Level 8 + 1 = 9, in the column of R, so the relation bends round M in two segments that meet
    // at the dummy.
    EXPECT_EQ(imported->m_dummies[0]->m_nLevel, 9);
    EXPECT_EQ(imported->m_dummies[0]->m_nPosition, right->m_nPosition);
    EXPECT_EQ(imported->m_segments.size(), 2u);
    EXPECT_CONSISTENT(doc);
    // Two undos for the two relations made; the refused one recorded no step.
    ASSERT_TRUE(doc.Undo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(DumpDocument(doc), before);
}

TEST_F(RuleTest, ErrorsAreReportedOnceWithTheirMessageIdAsHelpContext)
{
    ASSERT_TRUE(Later(a, b));
    EXPECT_EQ(doc.CreateRelation(REL_LATER, a, b), nullptr);
    auto [error, fetched] = doc.FetchError();
    ASSERT_TRUE(error);
    EXPECT_FALSE(fetched);
    // The second value tells whether the error was fetched before. Fetching does not clear it:
    // ReportError still shows it, then drops it, and returns 0 when called again.
    EXPECT_TRUE(doc.FetchError().second);
    EXPECT_EQ(doc.ReportError(true), IDOK);
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0].first, "The strata relation 'A is later than B' exists");
    EXPECT_EQ(services.boxes[0].second, 40000u);
    EXPECT_EQ(doc.m_pError, nullptr);
    EXPECT_EQ(doc.ReportError(true), 0);

    ASSERT_TRUE(Later(b, c));
    // A is later than B and B than C, so this relation closes a loop.
    EXPECT_EQ(doc.CreateRelation(REL_LATER, c, a), nullptr);
    doc.ReportError(true);
    EXPECT_EQ(services.details, 1);  // cycles go to the details dialog
    EXPECT_EQ(services.boxes.size(), 1u);
}

TEST_F(RuleTest, CycleReportCallsASurfaceASurface)
{
    b->m_nKind = 1;
    ASSERT_TRUE(Relate(REL_LATER, a, b));
    ASSERT_TRUE(Relate(REL_CONTEMPORARY, b, c));
    ASSERT_EQ(doc.CreateRelation(REL_LATER, c, a), nullptr);
    ASSERT_EQ(ErrorCode(), HM_ERR_CYCLE);
    // Each line joins two neighbours of the chain C,A,B,C, and the kind of each stratum picks its
    // word, so B, with kind 1, is the one called a surface.
    EXPECT_EQ(HM_DescribeErrorDetails(*doc.m_pError).lines,
              (std::vector<std::string>{"Stratum 'C' is later than stratum 'A'", "Stratum 'A' is later than surface 'B'",
                                        "Surface 'B' is contemporary with stratum 'C'"}));
}
