#include "cli/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/detail/conversions/to_chars.hpp>

#include "numbers/decimal_digits.h"

namespace umbrarium::cli {

namespace {

constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// std::round without the call into the library: halves away from zero.
// Below 2^52 a double's truncation to a whole number leaves its fraction
// exactly; from there on every double is whole (and a NaN or an infinity
// stays what it is). A zero may lose its sign, which no text here shows.
inline double roundedHalfAway(double x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  const double whole = static_cast<double>(static_cast<std::int64_t>(x));
  const double fraction = x - whole;
  if (fraction >= 0.5) return whole + 1;
  if (fraction <= -0.5) return whole - 1;
  return whole;
}

// Writes `magnitude`, a decimal with `shown` decimals in whole units of its
// last one, so that it ends just before `end`, and returns its first
// character: the decimals, the point, and at least one digit before it,
// each part two digits at a time.
template <std::uint64_t Scale>
char* decimalOfScaleBefore(char* end, std::uint64_t magnitude, int shown) {
  char* first = numbers::decimalDigitsBefore(end, magnitude % Scale, shown);
  *--first = '.';
  return numbers::decimalDigitsBefore(first, magnitude / Scale, 1);
}

char* decimalBefore(char* end, std::uint64_t magnitude, int shown) {
  switch (shown) {
    case 1:
      return decimalOfScaleBefore<10>(end, magnitude, shown);
    case 2:
      return decimalOfScaleBefore<100>(end, magnitude, shown);
    case 3:
      return decimalOfScaleBefore<1000>(end, magnitude, shown);
    case 4:
      return decimalOfScaleBefore<10000>(end, magnitude, shown);
    case 5:
      return decimalOfScaleBefore<100000>(end, magnitude, shown);
    case 6:
      return decimalOfScaleBefore<1000000>(end, magnitude, shown);
    default:
      return numbers::decimalDigitsBefore(end, magnitude, 1);
  }
}

std::uint64_t magnitudeOf(std::int64_t n) {
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The text from `first` to the end of `buffer`, after a minus sign when
// `negative`.
std::string_view toEnd(char* first, bool negative, NumberBuffer& buffer) {
  if (negative) *--first = '-';
  return {first, static_cast<std::size_t>(buffer.data() + buffer.size() - first)};
}

// The digits of the decimal n / 10^decimals, as nlohmann-json's format
// writes a number of 15 digits or fewer from 0.001 on: a point, no
// trailing zeros, ".0" after a whole number, "0." before a fraction.
std::string_view decimalText(std::int64_t n, int decimals, JsonNumberBuffer& buffer) {
  std::uint64_t magnitude = magnitudeOf(n);
  int shown = decimals;
  while (shown > 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    --shown;
  }
  char* end = buffer.data() + buffer.size();
  if (shown == 0) {
    *--end = '0';
    *--end = '.';
  }
  return toEnd(decimalBefore(end, magnitude, shown), n < 0, buffer);
}

// The decimal n / 10^decimals with all its decimals: "-12.30", "0.005", "7".
std::string_view fixedDecimalText(std::int64_t n, int decimals, NumberBuffer& buffer) {
  return toEnd(decimalBefore(buffer.data() + buffer.size(), magnitudeOf(n), decimals), n < 0,
               buffer);
}

}  // namespace

std::string_view fixedText(double value, int decimals, NumberBuffer& buffer) {
  decimals = std::clamp(decimals, 0, 6);
  const double scale = kScales[decimals];
  const double scaled = roundedHalfAway(value * scale);
  // The rounded double is within a fraction of its last decimal of
  // n / 10^decimals, so that its fixed text is that decimal's digits.
  if (std::fabs(scaled) < 1e15) {
    return fixedDecimalText(static_cast<std::int64_t>(scaled), decimals, buffer);
  }
  const double rounded = scaled / scale + 0.0;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                    std::chars_format::fixed, decimals);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

std::string_view jsonNumberText(double value, int decimals, JsonNumberBuffer& buffer) {
  decimals = std::clamp(decimals, 0, 6);
  const double scale = kScales[decimals];
  const double scaled = roundedHalfAway(value * scale);
  const double rounded = scaled / scale + 0.0;
  if (!std::isfinite(rounded)) return "null";
  if (rounded == 0) return "0.0";
  // The decimal n / 10^decimals is the number meant; `rounded` is the double
  // nearest it. Grisu2 finds that decimal, the one shortest text in the
  // double's rounding interval, unless it lies at the interval's very edge
  // (Grisu2 narrows the interval a little) or has more digits than fixed
  // notation shows: those few are left to the library itself.
  const double magnitude = std::fabs(rounded);
  if (magnitude >= 1e-3 && std::fabs(scaled) < 1e15) {
    // The steps to the doubles either side (a positive normal number's
    // neighbours differ from it by one in their bits).
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const double below = magnitude - std::bit_cast<double>(bits - 1);
    const double above = std::bit_cast<double>(bits + 1) - magnitude;
    const double offset = std::fabs(std::fma(rounded, scale, -scaled));  // |rounded - n / 10^d| 10^d
    // The interval reaches half a step either side; Grisu2 gives up about a
    // thousandth of a step at each end (its bounds are narrowed by a unit
    // of its 64-bit significands, which hold some 2^11 units a step).
    if (offset < 0.49 * std::min(below, above) * scale) {
      return decimalText(static_cast<std::int64_t>(scaled), decimals, buffer);
    }
  }
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded);
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace umbrarium::cli
