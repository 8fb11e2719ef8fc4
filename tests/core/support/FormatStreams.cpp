// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatStreams.h"

#include "platform/Archive.h"

namespace fmt_test {

std::vector<uint8_t> CurrentStream(const Bytes& nodes, const Bytes& relations, const Bytes& segments,
                                   const Bytes& groups, int32_t nextGroup, int32_t levels, uint32_t heightCount)
{
    Bytes b;
    b.u32(0).u32(0).cls(1, "CHarrisMatrixDoc").i32(30).i32(levels);
    b.u16(static_cast<uint16_t>(heightCount));
    for (uint32_t i = 0; i < heightCount; ++i)
        b.i32(2);
    b.u16(0);  // tracks not stored
    b.add(nodes.b).add(relations.b).add(segments.b).add(groups.b).i32(nextGroup);
    CPrintPageInfo page;
    CDiagramProperties props;
    std::vector<uint8_t> tail;
    CArchive ar(tail);
    page.Serialize(ar);
    props.Serialize(ar);
    return b.add(tail).b;
}

std::vector<uint8_t> LegacyStream()
{
    Bytes b;
    b.i32(40).i32(6).u16(6).i32(2).i32(3).i32(2).i32(2).i32(2).i32(2);
    b.i32(4);
    // kind, id, schema-0 body
    b.i32(1).u32(10).i32(0).i32(1).i32(15).str("10a").str("first").u16(1).u32(2).u16(1).u32(3).u16(0);
    b.i32(0).u32(12).i32(1).i32(3).i32(15).u16(2).u32(100).u32(101);
    b.i32(0).u32(13).i32(2).i32(3).i32(15).u16(2).u32(101).u32(102);
    b.i32(1).u32(11).i32(3).i32(1).i32(15).str("11").str("").u16(0).u32(0).u16(0).u16(0);
    b.i32(1).u32(50).u32(10).u32(11).u16(3).u32(100).u32(101).u32(102).u16(2).u32(12).u32(13);
    b.i32(3);
    b.u32(100).u32(10).u32(12).u16(1).u32(50);
    b.u32(101).u32(12).u32(13).u16(1).u32(50);
    b.u32(102).u32(13).u32(11).u16(1).u32(50);
    b.i32(1).i32(7).u16(2).u32(10).u32(11);
    b.i32(0).i32(0).i32(0).i32(8);
    return b.b;
}

std::vector<uint8_t> Schema1Stream()
{
    // #2 stratum class, #3 A, #4 node base class, #5 group class, #6 group, #7 B,
    // #8 relation class, #9 relation, #10 segment class, #11 segment, #12 second group.
    Bytes nodes;
    nodes.u16(2).cls(1, "HMCStratum").cls(1, "HMCObject").i32(0).i32(1).i32(15).str("A").str("").i32(5).i32(20).i32(20);
    nodes.cls(1, "HMCConRelation").u16(2).u16(3);
    nodes.u16(0x8002).u16(0x8004).i32(1).i32(1).i32(15).str("B").str("").i32(5).i32(20).i32(20).u16(6);
    nodes.u16(1).cls(1, "HMCRelation").u16(3).u16(7).u16(0).u16(1);
    nodes.cls(1, "HMCSubRelation").u16(3).u16(7).u16(1).u16(9);  // no track in schema 1
    nodes.u16(0);               // B: earlier relations
    nodes.u16(0).u16(1).u16(9);  // A: later, earlier relations
    nodes.u16(7);
    Bytes groups;
    groups.u16(2).u16(6).u16(0x8005).u16(0);
    std::vector<uint8_t> out = CurrentStream(nodes, Bytes().u16(1).u16(9), Bytes().u16(1).u16(11), groups, 1);
    // Stored track counts 4, 4, 4 where the helper wrote none.
    Bytes tracks;
    tracks.u16(3).u32(4).u32(4).u32(4);
    std::size_t at = 8 + 6 + 16 + 8 + 2 + 12;
    out.erase(out.begin() + at, out.begin() + at + 2);
    out.insert(out.begin() + at, tracks.b.begin(), tracks.b.end());
    return out;
}

std::vector<uint8_t> Schema0BodiesStream()
{
    // #2 stratum class (schema 0), #3 A, #4 dummy class (schema 0), #5 dummy, #6 equal set class
    // (schema 0), #7 equal set, #8 relation class, #9 relation, #10 segment class, #11, #12
    // segments, #13 group class, #14 group.
    Bytes nodes;
    nodes.u16(3).cls(0, "HMCStratum").i32(0).i32(1).i32(15).str("A").str("x").u16(7).u32(9).u16(1).u32(5).u16(0);
    nodes.cls(0, "HMCDummy").i32(1).i32(3).i32(15).u16(2).u32(77).u32(78);
    nodes.cls(0, "HMCComposite").i32(2).i32(1).i32(15).str("").str("").u16(0).u32(0).u16(0).u16(0);
    nodes.u16(2).str("B1").str("B2").u16(2).str("").str("x");
    Bytes rels;
    rels.u16(1).cls(1, "HMCRelation").u16(3).u16(7).u16(1).u16(5).u16(2);
    rels.cls(2, "HMCSubRelation").u16(3).u16(5).u16(1).u16(9).i32(0);
    rels.u16(0x800A).u16(5).u16(7).u16(1).u16(9).i32(0);
    Bytes groups;
    groups.u16(1).cls(2, "HMCConRelation").u16(2).u16(3).u16(7).str("5");
    return CurrentStream(nodes, rels, Bytes().u16(2).u16(11).u16(12), groups, 6);
}

}  // namespace fmt_test
