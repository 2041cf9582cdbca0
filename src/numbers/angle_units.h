// Angle units: degrees and radians, for the astronomy and the pictures alike.
#pragma once

#include <numbers>

namespace umbrarium::numbers {

// Radians in one degree (the same double as atan(1) / 45).
inline constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Degrees to radians.
inline double radiansOf(double degrees) {
  return degrees * kRadiansPerDegree;
}

// Radians to degrees.
inline double degreesOf(double radians) {
  return radians / kRadiansPerDegree;
}

}  // namespace umbrarium::numbers
