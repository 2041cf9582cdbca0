// The form in which place names are compared, so that case, accents and
// punctuation do not matter: "São Paulo", "SAO-PAULO" and "sao paulo" all
// read "sao paulo".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace umbrarium::places {

// The search key of a UTF-8 text. Each character is decomposed with its
// compatibility decomposition and case-folded (utf8proc), its marks are
// dropped, and the Latin letters that do not decompose are spelt in ASCII
// (æ -> ae, ł -> l, ø -> o, ß -> ss, ı -> i, ə -> e, ...). ASCII letters
// and digits are kept in lower case, as are the letters and digits of other
// scripts (case-folded); apostrophes (' and its curly forms, and the curly
// double quotes that some transliterations use for a hard sign) are dropped;
// every other run of characters (spaces, hyphens, periods, commas, bytes
// that are not UTF-8) is one space, none at either end.
//   "Zürich" -> "zurich", "N'Djamena" -> "ndjamena", "Saint-Étienne" ->
//   "saint etienne", "Łódź" -> "lodz".
std::string searchKey(std::string_view text);

// The same, appended to `key` (which is not cleared): no allocation once
// `key` has room.
void appendSearchKey(std::string_view text, std::string& key);

// How the search key of a text stands to a key: equal to it (Whole), or
// the key followed by more words (Prefix: "new york city" to "new york").
// Quick for ASCII text, which is read without building its key.
enum class KeyMatch { None, Whole, Prefix };
KeyMatch matchSearchKey(std::string_view text, std::string_view key);

// The text as a terminal may show it: every character that would act
// rather than show (controls, the bidirectional and other format
// characters such as U+202E, line and paragraph separators, surrogates and
// characters that Unicode does not assign) and every byte that is not
// UTF-8 as '?', cut after `mostCharacters` characters with "…".
std::string printableText(std::string_view text, std::size_t mostCharacters);

// The number of terminal columns a UTF-8 text takes: 0 for combining marks,
// 2 for wide characters (utf8proc's widths), 1 for a byte that is not UTF-8.
std::size_t displayWidth(std::string_view text);

}  // namespace umbrarium::places
