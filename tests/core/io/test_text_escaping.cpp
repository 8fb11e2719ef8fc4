// SPDX-License-Identifier: GPL-3.0-or-later
// The one XML escaping (both ways of writing line breaks) and the DOT quoting, over the same
// hostile texts.
#include <gtest/gtest.h>

#include <string>

#include "io/TextEscaping.h"

namespace {
struct Case {
    const char* name;
    std::string text;  // Windows-1252
    std::string kept;  // HM_XmlBreaks::Kept
    std::string blank; // HM_XmlBreaks::Blank
    std::string dot;
};

const std::string kFffd = "\xEF\xBF\xBD";

const Case kCases[] = {
    {"markup", "a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f", "a&amp;b&lt;c&gt;d&quot;e'f", "\"a&amp;b<c>d\\\"e'f\""},
    {"CR LF", "one\r\ntwo", "one&#13;\ntwo", "one two", "\"one\\ntwo\""},
    {"lone CR", "one\rtwo", "one&#13;two", "one two", "\"one\\ntwo\""},
    {"lone LF", "one\ntwo", "one\ntwo", "one two", "\"one\\ntwo\""},
    {"two breaks", "a\r\n\r\nb", "a&#13;\n&#13;\nb", "a  b", "\"a\\n\\nb\""},
    {"tab", "a\tb", "a\tb", "a b", "\"ab\""},
    {"controls XML forbids", "\x01x\x08\x0B\x0C\x1F", kFffd + "x" + kFffd + kFffd + kFffd + kFffd,
     kFffd + "x" + kFffd + kFffd + kFffd + kFffd, "\"x\""},
    {"DEL", "a\x7F" "b", "a\x7F" "b", "a\x7F" "b", "\"ab\""},
    {"beyond ASCII", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", "\"caf&#233; &#8364;\""},
    {"backslash", "a\\b\\", "a\\b\\", "a\\b\\", "\"a\\\\b\\\\\""},
    {"CDATA end", "]]>", "]]&gt;", "]]&gt;", "\"]]>\""},
    {"an entity already", "&amp;&#13;", "&amp;amp;&amp;#13;", "&amp;amp;&amp;#13;", "\"&amp;amp;&amp;#13;\""},
    {"empty", "", "", "", "\"\""},
};
}  // namespace

TEST(TextEscaping, HostileTextsInEveryKind)
{
    for (const Case& c : kCases) {
        EXPECT_EQ(HM_XmlText(c.text, HM_XmlBreaks::Kept), c.kept) << c.name;
        EXPECT_EQ(HM_XmlText(c.text, HM_XmlBreaks::Blank), c.blank) << c.name;
        EXPECT_EQ(HM_DotQuoted(c.text), c.dot) << c.name;
        // No output holds a raw control character other than what its kind keeps.
        for (char ch : HM_XmlText(c.text, HM_XmlBreaks::Blank))
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << c.name;
        for (char ch : HM_DotQuoted(c.text))
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7F) << c.name;
    }
}

// A DOT string longer than Graphviz reads in one piece is cut between escapes, never inside one.
TEST(TextEscaping, LongDotStringsAreJoinedPieces)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xE9\"";  // an entity and an escape, 8 and 2 characters
    const std::string quoted = HM_DotQuoted(text);
    std::string joined;
    std::size_t pieces = 0, at = 0;
    while (at < quoted.size()) {
        ASSERT_EQ(quoted[at], '"');
        std::size_t end = at + 1;
        while (quoted[end] != '"' || quoted[end - 1] == '\\')
            ++end;
        const std::string piece = quoted.substr(at + 1, end - at - 1);
        EXPECT_LE(piece.size(), 8192u);
        // Every piece starts with a whole escape.
        EXPECT_TRUE(piece.rfind("&#233;", 0) == 0 || piece.rfind("\\\"", 0) == 0) << pieces;
        joined += piece;
        ++pieces;
        at = quoted.find('"', end + 1);
        if (at == std::string::npos)
            break;
    }
    EXPECT_GT(pieces, 1u);
    std::string expected;
    for (int i = 0; i < 5000; ++i)
        expected += "&#233;\\\"";
    EXPECT_EQ(joined, expected);
}
