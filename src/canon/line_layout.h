// The column layout of a canon line, written once for the reader and the
// writer: every field with its columns, and for the polynomial coefficients
// the grid of decimals they are stored on.
#pragma once

#include <array>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "canon/canon_range.h"

namespace umbrarium::canon {

// The ends of the range of a field that has none.
inline constexpr long kNoLeast = std::numeric_limits<long>::min();
inline constexpr long kNoMost = std::numeric_limits<long>::max();

// One field of the line. A coefficient's value is units / 10^decimals: a
// plain field shows it with `decimals` decimals, a scaled field shows the
// whole number `units` (the reader divides it by 10^decimals). The magnitude
// texts carry their decimals too; the other header fields are integers,
// each with its range. A field is written right-aligned in its columns.
struct LineField {
  const char* name;
  int column;  // first column, counted from 1
  int width;
  int decimals;
  bool scaled;
  // The range of a header field that holds a whole number; the others have
  // none. A field whose range reaches below 0 may hold a minus sign.
  long least = kNoLeast;
  long most = kNoMost;
};

inline constexpr int kCanonLineLength = 249;
inline constexpr int kHeaderFieldCount = 8;
inline constexpr int kCoefficientCount = 26;

// Every field, in the order of the line: the header (date, kind, magnitude
// texts, Saros number, reference hour), then the coefficients x[0..3],
// y[0..3], and [0..2] of the penumbra's, the umbra's and the Moon's radius,
// the Moon's right ascension, declination and parallax.
inline constexpr std::array<LineField, kHeaderFieldCount + kCoefficientCount> kLineFields{{
    {"year", 1, 5, 0, false, static_cast<long>(kFirstCanonYear),
     static_cast<long>(kLastCanonYear)},
    {"month", 7, 2, 0, false, 1, 12},
    {"day", 10, 2, 0, false, 1, 31},
    {"kind", 14, 1, 0, false, 1, 4},
    {"penumbral magnitude", 17, 5, 3, false},
    {"umbral magnitude", 23, 7, 4, false},
    {"saros", 31, 3, 0, false, kFirstSarosSeries, kLastSarosSeries},
    {"reference hour", 36, 2, 0, false, 0, 23},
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

// The header fields by name.
inline constexpr const LineField& kYearField = kLineFields[0];
inline constexpr const LineField& kMonthField = kLineFields[1];
inline constexpr const LineField& kDayField = kLineFields[2];
inline constexpr const LineField& kKindField = kLineFields[3];
inline constexpr const LineField& kPenumbralMagnitudeField = kLineFields[4];
inline constexpr const LineField& kUmbralMagnitudeField = kLineFields[5];
inline constexpr const LineField& kSarosField = kLineFields[6];
inline constexpr const LineField& kReferenceHourField = kLineFields[7];

// The coefficient fields, the line's last 26.
inline constexpr std::span<const LineField, kCoefficientCount> kCoefficientFields =
    std::span(kLineFields).subspan<kHeaderFieldCount, kCoefficientCount>();

// Index in kCoefficientFields of the first coefficient of each element.
inline constexpr int kXIndex = 0, kYIndex = 4, kPenumbraIndex = 8, kUmbraIndex = 11,
                     kMoonRadiusIndex = 14, kRightAscensionIndex = 17, kDeclinationIndex = 20,
                     kParallaxIndex = 23;

// 10^n as a double, exact for the decimals of the line.
constexpr double powerOfTen(int n) {
  double power = 1.0;
  for (int i = 0; i < n; ++i) power *= 10.0;
  return power;
}

// Raised when a text does not fit the columns of its field.
class FieldOverflow : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A line of kCanonLineLength blanks, for the fields to be placed into.
std::string blankCanonLine();

// Blanks the columns of `field` in `line` and puts `text` into them,
// right-aligned; a line that ends before the field is first lengthened with
// blanks. Throws FieldOverflow when the text is wider than the field.
void placeField(std::string& line, const LineField& field, std::string_view text);

// The text of units on a grid of `decimals` decimals: sign, digits, point,
// at least one digit before the point ("-0.0000005", "12.3456789").
std::string decimalText(long long units, int decimals);

// The text of a coefficient of `units` as its field shows it: the whole
// number for a scaled field, decimalText for a plain one.
std::string coefficientText(const LineField& field, long long units);

}  // namespace umbrarium::canon
