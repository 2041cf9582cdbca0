#include "cli/number_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/detail/conversions/to_chars.hpp>

namespace umbrarium::cli {

namespace {

constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// The digits of the decimal n / 10^decimals in `buffer`, as nlohmann-json's
// format writes a number of 15 digits or fewer from 0.001 on: a point, no
// trailing zeros, ".0" after a whole number, "0." before a fraction.
std::string_view decimalText(std::int64_t n, int decimals, JsonNumberBuffer& buffer) {
  char digits[24];
  int count = 0;
  const bool negative = n < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  // Trailing zeros of the fraction go.
  int fraction = decimals;
  int first = 0;
  while (fraction > 0 && first < count && digits[first] == '0') {
    ++first;
    --fraction;
  }
  char* out = buffer.data();
  if (negative) *out++ = '-';
  const int whole = count - decimals;  // digits before the point; 0 or less: "0."
  if (whole <= 0) {
    *out++ = '0';
  } else {
    for (int i = count - 1; i >= count - whole; --i) *out++ = digits[i];
  }
  *out++ = '.';
  if (fraction == 0) {
    *out++ = '0';
  } else {
    for (int i = 0; i < -whole; ++i) *out++ = '0';
    for (int i = std::min(count, decimals) - 1; i >= first; --i) *out++ = digits[i];
  }
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

// The decimal n / 10^decimals with all its decimals: "-12.30", "0.005", "7".
std::string_view fixedDecimalText(std::int64_t n, int decimals, NumberBuffer& buffer) {
  char digits[24];
  int count = 0;
  const bool negative = n < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  while (count <= decimals) digits[count++] = '0';  // at least one digit before the point
  char* out = buffer.data();
  if (negative) *out++ = '-';
  for (int i = count - 1; i >= decimals; --i) *out++ = digits[i];
  if (decimals > 0) {
    *out++ = '.';
    for (int i = decimals - 1; i >= 0; --i) *out++ = digits[i];
  }
  return {buffer.data(), static_cast<std::size_t>(out - buffer.data())};
}

}  // namespace

std::string_view fixedText(double value, int decimals, NumberBuffer& buffer) {
  decimals = std::clamp(decimals, 0, 6);
  const double scale = kScales[decimals];
  const double scaled = std::round(value * scale);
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
  const double rounded = std::round(value * scale) / scale + 0.0;
  if (!std::isfinite(rounded)) return "null";
  if (rounded == 0) return "0.0";
  // The decimal n / 10^decimals is the number meant; `rounded` is the double
  // nearest it. Grisu2 finds that decimal, the one shortest text in the
  // double's rounding interval, unless it lies at the interval's very edge
  // (Grisu2 narrows the interval a little) or has more digits than fixed
  // notation shows: those few are left to the library itself.
  const double scaled = std::round(value * scale);
  const double magnitude = std::fabs(rounded);
  if (magnitude >= 1e-3 && std::fabs(scaled) < 1e15) {
    // The steps to the doubles either side (a positive normal number's
    // neighbours differ from it by one in their bits).
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const double below = magnitude - std::bit_cast<double>(bits - 1);
    const double above = std::bit_cast<double>(bits + 1) - magnitude;
    const double offset = std::fabs(std::fma(rounded, scale, -scaled));  // |rounded - n / 10^d| 10^d
    // The interval reaches half a step either side; Grisu2 gives up about a
    // thousandth of a step at each end.
    if (offset < 0.45 * std::min(below, above) * scale) {
      return decimalText(static_cast<std::int64_t>(scaled), decimals, buffer);
    }
  }
  const char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded);
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

}  // namespace umbrarium::cli
