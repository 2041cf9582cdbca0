// The text of one canon line: fixed columns, blanks between the fields, plain
// decimal numbers.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace umbrarium::generator {

// Raised when a value does not fit the columns of its field.
class FieldOverflow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One polynomial coefficient of the line. Its value is units / 10^decimals;
// a plain field shows it with `decimals` decimals, a scaled field shows the
// whole number `units` (the reader divides it by 10^decimals).
struct CoefficientField {
  const char* name;
  int column;  // first column, counted from 1
  int width;
  int decimals;
  bool scaled;
};

inline constexpr int kCoefficientCount = 26;
inline constexpr int kCanonLineLength = 249;

// The coefficient fields in the order of the line: x[0..3], y[0..3], then
// [0..2] of the penumbra's, the umbra's and the Moon's radius, the Moon's
// right ascension, declination and parallax.
inline constexpr std::array<CoefficientField, kCoefficientCount> kCoefficientFields{{
    {"x0", 40, 10, 7, false},
    {"x1", 51, 10, 7, false},
    {"x2", 62, 5, 7, true},
    {"x3", 68, 5, 8, true},
    {"y0", 74, 10, 7, false},
    {"y1", 85, 10, 7, false},
    {"y2", 96, 5, 7, true},
    {"y3", 102, 5, 8, true},
    {"penumbra0", 108, 8, 6, false},
    {"penumbra1", 117, 5, 7, true},
    {"penumbra2", 123, 5, 8, true},
    {"umbra0", 129, 8, 6, false},
    {"umbra1", 138, 5, 7, true},
    {"umbra2", 144, 5, 8, true},
    {"moonRadius0", 150, 8, 6, false},
    {"moonRadius1", 159, 5, 7, true},
    {"moonRadius2", 165, 4, 8, true},
    {"rightAscension0", 170, 9, 5, false},
    {"rightAscension1", 180, 7, 5, false},
    {"rightAscension2", 188, 9, 6, false},
    {"declination0", 198, 9, 5, false},
    {"declination1", 208, 8, 5, false},
    {"declination2", 217, 9, 6, false},
    {"parallax0", 227, 8, 6, false},
    {"parallax1", 236, 9, 6, false},
    {"parallax2", 246, 4, 8, true},
}};

// Index of the first coefficient of each element in kCoefficientFields.
inline constexpr int kXIndex = 0, kYIndex = 4, kPenumbraIndex = 8, kUmbraIndex = 11,
                     kMoonRadiusIndex = 14, kRightAscensionIndex = 17, kDeclinationIndex = 20,
                     kParallaxIndex = 23;

struct CanonLine {
  int year = 0;
  int month = 0;
  int day = 0;
  int kind = 0;
  std::string penumbralMagnitudeText;  // 5 characters
  std::string umbralMagnitudeText;     // 7 characters
  int saros = 0;
  int referenceHour = 0;
  std::array<long long, kCoefficientCount> units{};  // see kCoefficientFields
};

// The line's text (without line end), 249 characters. Throws FieldOverflow
// when a value does not fit its columns.
std::string formatCanonLine(const CanonLine& line);

// The text of units on a grid of `decimals` decimals: sign, digits, point.
std::string decimalText(long long units, int decimals);

// Magnitude texts, rounded to the nearest unit of the last decimal and then
// kept on the side of the thresholds that the kind claims: an umbral
// magnitude is at least 1 for a total eclipse, 0.0001 to 0.9999 for a partial
// one, at most -0.0001 for a penumbral one; a penumbral magnitude is at least
// 1 for a total penumbral eclipse and 0.001 to 0.999 for a partial penumbral
// one. The umbral text is 7 columns with 4 decimals, the penumbral 5 columns
// with 3 decimals.
std::string umbralMagnitudeText(double magnitude, int kind);
std::string penumbralMagnitudeText(double magnitude, int kind);

}  // namespace umbrarium::generator
