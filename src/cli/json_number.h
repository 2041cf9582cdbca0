// A number of the JSON answers as text: rounded to a number of decimals,
// then written as nlohmann-json writes a double (its shortest form, from
// the Grisu2 algorithm), which the JSON files have always had.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace umbrarium::cli {

// Room for the text of any double.
using JsonNumberBuffer = std::array<char, 64>;

// `value` rounded to `decimals` decimals (0 to 6, halves away from zero), as
// nlohmann-json writes it: "1.4759", "66.0", "2454340.942604", "0.0"; "null"
// for a number that is not finite. The text is in `buffer`.
std::string_view jsonNumberText(double value, int decimals, JsonNumberBuffer& buffer);

}  // namespace umbrarium::cli
