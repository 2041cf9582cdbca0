// The angle formulas that every part of the program shares: longitudes
// brought into one turn, the position angle of a point on the shadow's plane,
// and the obliquity of the ecliptic. The units (degrees and radians) are
// numbers/angle_units.h's, used here by their plain names.
#pragma once

#include <cmath>

#include "canon/calendar.h"
#include "numbers/angle_units.h"

namespace umbrarium::sky {

using numbers::degreesOf;
using numbers::kRadiansPerDegree;
using numbers::radiansOf;

// A longitude (or an hour angle) in degrees brought into -180 (included) to
// 180 (excluded).
inline double normalLongitudeDegrees(double degrees) {
  return canon::floorMod(degrees + 180.0, 360.0) - 180.0;
}

// Position angle of the Moon's centre seen from the shadow's centre.
//   Given: x (degrees, toward the west) and y (degrees, toward the north) of
//   the Moon's centre from the shadow's centre.
//   Returns: degrees counted from the north through the east, 0 <= angle <
//   360; 0 at the centre itself.
//   Method: x = -D sin P and y = D cos P, so P = atan2(-x, y).
inline double positionAngleDegrees(double x, double y) {
  double angle = degreesOf(std::atan2(-x, y));
  if (angle < 0) angle += 360.0;
  return angle + 0.0;  // no negative zero
}

// Mean obliquity of the ecliptic.
//   Given: julianCenturies from J2000.0 (Julian Day 2451545.0).
//   Returns: degrees.
//   Method: the IAU 1980 expression, 23°26'21.448" - 46.8150" T
//   - 0.00059" T^2 + 0.001813" T^3 (Meeus, Astronomical Algorithms, eq. 22.2).
inline double meanObliquityDegrees(double julianCenturies) {
  const double t = julianCenturies;
  const double t2 = t * t;
  return 23.439291111 - 0.013004167 * t - t2 / 6101695.0 + t2 * t / 1985659.0;
}

}  // namespace umbrarium::sky
