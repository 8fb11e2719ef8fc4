#pragma once
// The layout's arrays by node, dummy or segment: millions of entries in a large diagram, made
// once and read by every step. From a megabyte on they are blocks of their own on huge pages
// (platform/LargeBlocks.h), which cuts the page faults of their first use by a large factor.
#include <vector>

#include "platform/LargeBlocks.h"

template <class T>
using LayoutVector = std::vector<T, HM_LargeBlockAllocator<T>>;
