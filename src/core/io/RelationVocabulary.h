// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words people type for stratigraphic relations, in English, Italian, German, French and
// Spanish, with the symbols and the underscore forms other recording tools write; and the unit
// types that mean an interface. Every entry is matched after HM_NormaliseTerm, so case, blanks,
// hyphens, underscores, apostrophes and accents do not matter.
#include <span>
#include <string>
#include <string_view>

enum class HM_Relation { none, later, earlier, equal, contemporary };

struct HM_VocabularyEntry {
    const char* text;  // UTF-8, as a user types it
    HM_Relation relation;
};

// Every relation word: "A <word> B" states the relation of A to B.
std::span<const HM_VocabularyEntry> HM_RelationVocabulary();
// The unit types that make a surface rather than a stratum (UTF-8).
std::span<const char* const> HM_InterfaceTypes();

// Lower case without accents, blanks, hyphens, underscores, dots and apostrophes, from
// Windows-1252 text: "Coupé par", "coupe_par" and "COUPE-PAR" are one word.
std::string HM_NormaliseTerm(std::string_view cp1252);
// The relation a word (Windows-1252) names; a leading "is", "è", "est", "ist", "wird", ... is
// passed over when the word alone is not known.
HM_Relation HM_RelationOf(std::string_view cp1252);
bool HM_IsInterfaceType(std::string_view cp1252);
