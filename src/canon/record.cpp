// Parsing of one canon line and evaluation of its polynomial elements.
#include "canon/record.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <tuple>

#include "canon/line_layout.h"

namespace umbrarium::canon {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view field(std::string_view line, const LineField& f) {
  return canonField(line, f.column, f.width);
}

double number(std::string_view line, const LineField& f) {
  return readCanonNumber(field(line, f));
}

// A coefficient's value: a scaled field holds whole units of its last decimal.
double coefficient(std::string_view line, const LineField& f) {
  const double value = number(line, f);
  return f.scaled ? value / powerOfTen(f.decimals) : value;
}

// The polynomial elements of a record, in the order of their fields.
std::array<std::span<double>, 8> elementsOf(EclipseRecord& r) {
  return {r.x,
          r.y,
          r.penumbraRadius,
          r.umbraRadius,
          r.moonRadius,
          r.moonRightAscension,
          r.moonDeclination,
          r.moonParallax};
}

static_assert(std::tuple_size_v<decltype(EclipseRecord::x)> +
                      std::tuple_size_v<decltype(EclipseRecord::y)> +
                      std::tuple_size_v<decltype(EclipseRecord::penumbraRadius)> +
                      std::tuple_size_v<decltype(EclipseRecord::umbraRadius)> +
                      std::tuple_size_v<decltype(EclipseRecord::moonRadius)> +
                      std::tuple_size_v<decltype(EclipseRecord::moonRightAscension)> +
                      std::tuple_size_v<decltype(EclipseRecord::moonDeclination)> +
                      std::tuple_size_v<decltype(EclipseRecord::moonParallax)> ==
                  kCoefficientCount,
              "one coefficient field for each coefficient of a record");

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
  return number(line, kYearField);
}

std::int16_t canonLineKind(std::string_view line) {
  return roundedInt16(number(line, kKindField));
}

EclipseRecord parseEclipseRecord(std::string_view line) {
  EclipseRecord r;
  r.year = number(line, kYearField);
  r.month = roundedInt16(number(line, kMonthField));
  r.day = number(line, kDayField);
  r.kind = roundedInt16(number(line, kKindField));
  r.penumbralMagnitudeText = std::string(field(line, kPenumbralMagnitudeField));
  r.umbralMagnitudeText = std::string(field(line, kUmbralMagnitudeField));
  r.saros = number(line, kSarosField);
  r.referenceHour = number(line, kReferenceHourField);

  std::size_t index = 0;
  for (const std::span<double> element : elementsOf(r)) {
    for (double& c : element) c = coefficient(line, kCoefficientFields[index++]);
  }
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
