#include "generator/canon_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace umbrarium::generator {
namespace {

void place(std::string& text, std::string_view name, int column, int width,
           const std::string& value) {
  if (static_cast<int>(value.size()) > width) {
    throw FieldOverflow("canon line field " + std::string(name) + " does not fit " +
                        std::to_string(width) + " columns: \"" + value + "\"");
  }
  // Right-aligned in its columns.
  const std::size_t start = static_cast<std::size_t>(column - 1 + width) - value.size();
  text.replace(start, value.size(), value);
}

long long magnitudeUnits(double magnitude, int decimals) {
  return std::llround(magnitude * std::pow(10.0, decimals));
}

}  // namespace

std::string decimalText(long long units, int decimals) {
  const bool negative = units < 0;
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(units)
                                                : static_cast<unsigned long long>(units);
  std::string digits = std::to_string(magnitude);
  const auto places = static_cast<std::size_t>(std::max(decimals, 0));
  if (places == 0) return negative ? "-" + digits : digits;
  // At least one digit before the point.
  if (digits.size() <= places) digits = std::string(places + 1 - digits.size(), '0') + digits;
  const std::size_t point = digits.size() - places;
  std::string text = negative ? "-" : "";
  text.append(digits, 0, point);
  text.push_back('.');
  text.append(digits, point, places);
  return text;
}

std::string formatCanonLine(const CanonLine& line) {
  std::string text(kCanonLineLength, ' ');
  place(text, "year", 1, 5, std::to_string(line.year));
  place(text, "month", 7, 2, std::to_string(line.month));
  place(text, "day", 10, 2, std::to_string(line.day));
  place(text, "kind", 14, 1, std::to_string(line.kind));
  if (line.penumbralMagnitudeText.size() != 5 || line.umbralMagnitudeText.size() != 7) {
    throw FieldOverflow("canon line magnitude texts must be 5 and 7 characters");
  }
  place(text, "penumbral magnitude", 17, 5, line.penumbralMagnitudeText);
  place(text, "umbral magnitude", 23, 7, line.umbralMagnitudeText);
  place(text, "saros", 31, 3, std::to_string(line.saros));
  place(text, "reference hour", 36, 2, std::to_string(line.referenceHour));
  for (int i = 0; i < kCoefficientCount; ++i) {
    const CoefficientField& field = kCoefficientFields[static_cast<std::size_t>(i)];
    const long long units = line.units[static_cast<std::size_t>(i)];
    place(text, field.name, field.column, field.width,
          field.scaled ? std::to_string(units) : decimalText(units, field.decimals));
  }
  return text;
}

std::string umbralMagnitudeText(double magnitude, int kind) {
  long long units = magnitudeUnits(magnitude, 4);
  if (kind == 1) {
    units = std::max(units, 10000LL);
  } else if (kind == 2) {
    units = std::clamp(units, 1LL, 9999LL);
  } else {
    units = std::min(units, -1LL);
  }
  std::string text = decimalText(units, 4);
  if (text.size() > 7) throw FieldOverflow("umbral magnitude does not fit 7 columns: " + text);
  return std::string(7 - text.size(), ' ') + text;
}

std::string penumbralMagnitudeText(double magnitude, int kind) {
  long long units = magnitudeUnits(magnitude, 3);
  if (kind == 3) {
    units = std::max(units, 1000LL);
  } else if (kind == 4) {
    units = std::clamp(units, 1LL, 999LL);
  } else {
    units = std::max(units, 1LL);
  }
  std::string text = decimalText(units, 3);
  if (text.size() > 5) throw FieldOverflow("penumbral magnitude does not fit 5 columns: " + text);
  return std::string(5 - text.size(), ' ') + text;
}

}  // namespace umbrarium::generator
