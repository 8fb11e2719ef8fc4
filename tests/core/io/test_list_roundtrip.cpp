// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/ListTestUtil.h"

using namespace listtest;
using Lines = std::vector<std::string>;

namespace {
const char* kWhite = " \t\n\v\f\r";

std::string Trim(const std::string& s)
{
    std::size_t b = s.find_first_not_of(kWhite);
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(kWhite) - b + 1);
}

// A comment as a list file carries it: 40 characters, line feeds as blanks, read back trimmed.
std::string AsWritten(const std::string& comment)
{
    std::string c = comment.substr(0, 40);
    std::replace(c.begin(), c.end(), '\n', ' ');
    return Trim(c);
}

// How a node appears in the comparison: for the exported document the names the export gave it
// (left in its scratch values), for the imported one its labels; equal sets by their sorted
// members.
using NameOf = std::string (*)(const HMCStratum*);

std::string ExportedName(const HMCStratum* s)
{
    auto* set = dynamic_cast<const HMCComposite*>(s);
    if (!set)
        return s->GetExportLabel(12, -1);
    Lines members;
    for (std::size_t i = 0; i < set->m_memberLabels.size(); ++i)
        members.push_back(set->GetExportLabel(12, static_cast<int>(i)));
    std::sort(members.begin(), members.end());
    std::string out;
    for (const std::string& m : members)
        out += (out.empty() ? "" : "=") + m;
    return out;
}

std::string ImportedName(const HMCStratum* s)
{
    auto* set = dynamic_cast<const HMCComposite*>(s);
    if (!set)
        return s->GetJoinedLabel();
    Lines members = set->m_memberLabels;
    std::sort(members.begin(), members.end());
    std::string out;
    for (const std::string& m : members)
        out += (out.empty() ? "" : "=") + m;
    return out;
}

struct Picture {
    Lines strata;     // name | comment as written
    Lines relations;  // later > earlier
    Lines groups;     // members joined with ~
    bool operator==(const Picture&) const = default;
};

Picture Describe(const CHarrisMatrixDoc& doc, NameOf name, bool exported)
{
    Picture p;
    for (HMCStratum* s : Strata(doc)) {
        auto* set = dynamic_cast<HMCComposite*>(s);
        // Every member line of an equal set carries the comment of its first member.
        std::string comment = set ? set->m_memberComments.at(0) : s->GetComment(0);
        p.strata.push_back(name(s) + "|" + (exported ? AsWritten(comment) : comment));
    }
    for (HMCRelation* r : doc.m_relationList)
        p.relations.push_back(name(r->m_pLater) + ">" + name(r->m_pEarlier));
    for (HMCConRelation* g : doc.m_groupList) {
        Lines members;
        for (HMCStratum* s : g->m_members)
            members.push_back(name(s));
        std::sort(members.begin(), members.end());
        std::string text;
        for (const std::string& m : members)
            text += (text.empty() ? "" : "~") + m;
        p.groups.push_back(text);
    }
    std::sort(p.strata.begin(), p.strata.end());
    std::sort(p.relations.begin(), p.relations.end());
    std::sort(p.groups.begin(), p.groups.end());
    return p;
}

HMCStratum* Make(CHarrisMatrixDoc& doc, int level, const std::string& label, const std::string& comment,
                 bool surface = false)
{
    CreateStratumRequest r;
    r.nLevel = level;
    r.nPosition = 2;
    r.nFlags = CSR_LABEL | CSR_COMMENT | (surface ? CSR_SURFACE : 0);
    r.strLabel = label;
    r.strComment = comment;
    r.bNotify = false;
    HMCStratum* s = doc.CreateStratum(r);
    EXPECT_NE(s, nullptr) << label;
    return s;
}
}  // namespace

// A diagram written as a list file and read again has the same strata, relations, contemporary
// groups and equal sets, under the names the export gave them.
TEST(ListRoundTrip, ExportThenImport)
{
    RecordingServices ui;
    CHarrisMatrixDoc source;
    source.OnNewDocument();
    source.SetTitle("Site 12");
    HMCStratum* top = Make(source, 0, "topsoil", "modern\r\nploughed");
    HMCStratum* a = Make(source, 1, "7", "first seven");
    HMCStratum* b = Make(source, 2, "7", "second seven");
    HMCStratum* longer = Make(source, 3, "a very long label", std::string(60, 'x'));
    HMCStratum* surface = Make(source, 4, "pit 4", "cut", true);
    HMCStratum* wall = Make(source, 5, "wall", "");
    HMCStratum* floor = Make(source, 6, "floor", "beaten earth");
    // Equal lists carry plain labels, so members of an equal set keep to labels the export leaves
    // unchanged (no blank, unique, at most 12 characters).
    HMCStratum* floor2 = Make(source, 6, "floor2", "same floor");
    HMCStratum* ditch = Make(source, 7, "ditch", "line one\nline two");
    ASSERT_TRUE(source.CreateRelation(REL_LATER, top, a));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, a, b));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, a, longer));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, b, surface));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, longer, wall));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, surface, floor));
    ASSERT_TRUE(source.CreateRelation(REL_CONTEMPORARY, b, longer));
    ASSERT_TRUE(source.CreateRelation(REL_LATER, wall, ditch));
    ASSERT_TRUE(source.CreateRelation(REL_EQUAL, floor, floor2));

    std::ostringstream out;
    source.WriteListFile(out);
    Picture expected = Describe(source, ExportedName, true);

    CHarrisMatrixDoc copy;
    ReadText(copy, out.str());
    EXPECT_EQ(copy.m_pError, nullptr) << (copy.m_pError && copy.m_pError->m_pLines ? copy.m_pError->m_pLines->at(0) : "");
    EXPECT_EQ(copy.GetTitle(), "Site 12");
    Picture got = Describe(copy, ImportedName, false);
    EXPECT_EQ(got.strata, expected.strata);
    EXPECT_EQ(got.relations, expected.relations);
    EXPECT_EQ(got.groups, expected.groups);
    // The names show the export's rules: duplicates numbered, long labels cut, blanks replaced.
    EXPECT_NE(ByLabel(copy, "7_1"), nullptr);
    EXPECT_NE(ByLabel(copy, "a_very_long_"), nullptr);
    EXPECT_NE(ByLabel(copy, "pit_4"), nullptr);
}
