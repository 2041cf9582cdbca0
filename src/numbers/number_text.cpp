#include "numbers/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace umbrarium::numbers {

namespace {

// The shortest decimal text that reads back as the same double (no sign),
// split into its integer digits and its decimals.
struct DecimalDigits {
  std::string integer;   // without leading zeros; empty for a value below 1
  std::string decimals;  // without trailing zeros
};

DecimalDigits decimalDigits(double magnitude) {
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  const std::string text(buffer, result.ptr);
  const std::size_t point = text.find('.');
  DecimalDigits digits;
  digits.integer = text.substr(0, point);
  if (point != std::string::npos) digits.decimals = text.substr(point + 1);
  const std::size_t firstNonZero = digits.integer.find_first_not_of('0');
  digits.integer = firstNonZero == std::string::npos ? "" : digits.integer.substr(firstNonZero);
  while (!digits.decimals.empty() && digits.decimals.back() == '0') digits.decimals.pop_back();
  return digits;
}

// Adds one unit in the last place of a string of digits, with carries; a
// carry out of the first digit adds a leading 1.
void incrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return;
    }
  }
  std::string grown = "1";
  grown += digits;
  digits.swap(grown);
}

// A numeric field: n integer positions, m decimals, and whether it has a point.
struct NumericField {
  int integerPositions = 0;
  int decimals = 0;
  bool hasPoint = false;
};

std::string fillNumericField(const NumericField& field, double value) {
  if (!std::isfinite(value)) {
    std::string out = "%";
    out += numberText(value).substr(value < 0 ? 0 : 1);
    return out;
  }
  // A whole number in a field without a point (years, days, Saros numbers)
  // needs no rounding: its digits are written as they are.
  if (!field.hasPoint && value == std::trunc(value) && std::fabs(value) < 1e15) {
    const std::string whole = std::to_string(static_cast<long long>(value));
    if (static_cast<int>(whole.size()) > field.integerPositions) return "%" + whole;
    return std::string(field.integerPositions - whole.size(), ' ') + whole;
  }

  const bool negative = value < 0;
  const DecimalDigits digits = decimalDigits(std::fabs(value));

  // Round to m decimals: cut after the m-th decimal and round up, away from
  // zero, when the first digit cut off is 5 or more.
  std::string kept =
      digits.integer +
      digits.decimals.substr(0, std::min<std::size_t>(digits.decimals.size(), field.decimals));
  kept.append(field.decimals - std::min<std::size_t>(digits.decimals.size(), field.decimals), '0');
  const std::size_t cutIndex = static_cast<std::size_t>(field.decimals);
  if (cutIndex < digits.decimals.size() && digits.decimals[cutIndex] >= '5') {
    if (kept.empty()) kept = "0";
    incrementDigits(kept);
  }
  std::string integerDigits = kept.substr(0, kept.size() - field.decimals);
  const std::string decimalText = kept.substr(kept.size() - field.decimals);
  const std::size_t firstNonZero = integerDigits.find_first_not_of('0');
  integerDigits = firstNonZero == std::string::npos ? "" : integerDigits.substr(firstNonZero);

  // A value that rounds to zero is written without a sign.
  const bool roundedZero =
      integerDigits.empty() && decimalText.find_first_not_of('0') == std::string::npos;
  std::string head = negative && !roundedZero ? "-" : "";
  head += integerDigits;
  std::string tail;
  if (field.hasPoint) {
    tail = ".";
    tail += decimalText;
  }

  if (static_cast<int>(head.size()) > field.integerPositions) {
    if (integerDigits.empty()) head += '0';
    std::string out = "%";
    out += head;
    out += tail;
    return out;
  }
  if (integerDigits.empty() && static_cast<int>(head.size()) < field.integerPositions) head += '0';
  return std::string(field.integerPositions - head.size(), ' ') + head + tail;
}

}  // namespace

std::string numberText(double value) {
  const std::string sign = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  if (std::isnan(value)) return " NaN";
  if (std::isinf(value)) return sign + "Inf";
  if (magnitude == 0) return " 0";
  if (magnitude >= 1e16 || magnitude < 1e-16) {
    // Outside the range of the fixed form: 16 significant digits and an exponent.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15E", magnitude);
    std::string text(buffer);
    const std::size_t e = text.find('E');
    std::string mantissa = text.substr(0, e);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    return sign + mantissa + text.substr(e);
  }
  // At most 16 significant digits, the rest rounded away.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15e", magnitude);
  const std::string text(buffer);
  const std::size_t e = text.find('e');
  std::string significant = text.substr(0, 1) + text.substr(2, e - 2);  // 16 digits
  const int exponent = std::atoi(text.c_str() + e + 1);
  std::string integer, decimals;
  if (exponent >= 0) {
    significant.append(static_cast<std::size_t>(std::max(0, exponent + 1 - 16)), '0');
    integer = significant.substr(0, static_cast<std::size_t>(exponent + 1));
    decimals = significant.substr(static_cast<std::size_t>(exponent + 1));
  } else {
    decimals = std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
  }
  while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  return sign + integer + (decimals.empty() ? "" : "." + decimals);
}

std::string formatUsing(std::string_view pictureTemplate, const TemplateValues& values) {
  std::string out;
  out.reserve(pictureTemplate.size() + 32);
  std::size_t next = 0;  // the next value to use
  std::size_t i = 0;
  const auto isHash = [&](std::size_t k) {
    return k < pictureTemplate.size() && pictureTemplate[k] == '#';
  };
  while (i < pictureTemplate.size()) {
    const char c = pictureTemplate[i];
    const bool numericStart = c == '#' || (c == '.' && isHash(i + 1));
    if (!numericStart && c != '&') {
      out += c;
      ++i;
      continue;
    }
    // A field: the values may run out, and then the line ends before it.
    if (next >= values.size()) break;
    const TemplateValue& value = values[next++];
    if (c == '&') {
      if (const auto* text = std::get_if<std::string>(&value)) {
        out += *text;
      } else {
        out += numberText(std::get<double>(value));
      }
      ++i;
      continue;
    }
    NumericField field;
    while (isHash(i)) {
      ++field.integerPositions;
      ++i;
    }
    if (i < pictureTemplate.size() && pictureTemplate[i] == '.' && isHash(i + 1)) {
      field.hasPoint = true;
      ++i;
      while (isHash(i)) {
        ++field.decimals;
        ++i;
      }
    }
    if (const auto* number = std::get_if<double>(&value)) {
      out += fillNumericField(field, *number);
    } else {
      out += std::get<std::string>(value);
    }
  }
  return out;
}

}  // namespace umbrarium::numbers
