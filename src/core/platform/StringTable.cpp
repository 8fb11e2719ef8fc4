// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StringTable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {
// One row of the table; the map built from these rows keeps the text pointer and does not copy the
// characters.
struct Entry {
    unsigned id;
    const char* text;
};

// Each subsystem keeps its texts in its own file; all of them form one table.
const Entry kStrings[] = {
#include "strings/strings_model.inc"
#include "strings/strings_document.inc"
#include "strings/strings_layout.inc"
#include "strings/strings_settings.inc"
#include "strings/strings_io.inc"
#include "strings/strings_export.inc"
#include "strings/strings_printing.inc"
#include "strings/strings_view.inc"
#include "strings/strings_app.inc"
};

// The map is built on the first call and shared from then on; the language makes this first
// initialisation safe between threads.
const std::unordered_map<unsigned, const char*>& Table()
{
    static const std::unordered_map<unsigned, const char*> table = [] {
        std::unordered_map<unsigned, const char*> t;
        for (const Entry& e : kStrings)
            t.emplace(e.id, e.text);  // the first definition of an id wins
        return t;
    }();
    return table;
}
}  // namespace

std::string HM_LoadString(unsigned id)
{
    auto& t = Table();
    auto it = t.find(id);
    // An empty result can also be an existing empty text; HM_HasString tells the two apart.
    return it == t.end() ? std::string() : std::string(it->second);
}

bool HM_HasString(unsigned id) { return Table().count(id) != 0; }

std::string HM_FormatMessage(const std::string& pattern, std::initializer_list<std::string> args)
{
    std::vector<const std::string*> a;
    for (const std::string& s : args)
        a.push_back(&s);
    std::string out;
    out.reserve(pattern.size() + 32);
    // One pass, so inserted text is not searched for placeholders. With the argument "x", "%1 of
    // %2" gives "x of ", as a placeholder without an argument vanishes, and "%10" gives "x0".
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            std::size_t k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < a.size())
                out += *a[k];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string HM_FormatMessage(unsigned id, std::initializer_list<std::string> args)
{
    return HM_FormatMessage(HM_LoadString(id), args);
}

std::string HM_Format(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The measuring call uses up `ap`, so the writing call needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<std::size_t>(n));
        // The extra byte is for the terminating null, which falls on the string's own terminator.
        // A failed or empty measurement skips this and returns an empty string.
        std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
    }
    va_end(ap2);
    return out;
}
