// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/RelationVocabulary.h"

#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "platform/Codepage.h"

namespace {
using R = HM_Relation;

// Recognises relation words and interface types in several languages by comparing folded
// spellings. The tables here are UTF-8; on first use each is converted to Windows-1252, passed
// through HM_NormaliseTerm and kept in a static lookup. Queries go through the same normalisation,
// so case, accents, blanks and underscores make no difference. The caller's text has to be
// Windows-1252 already, as the folding works on single bytes.
constexpr HM_VocabularyEntry kWords[] = {
    // English, with the dialog's own terms and the forms of other recording tools.
    {"above", R::later}, {"later", R::later}, {"later than", R::later}, {"over", R::later},
    {"covers", R::later}, {"overlies", R::later}, {"seals", R::later}, {"cuts", R::later},
    {"fills", R::later}, {"abuts", R::later}, {"butts", R::later}, {"leans against", R::later},
    {"is above", R::later}, {"younger than", R::later}, {"is_after", R::later}, {"after", R::later},
    {">", R::later}, {">>", R::later},
    {"below", R::earlier}, {"earlier", R::earlier}, {"earlier than", R::earlier}, {"under", R::earlier},
    {"covered by", R::earlier}, {"underlies", R::earlier}, {"sealed by", R::earlier}, {"cut by", R::earlier},
    {"filled by", R::earlier}, {"abutted by", R::earlier}, {"is abutted by", R::earlier},
    {"butted by", R::earlier}, {"is leaned against by", R::earlier}, {"is below", R::earlier},
    {"older than", R::earlier}, {"is_before", R::earlier}, {"before", R::earlier},
    {"is_cut_by", R::earlier}, {"is_filled_by", R::earlier}, {"is_covered_by", R::earlier},
    {"is_sealed_by", R::earlier}, {"<", R::earlier}, {"<<", R::earlier},
    {"same as", R::equal}, {"same", R::equal}, {"sameas", R::equal}, {"is_same_as", R::equal},
    {"equal", R::equal}, {"equal to", R::equal}, {"equal with", R::equal}, {"=", R::equal},
    {"contemporary", R::contemporary}, {"contemporary with", R::contemporary},
    {"bonded with", R::contemporary}, {"bonds with", R::contemporary}, {"bonded to", R::contemporary},
    {"is_bonded_to", R::contemporary},
    // Italian.
    {"copre", R::later}, {"taglia", R::later}, {"riempie", R::later}, {"si appoggia a", R::later},
    {"si appoggia", R::later}, {"sopra", R::later}, {"posteriore a", R::later}, {"sovrasta", R::later},
    {"coperto da", R::earlier}, {"coperta da", R::earlier}, {"tagliato da", R::earlier},
    {"tagliata da", R::earlier}, {"riempito da", R::earlier}, {"riempita da", R::earlier},
    {"gli si appoggia", R::earlier}, {"le si appoggia", R::earlier}, {"sotto", R::earlier},
    {"anteriore a", R::earlier},
    {"uguale a", R::equal}, {"uguale", R::equal}, {"si lega a", R::contemporary},
    {"si lega", R::contemporary}, {"contemporaneo a", R::contemporary}, {"contemporaneo", R::contemporary},
    // German.
    {"über", R::later}, {"liegt über", R::later}, {"liegt auf", R::later}, {"überlagert", R::later},
    {"schneidet", R::later}, {"verfüllt", R::later}, {"stößt an", R::later}, {"jünger als", R::later},
    {"unter", R::earlier}, {"liegt unter", R::earlier}, {"überlagert von", R::earlier},
    {"geschnitten von", R::earlier}, {"verfüllt von", R::earlier}, {"älter als", R::earlier},
    {"gleich", R::equal}, {"gleich mit", R::equal}, {"identisch mit", R::equal},
    {"zeitgleich", R::contemporary}, {"zeitgleich mit", R::contemporary}, {"gleichzeitig", R::contemporary},
    {"bindet ein", R::contemporary},
    // German typed without umlauts.
    {"ueber", R::later}, {"verfuellt", R::later}, {"juenger als", R::later}, {"stoesst an", R::later},
    {"aelter als", R::earlier}, {"verfuellt von", R::earlier}, {"ueberlagert von", R::earlier},
    // French.
    {"sur", R::later}, {"recouvre", R::later}, {"coupe", R::later}, {"remplit", R::later},
    {"s'appuie sur", R::later}, {"s'appuie contre", R::later}, {"postérieur à", R::later},
    {"sous", R::earlier}, {"recouvert par", R::earlier}, {"coupé par", R::earlier},
    {"rempli par", R::earlier}, {"antérieur à", R::earlier},
    {"égal à", R::equal}, {"identique à", R::equal},
    {"contemporain de", R::contemporary}, {"contemporain", R::contemporary}, {"chaîné avec", R::contemporary},
    // Spanish.
    {"cubre", R::later}, {"corta", R::later}, {"rellena", R::later}, {"se apoya en", R::later},
    {"se apoya a", R::later}, {"sobre", R::later}, {"posterior a", R::later},
    {"cubierto por", R::earlier}, {"cubierta por", R::earlier}, {"cortado por", R::earlier},
    {"cortada por", R::earlier}, {"rellenado por", R::earlier}, {"rellenada por", R::earlier},
    {"se le apoya", R::earlier}, {"bajo", R::earlier}, {"anterior a", R::earlier},
    {"igual a", R::equal}, {"igual", R::equal},
    {"contemporáneo de", R::contemporary}, {"contemporáneo a", R::contemporary},
    {"contemporáneo", R::contemporary}, {"se une a", R::contemporary},
};

// Spellings that differ only in case, such as "interface" and "Interface", fall together in the
// lookup set.
constexpr const char* kInterfaceTypes[] = {
    "interface", "surface", "cut surface", "negative", "negative feature", "cut", "interfaccia",
    "superficie", "us negativa", "Interface", "Oberfläche", "Schnittfläche", "négatif", "interfaz",
};

// Auxiliary words before a participle: "is cut by", "è coperto da", "est coupé par", "wird ...".
constexpr const char* kAuxiliaries[] = {"is", "e", "est", "es", "ist", "wird", "viene", "sono", "sind"};

// Gives the lower-case base letter of a byte, or 0 when it has none, which tells the caller to
// keep the byte. An umlaut loses its dots and gains no "e": "älter als" ends as "alterals" but
// "aelter als" as "aelterals", which is why the word list carries both spellings.
char Fold(unsigned char c)
{
    // Windows-1252 letters with accents, upper and lower case, to their base letter.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<char>(std::tolower(i < 128 ? i : 0));
        // One letter for each code from 0xC0 on; the lower-case row at 0xE0 has the same layout.
        // For example 0xE8 (è) is offset 8, an "E", stored as "e".
        const char* upper = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs";  // 0xC0 ... 0xDF
        for (int i = 0; i < 32; ++i) {
            t[0xC0 + i] = static_cast<char>(std::tolower(static_cast<unsigned char>(upper[i])));
            t[0xE0 + i] = t[0xC0 + i];
        }
        // The loop has put an "x" at both signs; zero takes them out of the letters again.
        t[0xF7] = 0;  // division sign
        t[0xD7] = 0;  // multiplication sign
        // This slot shares its offset with 0xDF and would otherwise hold "s".
        t[0xFF] = 'y';
        t[0x8A] = t[0x9A] = 's';
        t[0x8E] = t[0x9E] = 'z';
        t[0x9F] = 'y';
        return t;
    }();
    return table[c];
}

// Separators that carry no meaning in a term, including the Windows-1252 curly quotes (0x91, 0x92)
// and the no-break space (0xA0). Without them "is_cut_by", "is cut by" and "Is-cut-by" are all
// "iscutby".
bool Dropped(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '-' || c == '_' || c == '.' || c == '\'' || c == '`' || c == 0x91 ||
           c == 0x92 || c == 0xA0;
}

const std::unordered_map<std::string, HM_Relation>& Words()
{
    static const std::unordered_map<std::string, HM_Relation> words = [] {
        std::unordered_map<std::string, HM_Relation> m;
        // The conversion has to come before the normalisation, which would otherwise fold the two
        // UTF-8 bytes of an accented letter separately. Entries that normalise alike, as "same as"
        // and "sameas" do, leave the first one in the map.
        for (const HM_VocabularyEntry& e : kWords)
            m.emplace(HM_NormaliseTerm(Cp1252FromUtf8(e.text)), e.relation);
        return m;
    }();
    return words;
}
}  // namespace

std::span<const HM_VocabularyEntry> HM_RelationVocabulary() { return kWords; }
std::span<const char* const> HM_InterfaceTypes() { return kInterfaceTypes; }

// Builds the comparison key of a term. The result is for matching only: word boundaries are gone,
// so anything that needs the separate words must split the text beforehand.
std::string HM_NormaliseTerm(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; the comparisons with codes above 0x7F and std::tolower need
        // the unsigned value.
        auto c = static_cast<unsigned char>(ch);
        if (Dropped(c))
            continue;
        // Ligatures that become two letters are handled before Fold, which can return only one.
        if (c == 0x8C || c == 0x9C) {  // OE ligature
            out += "oe";
        } else if (c == 0xDF) {
            // "stößt an" becomes "stosstan".
            out += "ss";
        } else if (c < 0x80) {
            out += static_cast<char>(std::tolower(c));
        } else if (char f = Fold(c)) {
            out += f;
        } else {
            // A byte without a base letter stays, so terms that differ in it remain different.
            out += ch;
        }
    }
    return out;
}

// Tries the whole term first, then once more without a leading auxiliary. "è coperto da" gives
// "ecopertoda", which is not listed; its first word folds to "e", an auxiliary, and the remaining
// "copertoda" is found as earlier. Unknown or empty text gives none.
HM_Relation HM_RelationOf(std::string_view text)
{
    const auto& words = Words();
    auto it = words.find(HM_NormaliseTerm(text));
    if (it != words.end())
        return it->second;
    // The split is made on the raw text, since the normalised one has no blanks left. A single
    // word has nothing to strip.
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return HM_Relation::none;
    std::string first = HM_NormaliseTerm(text.substr(0, blank));
    // The auxiliaries are listed in folded form, so the plain comparison with the folded first
    // word is enough.
    for (const char* aux : kAuxiliaries)
        if (first == aux) {
            // Only one auxiliary is taken off; whatever follows it must be a listed term in full.
            it = words.find(HM_NormaliseTerm(text.substr(blank + 1)));
            return it == words.end() ? HM_Relation::none : it->second;
        }
    return HM_Relation::none;
}

// The whole text must match a listed type after folding: "Cut Surface" does, a longer phrase
// containing it does not.
bool HM_IsInterfaceType(std::string_view text)
{
    static const std::unordered_set<std::string> types = [] {
        std::unordered_set<std::string> s;
        for (const char* t : kInterfaceTypes)
            s.insert(HM_NormaliseTerm(Cp1252FromUtf8(t)));
        return s;
    }();
    return types.count(HM_NormaliseTerm(text)) > 0;
}
