// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle guard used by the list import may only spare the cycle search, never change what it
// finds: seeded sequences of creations run on two documents, one with the guard attached, and
// every result, every refusal text and every cycle report must be the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_CycleGuard.h"
#include "platform/UserServices.h"
#include "support/DocChecker.h"

namespace {
class QuietServices : public IUserServices {
public:
    int MessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
};

std::vector<HMCStratum*> Strata(CHarrisMatrixDoc& doc)
{
    std::vector<HMCStratum*> out;
    for (HMCObject* n : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(n))
            out.push_back(s);
    return out;
}

// What a creation left behind: its result kind and, on refusal, the error with its cycle chain.
std::string Outcome(CHarrisMatrixDoc& doc, CObject* made)
{
    if (made)
        return dynamic_cast<HMCComposite*>(made) ? "equal set" : dynamic_cast<HMCConRelation*>(made) ? "group" : "relation";
    if (!doc.m_pError)
        return "refused silently";
    std::string text = doc.m_pError->m_strText;
    // A chain may name an equal set that the rollback has deleted again: only strata still in
    // the diagram are read.
    std::vector<HMCStratum*> present = Strata(doc);
    if (doc.m_pError->m_pStrata)
        for (HMCStratum* s : *doc.m_pError->m_pStrata)
            text += " " + (std::find(present.begin(), present.end(), s) != present.end() ? s->GetJoinedLabel() : "<gone>");
    if (doc.m_pError->m_pLetters)
        text += " " + std::string(doc.m_pError->m_pLetters->begin(), doc.m_pError->m_pLetters->end());
    return text;
}

struct ImportLikeDoc {
    explicit ImportLikeDoc(int strata)
    {
        doc.OnNewDocument();
        doc.m_bRecordUndo = 0;
        doc.m_bAutoRoute = 0;
        for (int i = 0; i < strata; ++i) {
            CreateStratumRequest rq;
            rq.nLevel = 1;
            rq.nPosition = 2 + 8 * i;
            rq.nFlags = CSR_LABEL;
            rq.strLabel = "s" + std::to_string(i);
            doc.CreateStratum(rq);
        }
    }
    std::string Create(int type, std::size_t a, std::size_t b)
    {
        std::vector<HMCStratum*> strata = Strata(doc);
        doc.SetError(nullptr);
        doc.m_bDeferCommands = 1;
        CObject* made = doc.CreateRelation(type, strata[a % strata.size()], strata[b % strata.size()]);
        std::string outcome = Outcome(doc, made);
        doc.ExecuteDeferredCommands();
        doc.m_bDeferCommands = 0;
        return outcome;
    }
    CHarrisMatrixDoc doc;
};
}  // namespace

TEST(CycleGuard, SameResultsAsTheFullSearch)
{
    QuietServices services;
    HM_SetUserServices(&services);
    HM_Restore<bool> importing(HM_GetApp().m_bImporting, true);
    for (unsigned seed = 1; seed <= 48; ++seed) {
        std::mt19937 rng(seed);
        // Few strata and many creations: cycles, conflicts and merges of groups and equal sets
        // come up often; relations are created in every direction. The last seeds take more
        // strata, where reorderings meet strata that share a rank without being related.
        const bool wide = seed > 40;
        int count = wide ? 80 : 6 + static_cast<int>(seed % 4) * 4;
        ImportLikeDoc plain(count), guarded(count);
        HM_CycleGuard guard(guarded.doc);
        guarded.doc.m_pCycleGuard = &guard;
        int refused = 0;
        for (int step = 0; step < (wide ? 800 : 160); ++step) {
            int roll = static_cast<int>(rng() % 10);
            int type = roll < 6 ? REL_LATER : roll < 8 ? REL_CONTEMPORARY : REL_EQUAL;
            std::size_t n = Strata(plain.doc).size();
            std::size_t a = rng() % n, b = rng() % n;
            if (a == b)
                continue;
            std::string expected = plain.Create(type, a, b);
            ASSERT_EQ(guarded.Create(type, a, b), expected) << "seed " << seed << " step " << step;
            refused += expected != "relation" && expected != "group" && expected != "equal set";
        }
        guarded.doc.m_pCycleGuard = nullptr;
        EXPECT_GT(refused, 0) << "seed " << seed << " never met a refusal";
        EXPECT_EQ(DumpDocument(guarded.doc), DumpDocument(plain.doc)) << "seed " << seed;
        EXPECT_EQ(CheckDocument(guarded.doc), "");
    }
    HM_SetUserServices(nullptr);
}

TEST(CycleGuard, StaysOutOfTheWayOfADiagramThatHoldsACycle)
{
    // A cycle already present (as a damaged file may bring) must still be reported as the full
    // search reports it.
    QuietServices services;
    HM_SetUserServices(&services);
    HM_Restore<bool> importing(HM_GetApp().m_bImporting, true);
    ImportLikeDoc plain(4), guarded(4);
    for (ImportLikeDoc* d : {&plain, &guarded}) {
        std::vector<HMCStratum*> s = Strata(d->doc);
        d->Create(REL_LATER, 0, 1);
        d->Create(REL_LATER, 1, 2);
        // Close the cycle behind the search's back, as a loaded file could.
        auto* back = new HMCRelation(s[2], s[0]);
        s[2]->m_earlierRelations.push_back(back);
        s[0]->m_laterRelations.push_back(back);
        back->m_listPos = d->doc.m_relationList.AddTail(back);
    }
    HM_CycleGuard guard(guarded.doc);
    guarded.doc.m_pCycleGuard = &guard;
    std::string expected = plain.Create(REL_LATER, 3, 0);
    EXPECT_NE(expected.find("form a cycle"), std::string::npos);
    EXPECT_EQ(guarded.Create(REL_LATER, 3, 0), expected);
    guarded.doc.m_pCycleGuard = nullptr;
    HM_SetUserServices(nullptr);
}
