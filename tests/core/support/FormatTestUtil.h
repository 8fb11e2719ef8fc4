// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the file format tests: documents built object by object (keeping the model's links
// in both directions) and a little-endian byte writer for hand-made streams.
#include <cstdint>
#include <string>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

namespace fmt_test {

// A document with the default grid and no content.
void MakeEmpty(CHarrisMatrixDoc& doc, int32_t positions = 50, int32_t levels = 15);

// Appends a stratum (kept in level/position order by the caller) to the node list.
HMCStratum* AddStratum(CHarrisMatrixDoc& doc, int32_t level, int32_t position, const std::string& label,
                       const std::string& comment = std::string());
// A relation from `later` down to `earlier`, routed through one dummy per level between them;
// dummies are inserted into the node list in level order.
HMCRelation* AddRelation(CHarrisMatrixDoc& doc, HMCStratum* later, HMCStratum* earlier, int32_t dummyPosition);
HMCConRelation* AddGroup(CHarrisMatrixDoc& doc, std::vector<HMCStratum*> members);
// Inserts a node into the node list keeping level-then-position order.
void InsertNode(CHarrisMatrixDoc& doc, HMCObject* node);

// Saves to bytes and loads those bytes into `out`.
std::vector<uint8_t> RoundTrip(CHarrisMatrixDoc& doc, CHarrisMatrixDoc& out);

struct Bytes {
    std::vector<uint8_t> b;
    Bytes& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Bytes& raw(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& str(const std::string& s);  // short form, n < 255
    Bytes& cls(uint16_t schema, const std::string& name) { return u16(0xFFFF).u16(schema).u16(name.size()).raw(name); }
    Bytes& add(const std::vector<uint8_t>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

}  // namespace fmt_test
