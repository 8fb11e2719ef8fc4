// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new diagram with scripted answers to message boxes, for the dialog tests.
#include <QApplication>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"

// Gives each dialog test a fresh document with a recording view attached, and answers every
// message box with OK at once so that no test waits for a user. SetUp installs the services before
// it creates the document, so messages raised from then on are recorded too. A test fills the
// document, drives a dialog, then reads the collected messages and hints.
class DialogServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        messages.push_back(text);
        return IDOK;
    }
    int ShowErrorDetails(const HM_Error& error) override
    {
        messages.push_back(error.m_strText);
        return IDOK;
    }
    std::vector<std::string> messages;
};

class HintCounter : public CViewBase {
public:
    void OnUpdate(CViewBase*, long, CObject* hint) override
    {
        // Updates with no hint or another hint type are skipped; the rest are copied, so the
        // record outlives the sender's object.
        if (auto* h = dynamic_cast<HM_Hint*>(hint))
            hints.push_back(*h);
    }
    std::vector<HM_Hint> hints;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HM_SetUserServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
        doc.AddView(&views);
    }
    void TearDown() override
    {
        doc.RemoveView(&views);
        // The services die with the fixture, so the program must not keep their address.
        HM_SetUserServices(nullptr);
    }
    HMCStratum* Stratum(int32_t level, int32_t position, const std::string& label, const std::string& comment = "",
                        bool surface = false)
    {
        CreateStratumRequest rq;
        rq.nLevel = level;
        rq.nPosition = position;
        rq.nFlags = CSR_LABEL | CSR_COMMENT | (surface ? CSR_SURFACE : 0);
        rq.strLabel = label;
        rq.strComment = comment;
        HMCStratum* s = doc.CreateStratum(rq);
        // ASSERT cannot be used in a function returning a value; on failure the caller gets null.
        EXPECT_NE(s, nullptr) << label;
        return s;
    }
    // The node of the document with this label (strata, surfaces and equal sets).
    HMCStratum* Find(const std::string& label)
    {
        // With duplicate labels the first node in list order wins.
        for (HMCObject* node : doc.m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(node); s && s->GetJoinedLabel() == label)
                return s;
        return nullptr;
    }

    DialogServices services;
    HintCounter views;
    CHarrisMatrixDoc doc;
};
