// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one escaping of each kind of text the exports write from the program's Windows-1252 texts:
// XML character data and attribute values (the SVG picture, GraphML with its yEd additions, the
// web page's own text) and DOT's quoted strings.
#include <cstddef>
#include <string>
#include <string_view>

// What becomes of line breaks and tabs in XML text.
enum class HM_XmlBreaks {
    // Data a reader gives back as it was (GraphML): LF and TAB as they are, CR as a character
    // reference, since a reader turns a literal one into LF.
    Kept,
    // Text shown on one line (an SVG label, the web page's title): CR LF, CR, LF and TAB each
    // become one blank.
    Blank,
};

// UTF-8 with '&', '<', '>' and '"' escaped, fit for character data and for an attribute value in
// double quotes. The other control characters, which XML 1.0 allows in no form, become U+FFFD,
// the replacement character, so that a reader sees that something stood there.
std::string HM_XmlText(const std::string& cp1252, HM_XmlBreaks breaks);

// A DOT string in double quotes that stays plain ASCII: every other character as a numeric
// entity, which Graphviz resolves in all its strings, and "&" as an entity too; '"' and '\'
// escaped, a line break (CR LF, CR or LF) as the centred-line escape "\n", other control
// characters dropped. Graphviz reads no quoted string longer than 16,384 characters: a longer
// one is written as pieces joined by '+', which it puts together again, and an escape is never cut.
std::string HM_DotQuoted(const std::string& cp1252);

// A DOT string in quotes built from units (characters or whole escapes) that are never cut:
// the pieces of HM_DotQuoted, and the route points of an edge.
class HM_DotString {
public:
    void Add(std::string_view unit);
    std::string Close() const { return m_text + '"'; }

private:
    static constexpr std::size_t kMaxPiece = 8192;
    std::string m_text = "\"";
    std::size_t m_nPiece = 0;
};
