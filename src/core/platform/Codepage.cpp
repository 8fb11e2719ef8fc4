// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Codepage.h"

#include <algorithm>

namespace {
// Code points of bytes 0x80 … 0x9F; 0 marks the five undefined bytes, kept as C1 controls.
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes without an entry in kHigh keep their value: 0x41 gives U+0041 and the undefined 0x81 gives
// U+0081, while 0x80 gives U+20AC.
char32_t ToUnicode(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80])
        return kHigh[c - 0x80];
    return c;
}

char FromUnicode(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u < 0x100))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    // Reached after the table search; lets the undefined bytes survive a round trip through
    // ToUnicode.
    if (u >= 0x80 && u < 0xA0)
        return static_cast<char>(u);
    return '?';
}

// Six bits go into each continuation byte: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}
}  // namespace

std::string Cp1252FromUtf16(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t u = text[i];
        // A surrogate pair yields a single '?'. A lone surrogate falls through to FromUnicode and
        // becomes '?' as well.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            ++i;
            out += '?';  // outside the basic plane, never in the code page
            continue;
        }
        out += FromUnicode(u);
    }
    return out;
}

// One unit per byte, since every code point in kHigh fits in 16 bits; the length does not change.
std::u16string Utf16FromCp1252(const std::string& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out += static_cast<char16_t>(ToUnicode(c));
    return out;
}

std::string Utf8FromCp1252(const std::string& text)
{
    std::string out;
    // Only a lower bound: bytes from 0x80 up grow to two or three.
    out.reserve(text.size());
    for (unsigned char c : text)
        AppendUtf8(out, ToUnicode(c));
    return out;
}

std::string Cp1252FromUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t u;
        int extra;
        if (c < 0x80) {
            u = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            // The lead byte's high bits give the number of continuation bytes, its low bits the
            // start of the code point.
            u = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            extra = 3;
        } else {
            // A continuation byte without a lead, or a byte from 0xF8 up.
            out += '?';
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // For E2 82 AC, u goes from 2 to 0x82 to 0x20AC, which FromUnicode turns into byte
            // 0x80.
            u = (u << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is given up, so the character that broke the sequence is still
            // read: C3 41 gives "?A".
            out += '?';
            ++i;
            continue;
        }
        out += FromUnicode(u);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {
// Lower case within the code page, byte for byte. The multiplication sign is left out because
// adding 32 would turn it into the division sign 0xF7.
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // À … Þ without the multiplication sign
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x8A:  // Š
    case 0x8C:  // Œ
    case 0x8E:  // Ž
        return static_cast<unsigned char>(c + 16);
    case 0x9F:  // Ÿ
        return 0xFF;
    default:
        return c;
    }
}
}  // namespace

bool Cp1252ContainsNoCase(const std::string& text, const std::string& part)
{
    // An empty part matches nothing here, whereas std::search would find it at the start of the
    // text.
    if (part.empty() || part.size() > text.size())
        return false;
    auto same = [](char a, char b) {
        return FoldCase(static_cast<unsigned char>(a)) == FoldCase(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

bool Cp1252EqualNoCase(const std::string& a, const std::string& b)
{
    // Folding never changes the length, so texts of different sizes cannot be equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Orders labels with digit runs taken as numbers and letters regardless of case, so "A9" comes
// before "A10". Runs are compared as text and never converted, so their length has no limit.
bool Cp1252NaturalLess(const std::string& a, const std::string& b)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // The values of the two runs: leading zeros skipped, then the longer run is larger,
            // and runs of one length compare digit by digit.
            std::size_t ei = i, ej = j;
            while (ei < a.size() && digit(a[ei]))
                ++ei;
            while (ej < b.size() && digit(b[ej]))
                ++ej;
            std::size_t zi = i, zj = j;
            // Stops at the last digit, so that "000" still counts as the one-digit number 0.
            while (zi + 1 < ei && a[zi] == '0')
                ++zi;
            while (zj + 1 < ej && b[zj] == '0')
                ++zj;
            // "007" against "12" leaves lengths 1 and 2, so 7 is the smaller.
            if (ei - zi != ej - zj)
                return ei - zi < ej - zj;
            if (int c = a.compare(zi, ei - zi, b, zj, ej - zj); c != 0)
                return c < 0;
            // Equal values may differ in length ("07" and "7"), so each index moves to the end of
            // its own run.
            i = ei;
            j = ej;
            continue;
        }
        const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldCase(static_cast<unsigned char>(b[j]));
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // The text that ends first is the smaller: "12" comes before "12a".
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Texts that differ only in case or leading zeros are ordered by their bytes, so "07" comes
    // before "7" and only identical texts are equivalent in a sort.
    return a < b;
}
