// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widths, in points, with which a PDF's pages stroke their lines: each page's content stream
// is inflated and its operators followed (the graphics state stack, the transformation matrix and
// the line width), and every stroking operator records the width in force.
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace pdftest {

// Finds stroke widths by searching the PDF's text rather than parsing its whole structure.
// StrokeWidths takes the page streams from PageContents, which locates each by its object number
// and passes it through Inflate; an empty result there makes it use the raw bytes instead. Each
// stream is then cut into tokens, and numbers collect as operands until an operator uses and
// clears them. The graphics state starts afresh for each stream.
inline std::string Inflate(const std::string& data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[65536];
    int rc = Z_OK;
    // Truncated input ends the loop too: with no progress possible, inflate returns Z_BUF_ERROR,
    // and the partial output is then discarded.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

// The content streams of the pages, inflated, in the order of the pages' objects.
inline std::vector<std::string> PageContents(const std::string& pdf)
{
    std::vector<std::string> streams;
    static const std::regex contents("/Contents\\s+(\\d+)\\s+0\\s+R");
    for (std::sregex_iterator it(pdf.begin(), pdf.end(), contents), end; it != end; ++it) {
        // The leading newline keeps object 12 from matching inside "112 0 obj".
        const std::size_t object = pdf.find("\n" + (*it)[1].str() + " 0 obj");
        const std::size_t stream = pdf.find("stream", object);
        if (object == std::string::npos || stream == std::string::npos)
            continue;
        // Skips the six letters of "stream" and its line end, two bytes for CR LF and one for LF
        // alone.
        std::size_t start = stream + 6;
        start += pdf[start] == '\r' ? 2 : 1;
        const std::size_t stop = pdf.find("endstream", start);
        std::string raw = pdf.substr(start, stop - start);
        std::string text = Inflate(raw);
        streams.push_back(text.empty() ? raw : text);
    }
    return streams;
}

// The line width in points of every stroke on the pages.
inline std::vector<double> StrokeWidths(const std::string& pdf)
{
    struct State {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0, width = 1;
    };
    std::vector<double> widths;
    for (const std::string& s : PageContents(pdf)) {
        std::vector<State> stack{State{}};
        std::vector<double> operands;
        std::size_t i = 0;
        while (i < s.size()) {
            const char ch = s[i];
            if (std::isspace(static_cast<unsigned char>(ch))) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            // Depth counting also carries "<<...>>" dictionaries and nested parentheses to their
            // matching close; a backslash skips the character after it.
            if (ch == '<' || ch == '(') {  // a string: not an operator, not a number
                int depth = 1;
                for (; j < s.size() && depth > 0; ++j) {
                    if (s[j] == '\\')
                        ++j;
                    else if (s[j] == ch)
                        ++depth;
                    else if (s[j] == (ch == '<' ? '>' : ')'))
                        --depth;
                }
                operands.clear();
                i = j;
                continue;
            }
            // A bracket is a token by itself, so "[3" gives "[" and then the number 3.
            if (ch != '[' && ch != ']')
                while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && s[j] != '[' &&
                       s[j] != ']' && s[j] != '<' && s[j] != '(' && s[j] != '/')
                    ++j;
            const std::string token = s.substr(i, j - i);
            i = j;
            char* end = nullptr;
            const double value = std::strtod(token.c_str(), &end);
            if (!token.empty() && end == token.c_str() + token.size() && (std::isdigit(token[0]) || token[0] == '-' ||
                                                                        token[0] == '.' || token[0] == '+')) {
                operands.push_back(value);
                continue;
            }
            // Pushing or popping can invalidate this reference, so it is not touched again in the
            // same pass.
            State& g = stack.back();
            if (token == "q") {
                stack.push_back(g);
            } else if (token == "Q") {
                // The bottom state stays even on an unmatched Q, so back() has an element.
                if (stack.size() > 1)
                    stack.pop_back();
            } else if (token == "cm" && operands.size() >= 6) {
                const double* m = &operands[operands.size() - 6];
                // The new matrix applies before the old one. A copy is needed because the later
                // sums still read entries already overwritten: under a scale of 0.1, "2 0 0 2 0 0
                // cm" gives 0.2.
                const State old = g;
                g.a = m[0] * old.a + m[1] * old.c;
                g.b = m[0] * old.b + m[1] * old.d;
                g.c = m[2] * old.a + m[3] * old.c;
                g.d = m[2] * old.b + m[3] * old.d;
                g.e = m[4] * old.a + m[5] * old.c + old.e;
                g.f = m[4] * old.b + m[5] * old.d + old.f;
            } else if (token == "w" && !operands.empty()) {
                g.width = operands.back();
            } else if (token == "S" || token == "s" || token == "B" || token == "B*" || token == "b" ||
                       token == "b*") {
                // The root of the determinant is the mean scale: width 5 under a scale of 0.1
                // records 0.5, and scales of 4 and 1 count as 2.
                widths.push_back(g.width * std::sqrt(std::abs(g.a * g.d - g.b * g.c)));
            }
            if (token != "[" && token != "]" && token[0] != '/')
                operands.clear();
        }
    }
    return widths;
}

}  // namespace pdftest
