// One line of the canon file TENEBRA.TXT, parsed, and the evaluators of its
// polynomial elements. Times t are hours from the record's reference instant
// (its date at the whole hour referenceHour, Dynamical Time).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace umbrarium::canon {

enum class EclipseKind : std::int16_t {
  Total = 1,
  Partial = 2,
  TotalPenumbral = 3,
  PartialPenumbral = 4,
};

struct EclipseRecord {
  double year = 0;  // astronomical numbering
  std::int16_t month = 0;
  double day = 0;
  std::int16_t kind = 0;               // an EclipseKind value
  std::string penumbralMagnitudeText;  // columns 17-21, as stored
  std::string umbralMagnitudeText;     // columns 23-29, as stored
  double saros = 0;
  double referenceHour = 0;   // T0, Dynamical Time
  std::array<double, 4> x{};  // degrees, degrees per hour^n
  std::array<double, 4> y{};
  std::array<double, 3> penumbraRadius{};  // degrees
  std::array<double, 3> umbraRadius{};
  std::array<double, 3> moonRadius{};
  std::array<double, 3> moonRightAscension{};
  std::array<double, 3> moonDeclination{};
  std::array<double, 3> moonParallax{};
};

// True for kinds 1 and 2, the eclipses that reach the umbra.
inline bool isUmbral(std::int16_t kind) {
  return kind <= 2;
}

// A numeric field by the canon's number rule: leading blanks skipped, an
// optional sign, digits with an optional decimal point, ending at the first
// character that cannot continue the number; no digits reads as 0.
double readCanonNumber(std::string_view field);

// The field of `width` columns starting at `column` (counted from 1), cut
// short by the end of the line.
std::string_view canonField(std::string_view line, int column, int width);

double canonLineYear(std::string_view line);        // columns 1-5
std::int16_t canonLineKind(std::string_view line);  // column 14, rounded
EclipseRecord parseEclipseRecord(std::string_view line);

// Evaluators, degrees (rates in degrees per hour), t in hours.
double xAt(const EclipseRecord& record, double t);
double yAt(const EclipseRecord& record, double t);
double xRateAt(const EclipseRecord& record, double t);
double yRateAt(const EclipseRecord& record, double t);
double penumbraRadiusAt(const EclipseRecord& record, double t);
double umbraRadiusAt(const EclipseRecord& record, double t);
double moonRadiusAt(const EclipseRecord& record, double t);
double rightAscensionAt(const EclipseRecord& record, double t);
double declinationAt(const EclipseRecord& record, double t);
double parallaxAt(const EclipseRecord& record, double t);

}  // namespace umbrarium::canon
