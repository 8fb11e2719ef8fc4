// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-made .hm streams for the layouts and schemas the program reads but no longer writes.
#include <cstdint>
#include <vector>

#include "FormatTestUtil.h"

namespace fmt_test {
// Current layout with 3 levels around the given list parts; class number 1 is the document.
std::vector<uint8_t> CurrentStream(const Bytes& nodes, const Bytes& relations, const Bytes& segments,
                                   const Bytes& groups, int32_t nextGroup = 1, int32_t levels = 3,
                                   uint32_t heightCount = 3);
// Legacy: strata 10a (level 0) and 11 (level 3), dummies on levels 1 and 2, one relation routed
// through them, group 7 of both strata.
std::vector<uint8_t> LegacyStream();
// Current layout with a schema-1 segment and two schema-1 groups, stored counter 1.
std::vector<uint8_t> Schema1Stream();
// Current layout with schema-0 stratum, dummy and equal set bodies.
std::vector<uint8_t> Schema0BodiesStream();
}  // namespace fmt_test
