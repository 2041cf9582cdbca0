// The text of one canon line: fixed columns, blanks between the fields, plain
// decimal numbers.
#pragma once

#include <array>
#include <string>

#include "canon/line_layout.h"

namespace umbrarium::generator {

// The layout of the line is the reader's (canon/line_layout.h).
using canon::FieldOverflow;
using CoefficientField = canon::LineField;
using canon::kCanonLineLength;
using canon::kCoefficientCount;
using canon::kCoefficientFields;
using canon::kDeclinationIndex;
using canon::kMoonRadiusIndex;
using canon::kParallaxIndex;
using canon::kPenumbraIndex;
using canon::kRightAscensionIndex;
using canon::kUmbraIndex;
using canon::kXIndex;
using canon::kYIndex;

struct CanonLine {
  int year = 0;
  int month = 0;
  int day = 0;
  int kind = 0;
  std::string penumbralMagnitudeText;  // as wide as its field
  std::string umbralMagnitudeText;     // as wide as its field
  int saros = 0;
  int referenceHour = 0;
  std::array<long long, kCoefficientCount> units{};  // see kCoefficientFields
};

// The line's text (without line end), kCanonLineLength characters. Throws FieldOverflow
// when a value does not fit its columns.
std::string formatCanonLine(const CanonLine& line);

// The text of units on a grid of `decimals` decimals: sign, digits, point.
using canon::decimalText;

// Magnitude texts, rounded to the nearest unit of the last decimal and then
// kept on the side of the thresholds that the kind claims: an umbral
// magnitude is at least 1 for a total eclipse, 0.0001 to 0.9999 for a partial
// one, at most -0.0001 for a penumbral one; a penumbral magnitude is at least
// 1 for a total penumbral eclipse and 0.001 to 0.999 for a partial penumbral
// one. Each text fills its field, with the field's decimals (4 for the
// umbral magnitude, 3 for the penumbral one).
std::string umbralMagnitudeText(double magnitude, int kind);
std::string penumbralMagnitudeText(double magnitude, int kind);

}  // namespace umbrarium::generator
