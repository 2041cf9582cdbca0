#include "sky/sun.h"

#include <cmath>

#include "canon/calendar.h"
#include "sky/angles.h"

namespace umbrarium::sky {

namespace {

// The Sun's mean longitude L0, degrees in 0 to 360 (Meeus eq. 25.2 with the
// single-precision constant 280.466 and 0.0003032 T^2 as T / 3298.15).
double sunMeanLongitudeDegrees(double julianCenturiesTT) {
  const double t = julianCenturiesTT;
  return canon::floorMod(
      (t / static_cast<double>(3298.15f) + 36000.76983) * t + static_cast<double>(280.466f), 360);
}

// The Sun's mean anomaly M, degrees in 0 to 360 (Meeus eq. 25.3).
double sunMeanAnomalyDegrees(double julianCenturiesTT) {
  const double t = julianCenturiesTT;
  return canon::floorMod((35999.05029 - static_cast<double>(0.0001537f) * t) * t + 357.52911, 360);
}

}  // namespace

double sunLongitudeDegrees(double julianCenturiesTT) {
  const double t = julianCenturiesTT;
  const double meanAnomaly = sunMeanAnomalyDegrees(t);
  return sunMeanLongitudeDegrees(t) +
         (static_cast<double>(1.914602f) - static_cast<double>(0.004817f) * t) *
             std::sin(radiansOf(meanAnomaly)) +
         static_cast<double>(0.019993f) * std::sin(radiansOf(2 * meanAnomaly));
}

double eclipticSlopeAtShadow(double julianCenturiesTT) {
  const double obliquity = meanObliquityDegrees(julianCenturiesTT);
  return std::tan(radiansOf(obliquity)) *
         std::cos(radiansOf(sunLongitudeDegrees(julianCenturiesTT)));
}

}  // namespace umbrarium::sky
