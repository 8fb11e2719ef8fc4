// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new document with a recording view and scripted user services, and short ways to build
// diagrams through the editing operations.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/UserServices.h"
#include "support/AppContextGuard.h"
#include "support/DocChecker.h"

#define EXPECT_CONSISTENT(doc) EXPECT_EQ(CheckDocument(doc), "")

class RecordingServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned type, unsigned helpId) override
    {
        boxes.push_back({text, helpId});
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error& error) override
    {
        ++details;
        return IDOK;
    }
    std::vector<std::pair<std::string, unsigned>> boxes;
    int details = 0;
};

class HintRecorder : public CViewBase {
public:
    void OnUpdate(CViewBase*, long, CObject* hint) override
    {
        if (auto* h = dynamic_cast<HM_Hint*>(hint))
            hints.push_back(*h);
    }
    std::vector<HM_Hint> hints;
};

class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HM_SetUserServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddView(&view);
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        HM_SetUserServices(nullptr);
    }
    HMCStratum* Stratum(int32_t level, int32_t position, const std::string& label)
    {
        CreateStratumRequest rq;
        rq.nLevel = level;
        rq.nPosition = position;
        rq.nFlags = CSR_LABEL | CSR_COMMENT;
        rq.strLabel = label;
        rq.strComment = "c" + label;
        rq.bNotify = true;
        return doc.CreateStratum(rq);
    }
    // Undo then redo the last operation, checking both images.
    void UndoRedoRoundTrip(const std::string& before)
    {
        std::string after = DumpDocument(doc);
        ASSERT_TRUE(doc.Undo());
        EXPECT_EQ(DumpDocument(doc), before);
        EXPECT_CONSISTENT(doc);
        ASSERT_TRUE(doc.Redo());
        EXPECT_EQ(DumpDocument(doc), after);
        EXPECT_CONSISTENT(doc);
    }
    // As the views do it: a relation created, then the grid fitted to the content.
    CObject* Relate(int type, HMCStratum* a, HMCStratum* b)
    {
        CObject* result = doc.CreateRelation(type, a, b);
        if (result)
            doc.UpdateStep();
        return result;
    }
    // Every stratum, surface and equal set, in node-list order.
    std::vector<HMCStratum*> Strata() const
    {
        std::vector<HMCStratum*> out;
        for (HMCObject* n : doc.m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(n))
                out.push_back(s);
        return out;
    }
    HMCRelation* Later(HMCStratum* a, HMCStratum* b) { return static_cast<HMCRelation*>(Relate(REL_LATER, a, b)); }
    std::string ErrorText() const { return doc.m_pError ? doc.m_pError->m_strText : std::string("<none>"); }
    int32_t ErrorCode() const { return doc.m_pError ? doc.m_pError->m_nCode : -1; }

    AppContextGuard appContext;  // first: put back after the document has gone
    RecordingServices services;
    HintRecorder view;
    CHarrisMatrixDoc doc;
};

