// The decimal digits of a whole number, two at a time from a table: the
// writers of times and numbers that run for every line of a long list.
#pragma once

#include <cstdint>

namespace umbrarium::numbers {

// Writes `value` in at least `width` digits, zeros in front, so that it
// ends just before `end`, and returns its first character. There must be
// room for max(width, 20) characters before `end`.
inline char* decimalDigitsBefore(char* end, std::uint64_t value, int width) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char* first = end;
  while (value >= 100) {
    const auto pair = static_cast<unsigned>(value % 100) * 2;
    value /= 100;
    first -= 2;
    first[0] = kPairs[pair];
    first[1] = kPairs[pair + 1];
  }
  if (value >= 10) {
    const auto pair = static_cast<unsigned>(value) * 2;
    first -= 2;
    first[0] = kPairs[pair];
    first[1] = kPairs[pair + 1];
  } else {
    *--first = static_cast<char>('0' + value);
  }
  while (end - first < width) *--first = '0';
  return first;
}

}  // namespace umbrarium::numbers
