// The decimal digits of a whole number, two at a time from a table: the
// writers of times and numbers that run for every line of a long list.
#pragma once

#include <cstdint>

namespace umbrarium::numbers {

// "00" to "99", two characters each.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of `value`, 0 to 99, at `out` and returns the end.
inline char* twoDigitsAt(char* out, unsigned value) {
  out[0] = kDigitPairs[2 * value];
  out[1] = kDigitPairs[2 * value + 1];
  return out + 2;
}

// Writes `value` in at least `width` digits, zeros in front, so that it
// ends just before `end`, and returns its first character. There must be
// room for max(width, 20) characters before `end`.
inline char* decimalDigitsBefore(char* end, std::uint64_t value, int width) {
  char* first = end;
  while (value >= 100) {
    first -= 2;
    twoDigitsAt(first, static_cast<unsigned>(value % 100));
    value /= 100;
  }
  if (value >= 10) {
    first -= 2;
    twoDigitsAt(first, static_cast<unsigned>(value));
  } else {
    *--first = static_cast<char>('0' + value);
  }
  while (end - first < width) *--first = '0';
  return first;
}

}  // namespace umbrarium::numbers
