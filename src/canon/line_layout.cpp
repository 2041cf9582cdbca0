// Writing fields into a canon line.
#include "canon/line_layout.h"

#include <algorithm>
#include <cstddef>

namespace umbrarium::canon {

std::string blankCanonLine() {
  return std::string(static_cast<std::size_t>(kCanonLineLength), ' ');
}

void placeField(std::string& line, const LineField& field, std::string_view text) {
  const auto width = static_cast<std::size_t>(field.width);
  if (text.size() > width) {
    throw FieldOverflow("canon line field " + std::string(field.name) + " does not fit " +
                        std::to_string(field.width) + " columns: \"" + std::string(text) + "\"");
  }
  const auto start = static_cast<std::size_t>(field.column - 1);
  if (line.size() < start + width) line.resize(start + width, ' ');
  line.replace(start, width, width, ' ');
  line.replace(start + width - text.size(), text.size(), text);
}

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

std::string coefficientText(const LineField& field, long long units) {
  return field.scaled ? std::to_string(units) : decimalText(units, field.decimals);
}

}  // namespace umbrarium::canon
