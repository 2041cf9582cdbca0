/*
 * Turns the values of one eclipse into a fixed-column canon line, and rounds magnitudes into the
 * texts that line stores. formatCanonLine starts from a blank line and places each field by the
 * shared layout. The two magnitude texts must already come from umbralMagnitudeText and
 * penumbralMagnitudeText, which round to the field's decimals, keep the value on the side its
 * eclipse kind requires and pad it to the field width.
 */
#include "generator/canon_line.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace umbrarium::generator {
namespace {

// The text of a magnitude rounded to its field's grid: right-aligned in the
// whole field.
std::string magnitudeText(long long units, const canon::LineField& field) {
  // A text longer than the field throws FieldOverflow instead of being cut, so a value never
  // spills into the next column.
  std::string text = decimalText(units, field.decimals);
  const auto width = static_cast<std::size_t>(field.width);
  if (text.size() > width) {
    throw FieldOverflow(std::string(field.name) + " does not fit " + std::to_string(field.width) +
                        " columns: " + text);
  }
  // Right-aligns with leading blanks: a 6-character text in an 8-column field gets 2 blanks before
  // it.
  return std::string(width - text.size(), ' ') + text;
}

long long magnitudeUnits(double magnitude, int decimals) {
  // Rounds to the nearest whole unit of the last decimal, halves away from zero: 0.99996 with 4
  // decimals gives 9999.6, hence 10000 units.
  return std::llround(magnitude * std::pow(10.0, decimals));
}

}  // namespace

std::string formatCanonLine(const CanonLine& line) {
  using canon::placeField;
  const canon::LineField& penumbral = canon::kPenumbralMagnitudeField;
  const canon::LineField& umbral = canon::kUmbralMagnitudeField;
  std::string text = canon::blankCanonLine();
  placeField(text, canon::kYearField, std::to_string(line.year));
  placeField(text, canon::kMonthField, std::to_string(line.month));
  placeField(text, canon::kDayField, std::to_string(line.day));
  placeField(text, canon::kKindField, std::to_string(line.kind));
  // The magnitude texts are placed as given, not padded, so each must already be exactly as wide
  // as its field.
  if (line.penumbralMagnitudeText.size() != static_cast<std::size_t>(penumbral.width) ||
      line.umbralMagnitudeText.size() != static_cast<std::size_t>(umbral.width)) {
    throw FieldOverflow("canon line magnitude texts must be " + std::to_string(penumbral.width) +
                        " and " + std::to_string(umbral.width) + " characters");
  }
  placeField(text, penumbral, line.penumbralMagnitudeText);
  placeField(text, umbral, line.umbralMagnitudeText);
  placeField(text, canon::kSarosField, std::to_string(line.saros));
  placeField(text, canon::kReferenceHourField, std::to_string(line.referenceHour));
  // units[i] goes to kCoefficientFields[i], and coefficientText turns it into that field's column
  // text.
  for (std::size_t i = 0; i < kCoefficientFields.size(); ++i) {
    placeField(text, kCoefficientFields[i],
               canon::coefficientText(kCoefficientFields[i], line.units[i]));
  }
  return text;
}

std::string umbralMagnitudeText(double magnitude, int kind) {
  const canon::LineField& field = canon::kUmbralMagnitudeField;
  long long units = magnitudeUnits(magnitude, field.decimals);
  // The bounds stop rounding from carrying a value across the threshold of its kind. A partial
  // eclipse at 0.99996 rounds to 10000 but is held at 9999. Any kind other than 1 or 2 gets at
  // most -1, so -0.00003, which rounds to 0, becomes -1.
  if (kind == 1) {
    units = std::max(units, 10000LL);
  } else if (kind == 2) {
    units = std::clamp(units, 1LL, 9999LL);
  } else {
    units = std::min(units, -1LL);
  }
  return magnitudeText(units, field);
}

std::string penumbralMagnitudeText(double magnitude, int kind) {
  const canon::LineField& field = canon::kPenumbralMagnitudeField;
  long long units = magnitudeUnits(magnitude, field.decimals);
  // Kind 3 is held at 1000 or more and kind 4 at 1 to 999. Every other kind is held at 1 or more,
  // so a computed 0.0004 rounds to 0 and is shown as 1 unit.
  if (kind == 3) {
    units = std::max(units, 1000LL);
  } else if (kind == 4) {
    units = std::clamp(units, 1LL, 999LL);
  } else {
    units = std::max(units, 1LL);
  }
  return magnitudeText(units, field);
}

}  // namespace umbrarium::generator
