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

// 10^decimals as a whole number.
constexpr std::uint64_t kUnits[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

std::uint64_t magnitudeOf(std::int64_t n) {
  return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// The text from `first` to `end`, after a minus sign when `negative`.
std::string_view between(char* first, const char* end, bool negative) {
  if (negative) *--first = '-';
  return {first, static_cast<std::size_t>(end - first)};
}

// The decimal n / 10^Decimals with all its decimals, ending at the end of
// `buffer`: "-12.30", "0.005", "7".
template <int Decimals>
std::string_view fixedDecimalText(std::int64_t n, NumberBuffer& buffer) {
  const std::uint64_t magnitude = magnitudeOf(n);
  char* const end = buffer.data() + buffer.size();
  char* first = end;
  if constexpr (Decimals > 0) {
    first = numbers::decimalDigitsBefore(end, magnitude % kUnits[Decimals], Decimals);
    *--first = '.';
  }
  first = numbers::decimalDigitsBefore(first, magnitude / kUnits[Decimals], 1);
  return between(first, end, n < 0);
}

// The digits of the decimal n / 10^Decimals, as nlohmann-json's format
// writes a number of 15 digits or fewer from 0.001 on: a point, no
// trailing zeros, ".0" after a whole number, "0." before a fraction.
template <int Decimals>
std::string_view decimalText(std::int64_t n, JsonNumberBuffer& buffer) {
  const std::uint64_t magnitude = magnitudeOf(n);
  const std::uint64_t fraction = magnitude % kUnits[Decimals];
  char* const end = buffer.data() + buffer.size();
  char* first = end;
  const char* last = end;
  if (fraction == 0) {
    *--first = '0';
  } else {
    first = numbers::decimalDigitsBefore(end, fraction, Decimals);
    while (last[-1] == '0') --last;  // the fraction has a digit that is not 0
  }
  *--first = '.';
  first = numbers::decimalDigitsBefore(first, magnitude / kUnits[Decimals], 1);
  return between(first, last, n < 0);
}

template <int Decimals>
std::string_view fixedTextOf(double value, NumberBuffer& buffer) {
  constexpr double scale = kScales[Decimals];
  const double scaled = roundedHalfAway(value * scale);
  // The rounded double is within a fraction of its last decimal of
  // n / 10^decimals, so that its fixed text is that decimal's digits.
  if (std::fabs(scaled) < 1e15) {
    return fixedDecimalText<Decimals>(static_cast<std::int64_t>(scaled), buffer);
  }
  const double rounded = scaled / scale + 0.0;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                    std::chars_format::fixed, Decimals);
  return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

// The library's own text of a double, for the few the digits do not give.
[[gnu::noinline]] std::string_view libraryJsonText(double rounded, JsonNumberBuffer& buffer) {
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded);
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

template <int Decimals>
std::string_view jsonNumberTextOf(double value, JsonNumberBuffer& buffer) {
  constexpr double scale = kScales[Decimals];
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
      return decimalText<Decimals>(static_cast<std::int64_t>(scaled), buffer);
    }
  }
  return libraryJsonText(rounded, buffer);
}

// The writers by their number of decimals, 0 to 6.
using TextOfDecimals = std::string_view (*)(double value, NumberBuffer& buffer);
constexpr TextOfDecimals kFixedTexts[] = {fixedTextOf<0>, fixedTextOf<1>, fixedTextOf<2>,
                                          fixedTextOf<3>, fixedTextOf<4>, fixedTextOf<5>,
                                          fixedTextOf<6>};
constexpr TextOfDecimals kJsonTexts[] = {jsonNumberTextOf<0>, jsonNumberTextOf<1>,
                                         jsonNumberTextOf<2>, jsonNumberTextOf<3>,
                                         jsonNumberTextOf<4>, jsonNumberTextOf<5>,
                                         jsonNumberTextOf<6>};

}  // namespace

std::string_view fixedText(double value, int decimals, NumberBuffer& buffer) {
  return kFixedTexts[std::clamp(decimals, 0, 6)](value, buffer);
}

std::string_view jsonNumberText(double value, int decimals, JsonNumberBuffer& buffer) {
  return kJsonTexts[std::clamp(decimals, 0, 6)](value, buffer);
}

}  // namespace umbrarium::cli
