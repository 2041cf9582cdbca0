// The acceptance rules of typed answers: a number (sign, digits, decimal
// point, exponent with E or D), a whole number in the 16-bit range, and a
// text (quoted, or unquoted without a comma).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace umbrarium::console {

// Why an answer is refused.
enum class AnswerFault { None, Malformed, Overflow };

struct NumberAnswer {
  AnswerFault fault = AnswerFault::None;
  double value = 0;
};

struct IntegerAnswer {
  AnswerFault fault = AnswerFault::None;
  std::int16_t value = 0;
};

struct TextAnswer {
  AnswerFault fault = AnswerFault::None;
  std::string value;
};

// Leading and trailing blanks are ignored and an empty answer is 0. A number
// too large for a double is an overflow.
NumberAnswer parseNumberAnswer(std::string_view line);

// A number rounded to the nearest whole number, halves to the even
// neighbour; outside -32768 to 32767 it is an overflow.
IntegerAnswer parseIntegerAnswer(std::string_view line);

// Leading blanks skipped; a text in double quotes is what stands up to the
// next quote (only blanks may follow it); otherwise the whole line without
// trailing blanks, and a comma in it is refused.
TextAnswer parseTextAnswer(std::string_view line);

}  // namespace umbrarium::console
