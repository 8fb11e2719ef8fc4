// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small hand-built diagram and a view on it, measured with the recording context
// (F = 139, W = 70, R = 218; two-row levels give bands of H = 436 and a box margin of 109).
//
//   level 0:  A (pos 1, w 5)      S surface (pos 10, w 5)     3=5 equal set (pos 20, w 10)
//   level 1:  G (pos 3, w 5)      dummy (pos 12)              C (pos 20, w 5); G and C form group "1"
//   level 2:                      B (pos 10, w 5)
//
// Relations: A later than G (straight, one segment), S later than B through the dummy,
// 3=5 later than A on the same level, C later than 3=5 (the earlier end lies above).
#include <gtest/gtest.h>

#include <memory>

#include "document/CHarrisMatrixDoc.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.OnNewDocument();
        A = AddStratum(0, 1, "A");
        S = AddStratum(0, 10, "S");
        S->m_nKind = 1;
        E = new HMCComposite(0, 20);
        E->SetLabel("3", -1);
        E->SetLabel("5", -1);
        Add(E);
        G = AddStratum(1, 3, "G");
        D = new HMCDummy(1, 12);
        Add(D);
        C = AddStratum(1, 20, "C");
        B = AddStratum(2, 10, "B");
        group = new HMCConRelation;
        group->m_strName = "1";
        group->m_members.AddTail(G);
        group->m_members.AddTail(C);
        G->m_pConRelation = group;
        C->m_pConRelation = group;
        group->m_listPos = doc.m_groupList.AddTail(group);
        doc.RebuildLevelIndex();

        relAG = Relate(A, G, {});
        relSB = Relate(S, B, {D});
        relEA = Relate(E, A, {});
        relCE = Relate(C, E, {});

        view = std::make_unique<CHarrisMatrixViewCore>(&doc);
        view->InitialUpdate(HM_GetApp(), screen);
    }

    HMCStratum* AddStratum(int level, int pos, const char* label)
    {
        auto* s = new HMCStratum(level, pos);
        s->SetLabel(label, 0);
        Add(s);
        return s;
    }
    // Nodes are added in level, then position order, as the node list keeps them.
    void Add(HMCObject* node) { node->m_listPos = doc.m_nodeList.AddTail(node); }

    HMCRelation* Relate(HMCStratum* later, HMCStratum* earlier, std::vector<HMCDummy*> dummies)
    {
        auto* rel = new HMCRelation(later, earlier);
        later->m_earlierRelations.push_back(rel);
        earlier->m_laterRelations.push_back(rel);
        HMCObject* prev = later;
        dummies.push_back(nullptr);
        for (HMCDummy* d : dummies) {
            HMCObject* next = d ? static_cast<HMCObject*>(d) : earlier;
            auto* seg = new HMCSubRelation(prev, next);
            seg->m_relations.push_back(rel);
            seg->m_listPos = doc.m_segmentList.AddTail(seg);
            rel->m_segments.push_back(seg);
            if (d) {
                rel->m_dummies.push_back(d);
                d->m_segments.push_back(seg);
            }
            if (auto* pd = dynamic_cast<HMCDummy*>(prev))
                pd->m_segments.push_back(seg);
            prev = next;
        }
        rel->m_listPos = doc.m_relationList.AddTail(rel);
        return rel;
    }

    // Paints into a recording surface of `w` × `h` pixels at 96 dpi.
    CRecordingDC& Paint(int w = 400, int h = 700)
    {
        dc = std::make_unique<CRecordingDC>(HM_Size{w, h});
        dc->SetMapMode(HM_MM_HIENGLISH);
        view->OnDraw(*dc);
        return *dc;
    }

    CHarrisMatrixDoc doc;
    CRecordingDC screen;
    std::unique_ptr<CRecordingDC> dc;
    std::unique_ptr<CHarrisMatrixViewCore> view;
    HMCStratum *A, *S, *G, *C, *B;
    HMCComposite* E;
    HMCDummy* D;
    HMCConRelation* group;
    HMCRelation *relAG, *relSB, *relEA, *relCE;
};
