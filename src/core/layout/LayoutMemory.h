// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory a layout will take, checked before it takes it: a diagram whose relations span
// thousands of levels needs a dummy on every level in between, and the layout would otherwise
// fill the machine's memory before it fails.
#include <cstdint>
#include <new>
#include <string>

// A layout refused for want of memory; what() gives the numbers.
class HM_LayoutTooLarge : public std::bad_alloc {
public:
    explicit HM_LayoutTooLarge(std::string text) : m_strText(std::move(text)) {}
    const char* what() const noexcept override { return m_strText.c_str(); }

private:
    std::string m_strText;
};

// Bytes the layout needs per dummy, a generous estimate: the object, its segment, the list
// entries and the layout's working copy.
constexpr uint64_t kLayoutBytesPerDummy = 600;

// Memory this process can still use: the smaller of the machine's physical memory and what
// its address-space limit leaves.
uint64_t HM_AvailableMemory();
// Throws HM_LayoutTooLarge when `dummies` dummies would take more than 3/4 of `available`.
void HM_CheckLayoutMemory(uint64_t dummies, uint64_t available = HM_AvailableMemory());
