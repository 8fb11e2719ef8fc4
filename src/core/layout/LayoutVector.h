// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout's arrays by node, dummy or segment: millions of entries in a large diagram, made
// once and read by every step. From a megabyte on they are blocks of their own on huge pages
// (platform/LargeBlocks.h), which cuts the page faults of their first use by a large factor.
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/LargeBlocks.h"

template <class T>
using LayoutVector = std::vector<T, HM_LargeBlockAllocator<T>>;

// A hash table of as many entries, whose array of buckets is then such a block too.
template <class K, class V>
using LayoutHashMap =
    std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, HM_LargeBlockAllocator<std::pair<const K, V>>>;
