// The numbers of the answers as text, each rounded to its number of
// decimals: with those decimals for the text and CSV, and in JSON as
// nlohmann-json writes a double (its shortest form, from the Grisu2
// algorithm), which the JSON files have always had. Both are written
// straight from the decimal digits where that gives the same text, which
// is nearly always, and is several times faster.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace umbrarium::cli {

// Room for the text of any double.
using NumberBuffer = std::array<char, 64>;
using JsonNumberBuffer = NumberBuffer;

// `value` rounded to `decimals` decimals (0 to 6, halves away from zero)
// with exactly that many decimals, as std::to_chars writes the rounded
// value in fixed notation: "1.4759", "66.0", "-0.50", "0.000". The text is
// in `buffer`.
std::string_view fixedText(double value, int decimals, NumberBuffer& buffer);

// `value` rounded to `decimals` decimals (0 to 6, halves away from zero), as
// nlohmann-json writes it: "1.4759", "66.0", "2454340.942604", "0.0"; "null"
// for a number that is not finite. The text is in `buffer`.
std::string_view jsonNumberText(double value, int decimals, JsonNumberBuffer& buffer);

}  // namespace umbrarium::cli
