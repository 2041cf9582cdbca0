// Parsing of one canon line and evaluation of its polynomial elements.
#include "canon/record.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace umbrarium::canon {

namespace {

// Columns (from 1) and widths of the fields of a canon line.
struct FieldColumns {
  int column;
  int width;
};

constexpr FieldColumns kYear{1, 5};
constexpr FieldColumns kMonth{7, 2};
constexpr FieldColumns kDay{10, 2};
constexpr FieldColumns kKind{14, 1};
constexpr FieldColumns kPenumbralMagnitude{17, 5};
constexpr FieldColumns kUmbralMagnitude{23, 7};
constexpr FieldColumns kSaros{31, 3};
constexpr FieldColumns kReferenceHour{36, 2};

constexpr double kScale7 = 10000000.0;
constexpr double kScale8 = 100000000.0;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view field(std::string_view line, FieldColumns columns) {
  return canonField(line, columns.column, columns.width);
}

double number(std::string_view line, FieldColumns columns) {
  return readCanonNumber(field(line, columns));
}

// A number rounded to the nearest integer, halves to the even neighbour,
// held in 16 bits (values beyond the range are held at its ends).
std::int16_t roundedInt16(double value) {
  const double rounded = std::nearbyint(value);
  if (!(rounded >= std::numeric_limits<std::int16_t>::min())) {
    return std::numeric_limits<std::int16_t>::min();
  }
  if (rounded > std::numeric_limits<std::int16_t>::max()) {
    return std::numeric_limits<std::int16_t>::max();
  }
  return static_cast<std::int16_t>(rounded);
}

// Value of a quadratic polynomial: (c[2]·t + c[1])·t + c[0].
double quadratic(const std::array<double, 3>& c, double t) {
  return (c[2] * t + c[1]) * t + c[0];
}

// Value of a cubic polynomial: ((c[3]·t + c[2])·t + c[1])·t + c[0].
double cubic(const std::array<double, 4>& c, double t) {
  return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
}

// Its derivative: (2·t·c[2] + c[1]) + 3·t·t·c[3].
double cubicRate(const std::array<double, 4>& c, double t) {
  return (2 * t * c[2] + c[1]) + 3 * t * t * c[3];
}

}  // namespace

double readCanonNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t start = i;
  bool point = false;
  bool digits = false;
  while (i < text.size()) {
    if (isDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  if (!digits) {
    return 0.0;
  }
  double value = 0.0;
  const std::string_view body = text.substr(start, i - start);
  const auto result =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{}) {
    return 0.0;  // out of the range of a double
  }
  if (value == 0.0) {
    return 0.0;  // "-0" reads as plain 0
  }
  return negative ? -value : value;
}

std::string_view canonField(std::string_view line, int column, int width) {
  if (column < 1 || width <= 0) {
    return {};
  }
  const auto start = static_cast<std::size_t>(column - 1);
  if (start >= line.size()) {
    return {};
  }
  return line.substr(start, static_cast<std::size_t>(width));
}

double canonLineYear(std::string_view line) {
  return number(line, kYear);
}

std::int16_t canonLineKind(std::string_view line) {
  return roundedInt16(number(line, kKind));
}

EclipseRecord parseEclipseRecord(std::string_view line) {
  EclipseRecord r;
  r.year = number(line, kYear);
  r.month = roundedInt16(number(line, kMonth));
  r.day = number(line, kDay);
  r.kind = roundedInt16(number(line, kKind));
  r.penumbralMagnitudeText = std::string(field(line, kPenumbralMagnitude));
  r.umbralMagnitudeText = std::string(field(line, kUmbralMagnitude));
  r.saros = number(line, kSaros);
  r.referenceHour = number(line, kReferenceHour);

  r.x[0] = number(line, {40, 10});
  r.x[1] = number(line, {51, 10});
  r.x[2] = number(line, {62, 5}) / kScale7;
  r.x[3] = number(line, {68, 5}) / kScale8;
  r.y[0] = number(line, {74, 10});
  r.y[1] = number(line, {85, 10});
  r.y[2] = number(line, {96, 5}) / kScale7;
  r.y[3] = number(line, {102, 5}) / kScale8;

  r.penumbraRadius[0] = number(line, {108, 8});
  r.penumbraRadius[1] = number(line, {117, 5}) / kScale7;
  r.penumbraRadius[2] = number(line, {123, 5}) / kScale8;
  r.umbraRadius[0] = number(line, {129, 8});
  r.umbraRadius[1] = number(line, {138, 5}) / kScale7;
  r.umbraRadius[2] = number(line, {144, 5}) / kScale8;
  r.moonRadius[0] = number(line, {150, 8});
  r.moonRadius[1] = number(line, {159, 5}) / kScale7;
  r.moonRadius[2] = number(line, {165, 4}) / kScale8;

  r.moonRightAscension[0] = number(line, {170, 9});
  r.moonRightAscension[1] = number(line, {180, 7});
  r.moonRightAscension[2] = number(line, {188, 9});
  r.moonDeclination[0] = number(line, {198, 9});
  r.moonDeclination[1] = number(line, {208, 8});
  r.moonDeclination[2] = number(line, {217, 9});
  r.moonParallax[0] = number(line, {227, 8});
  r.moonParallax[1] = number(line, {236, 9});
  r.moonParallax[2] = number(line, {246, 4}) / kScale8;
  return r;
}

// x of the Moon's centre from the shadow's centre, degrees (west positive),
// t hours from the reference instant; cubic of the canon line, Horner form.
double xAt(const EclipseRecord& record, double t) {
  return cubic(record.x, t);
}

// y of the Moon's centre from the shadow's centre, degrees (north positive).
double yAt(const EclipseRecord& record, double t) {
  return cubic(record.y, t);
}

// dx/dt in degrees per hour, derivative of the cubic of x.
double xRateAt(const EclipseRecord& record, double t) {
  return cubicRate(record.x, t);
}

// dy/dt in degrees per hour, derivative of the cubic of y.
double yRateAt(const EclipseRecord& record, double t) {
  return cubicRate(record.y, t);
}

// Radius of the penumbra at the Moon's distance, geocentric, degrees.
double penumbraRadiusAt(const EclipseRecord& record, double t) {
  return quadratic(record.penumbraRadius, t);
}

// Radius of the umbra at the Moon's distance, geocentric, degrees.
double umbraRadiusAt(const EclipseRecord& record, double t) {
  return quadratic(record.umbraRadius, t);
}

// Geocentric semi-diameter of the Moon, degrees.
double moonRadiusAt(const EclipseRecord& record, double t) {
  return quadratic(record.moonRadius, t);
}

// Geocentric right ascension of the Moon, degrees.
double rightAscensionAt(const EclipseRecord& record, double t) {
  return quadratic(record.moonRightAscension, t);
}

// Geocentric declination of the Moon, degrees.
double declinationAt(const EclipseRecord& record, double t) {
  return quadratic(record.moonDeclination, t);
}

// Equatorial horizontal parallax of the Moon, degrees.
double parallaxAt(const EclipseRecord& record, double t) {
  return quadratic(record.moonParallax, t);
}

}  // namespace umbrarium::canon
