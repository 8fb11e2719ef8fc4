// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged and hostile streams: each fails with its cause, frees what it built and leaves the
// document empty.
#include <gtest/gtest.h>

#include "support/FormatStreams.h"
#include "support/FormatTestUtil.h"
#include "platform/Archive.h"

using namespace fmt_test;

namespace {
// Loads into a document that already has content; returns the cause, none on success.
CArchiveException::Cause LoadCause(const std::vector<uint8_t>& bytes)
{
    CHarrisMatrixDoc doc;
    MakeEmpty(doc);
    // The old stratum gives the emptiness check in the handler something to find; without it, a
    // load that failed before touching the document would pass as well.
    AddStratum(doc, 0, 1, "old");
    try {
        doc.LoadFromMemory(bytes.data(), bytes.size());
    } catch (const CArchiveException& e) {
        // Runs for each failing load in the tests below, so a row that reports the right cause
        // still fails if nodes, relations, segments or groups remain, be it from the old content
        // or from the half-read stream.
        EXPECT_TRUE(doc.m_nodeList.IsEmpty() && doc.m_relationList.IsEmpty() && doc.m_segmentList.IsEmpty() &&
                    doc.m_groupList.IsEmpty());
        return e.m_cause;
    }
    return CArchiveException::none;
}

// One stratum with its own class record and that of its node base, written as far as the group
// reference. The caller completes the body: three zero words give a stratum without a group, while
// one row below puts a whole group record in the first of these places.
Bytes StratumA(uint16_t stratumSchema = 1, uint16_t baseSchema = 1, int32_t level = 0)
{
    Bytes b;
    b.cls(stratumSchema, "HMCStratum").cls(baseSchema, "HMCObject").i32(level).i32(1).i32(15);
    return b.str("A").str("").i32(5).i32(20).i32(20);
}
Bytes OneStratum(uint16_t stratumSchema = 1, uint16_t baseSchema = 1, int32_t level = 0)
{
    // The count 1 and the closing zero words make this a complete node list, so changing a single
    // argument leaves a single fault in the stream.
    return Bytes().u16(1).add(StratumA(stratumSchema, baseSchema, level).u16(0).u16(0).u16(0).b);
}
const Bytes kNone = Bytes().u16(0);

// Strata, a composite with two member labels, relations and a group in one document, so that the
// cuts made below fall inside each of these kinds of record.
std::vector<uint8_t> RichBytes()
{
    CHarrisMatrixDoc doc;
    MakeEmpty(doc, 30, 6);
    HMCStratum* a = AddStratum(doc, 0, 1, "a", "first");
    HMCStratum* b = AddStratum(doc, 3, 1, "b");
    HMCStratum* c = AddStratum(doc, 3, 9, "c");
    c->m_nKind = 1;
    auto* eq = new HMCComposite(1, 12);
    eq->SetLabel("e1", -1);
    eq->SetLabel("e2", -1);
    InsertNode(doc, eq);
    AddRelation(doc, a, b, 3);
    AddRelation(doc, eq, c, 14);
    AddRelation(doc, b, c, 0);
    AddGroup(doc, {a, c});
    return doc.SaveToMemory();
}
}  // namespace

TEST(Malformed, EveryTruncationIsAnEndOfFile)
{
    for (const std::vector<uint8_t>& full : {RichBytes(), LegacyStream(), Schema1Stream()}) {
        // The uncut stream has to load first, or a cut could fail for a reason unrelated to its
        // length.
        ASSERT_EQ(LoadCause(full), CArchiveException::none);
        // Starts with an empty buffer and ends one byte short of the full stream. That last cut
        // shows that the final byte is needed too: a loader that treated the tail as optional
        // would return none.
        for (std::size_t n = 0; n < full.size(); ++n) {
            std::vector<uint8_t> cut(full.begin(), full.begin() + n);
            ASSERT_EQ(LoadCause(cut), CArchiveException::endOfFile) << "cut at " << n << " of " << full.size();
        }
    }
}

TEST(Malformed, StructuralFaultsHaveTheirCause)
{
    using C = CArchiveException;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        C::Cause cause;
    };
    // A relation list with one entry whose body is four zero words. With schema 1 the null ends
    // are the fault, hence badClass.
    auto relation = [](uint16_t schema) {
        return Bytes().u16(1).cls(schema, "HMCRelation").u16(0).u16(0).u16(0).u16(0);
    };
    std::vector<uint8_t> badDocSchema = CurrentStream(kNone, kNone, kNone, kNone);
    // Two zero dwords fill bytes 0 to 7 and the new-class tag FF FF fills 8 and 9, so byte 10 is
    // the low byte of the document class's schema.
    badDocSchema[10] = 2;
    std::vector<uint8_t> docOfOtherClass = Bytes().u32(0).u32(0).cls(1, "HMCStratum").i32(30).i32(3).b;
    // CurrentStream takes the node, relation, segment and group lists, then the next group number,
    // the level count and the number of heights: 1, 3, 2 means three levels with two heights. The
    // document class has number 1, so the first stratum class gets 2 and its object 3, which is
    // why a second entry of 3 repeats that stratum. The absurd counts and lengths have nothing
    // behind them and must end as endOfFile, not as a huge allocation.
    const Case cases[] = {
        {"document class schema 2", badDocSchema, C::badSchema},
        {"another class where the document class belongs", docOfOtherClass, C::badClass},
        {"level heights fewer than levels", CurrentStream(kNone, kNone, kNone, kNone, 1, 3, 2), C::badIndex},
        {"level count without heights", CurrentStream(kNone, kNone, kNone, kNone, 1, 0x7FFFFFFF, 0), C::badIndex},
        {"stratum schema 2", CurrentStream(OneStratum(2), kNone, kNone, kNone), C::badSchema},
        {"node base schema 2", CurrentStream(OneStratum(1, 2), kNone, kNone, kNone), C::badSchema},
        {"relation schema 0", CurrentStream(kNone, relation(0), kNone, kNone), C::badClass},
        {"relation schema 2", CurrentStream(kNone, relation(2), kNone, kNone), C::badSchema},
        {"segment schema 0", CurrentStream(kNone, kNone, Bytes().u16(1).cls(0, "HMCSubRelation"), kNone), C::badClass},
        {"segment schema 3", CurrentStream(kNone, kNone, Bytes().u16(1).cls(3, "HMCSubRelation"), kNone), C::badSchema},
        {"group schema 3", CurrentStream(kNone, kNone, kNone, Bytes().u16(1).cls(3, "HMCConRelation")), C::badSchema},
        {"relation without ends", CurrentStream(kNone, relation(1), kNone, kNone), C::badClass},
        {"relation in the node list", CurrentStream(relation(1), kNone, kNone, kNone), C::badClass},
        {"null entry in the node list", CurrentStream(Bytes().u16(1).u16(0), kNone, kNone, kNone), C::badClass},
        {"bare node base in the node list",
         CurrentStream(Bytes().u16(1).cls(1, "HMCObject").i32(0).i32(1).i32(15), kNone, kNone, kNone), C::badClass},
        {"unknown class", CurrentStream(Bytes().u16(1).cls(1, "HMCPit"), kNone, kNone, kNone), C::badClass},
        {"back-reference beyond the numbers given", CurrentStream(Bytes().u16(1).u16(9), kNone, kNone, kNone),
         C::badIndex},
        {"back-reference to a class number", CurrentStream(Bytes().u16(1).u16(1), kNone, kNone, kNone), C::badIndex},
        {"same stratum twice in the node list",
         CurrentStream(Bytes().u16(2).add(StratumA().u16(0).u16(0).u16(0).b).u16(3), kNone, kNone, kNone),
         C::badIndex},
        {"group outside the group list",
         CurrentStream(Bytes().u16(1).add(StratumA().cls(2, "HMCConRelation").u16(0).str("1").u16(0).u16(0).b),
                       kNone, kNone, kNone),
         C::badIndex},
        {"node above level 0", CurrentStream(OneStratum(1, 1, -1), kNone, kNone, kNone), C::badIndex},
        {"node far below every level", CurrentStream(OneStratum(1, 1, 0x7FFFFFF0), kNone, kNone, kNone),
         C::badIndex},
        {"absurd node count", CurrentStream(Bytes().u16(0xFFFF).u32(0x7FFFFFFF), kNone, kNone, kNone),
         C::endOfFile},
        {"absurd member label count",
         CurrentStream(Bytes().u16(1).cls(1, "HMCComposite").add(StratumA().u16(0).u16(0).u16(0).b).u16(0xFFFF).u32(
                           0xFFFFFFFF),
                       kNone, kNone, kNone),
         C::endOfFile},
        {"absurd string length", CurrentStream(Bytes().u16(1).cls(1, "HMCStratum").cls(1, "HMCObject").i32(0).i32(1)
                                                   .i32(15).u8(0xFF).u16(0xFFFF).u32(0xFFFFFFF0u),
                                               kNone, kNone, kNone),
         C::endOfFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes), c.cause) << c.what;
}

// Legacy records refer to each other by identifiers stored in the file. An identifier that matches
// nothing gives badIndex; one that finds an object of the wrong kind gives badClass.
TEST(Malformed, LegacyFaultsHaveTheirCause)
{
    using C = CArchiveException;
    // The header holds 10 positions, 2 levels and a counted list of two heights. It is valid, so
    // the fault lies in the nodes or in what follows them.
    auto legacy = [](const Bytes& nodes, const Bytes& rest) {
        Bytes b;
        b.i32(10).i32(2).u16(2).i32(2).i32(2).add(nodes.b).add(rest.b);
        return b.b;
    };
    // A node starts with its kind, 1 for a stratum and 0 for a dummy, and then its identifier,
    // here 10.
    Bytes stratum10 = Bytes().i32(1).u32(10).i32(0).i32(1).i32(15).str("s").str("").u16(0).u32(0).u16(0).u16(0);
    Bytes dummy11 = Bytes().i32(0).u32(11).i32(1).i32(1).i32(15).u16(0);
    // Keeps bytes available behind the short heights list of the last row, so its badIndex is not
    // a matter of running out of input.
    Bytes noSegmentsNoGroups = Bytes().i32(0).i32(0).i32(0).i32(0).i32(0).i32(1);
    // In the relation rows the dwords 1, 10, 99 are the relation's own identifier, its later end
    // and its earlier end; 99 belongs to no node, while 11 is the dummy.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        C::Cause cause;
    } cases[] = {
        {"node kind 2", legacy(Bytes().i32(1).i32(2).u32(1), Bytes()), C::badClass},
        {"relation to an unknown identifier",
         legacy(Bytes().i32(1).add(stratum10.b), Bytes().i32(1).u32(1).u32(10).u32(99).u16(0).u16(0)), C::badIndex},
        {"relation whose earlier end is a dummy",
         legacy(Bytes().i32(2).add(stratum10.b).add(dummy11.b), Bytes().i32(1).u32(1).u32(10).u32(11).u16(0).u16(0)),
         C::badClass},
        {"unresolved segment identifier",
         legacy(Bytes().i32(1).add(Bytes().i32(0).u32(11).i32(1).i32(1).i32(15).u16(1).u32(5).b),
                Bytes().i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(1)),
         C::badIndex},
        {"group member that is a dummy",
         legacy(Bytes().i32(1).add(dummy11.b), Bytes().i32(0).i32(0).i32(1).i32(3).u16(1).u32(11)), C::badClass},
        {"huge node count", legacy(Bytes().u32(0xFFFFFFFF), Bytes()), C::endOfFile},
        {"heights count differing from the level count", Bytes().i32(10).i32(3).u16(1).i32(2).add(noSegmentsNoGroups.b).b,
         C::badIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes), c.cause) << c.what;
}
