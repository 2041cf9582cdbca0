/*
 * Turns Moon and Sun positions from the ephemeris into the quantities of a lunar eclipse. These
 * are the Moon's offset from the shadow centre, the Moon's parallax and radius, the penumbra and
 * umbra radii, the two magnitudes and the kind. eclipseGeometryAt ties the helpers together for
 * one instant. The lunation and saros helpers convert between Julian Days and mean lunation
 * numbers.
 */
#include "generator/geometry.h"

#include <cmath>

#include "numbers/angle_units.h"

namespace umbrarium::generator {
namespace {

using numbers::kRadiansPerDegree;
constexpr double kNewMoon2000JulianDay = 2451550.1;
constexpr double kSynodicMonthDays = 29.530588853;

}  // namespace

ShadowOffset moonOffsetFromShadow(const ApparentPosition& moon, const ApparentPosition& sun) {
  // The shadow centre is the antisolar point: right ascension plus 180 degrees, declination
  // negated.
  const double shadowRa = (sun.rightAscensionDeg + 180.0) * kRadiansPerDegree;
  const double shadowDec = -sun.declinationDeg * kRadiansPerDegree;
  const double moonRa = moon.rightAscensionDeg * kRadiansPerDegree;
  const double moonDec = moon.declinationDeg * kRadiansPerDegree;
  const double deltaRa = moonRa - shadowRa;
  // East and north components of the direction to the Moon, and the cosine
  // of the separation.
  const double east = std::cos(moonDec) * std::sin(deltaRa);
  const double north = std::cos(shadowDec) * std::sin(moonDec) -
                       std::sin(shadowDec) * std::cos(moonDec) * std::cos(deltaRa);
  const double cosine = std::sin(shadowDec) * std::sin(moonDec) +
                        std::cos(shadowDec) * std::cos(moonDec) * std::cos(deltaRa);
  // Sine and cosine of the separation are kept apart, so atan2 stays well conditioned near 0 and
  // near 180 degrees, where acos or asin alone would not.
  const double sine = std::hypot(east, north);
  const double distanceDeg = std::atan2(sine, cosine) / kRadiansPerDegree;
  // With the Moon exactly at the shadow centre there is no direction, so the offset is zero
  // instead of a division by zero.
  if (sine == 0.0) return ShadowOffset{0.0, 0.0};
  // The unit direction (east, north) is scaled to the separation in degrees, with the east
  // component's sign flipped in the first value.
  return ShadowOffset{-distanceDeg * east / sine, distanceDeg * north / sine};
}

double moonParallaxDeg(double moonDistanceAu) {
  // Horizontal parallax: the Earth's equatorial radius over the Moon's distance in kilometres.
  return std::asin(kEarthEquatorialRadiusKm / (moonDistanceAu * kAstronomicalUnitKm)) /
         kRadiansPerDegree;
}

double moonSemiDiameterDeg(double moonParallaxDeg) {
  return std::asin(kMoonRadiusRatio * std::sin(moonParallaxDeg * kRadiansPerDegree)) /
         kRadiansPerDegree;
}

double sunSemiDiameterDeg(double sunDistanceAu) {
  // Both solar values fall inversely with distance, and dividing by 3600 turns arcseconds into
  // degrees.
  return kSunSemiDiameterArcsecAt1Au / sunDistanceAu / 3600.0;
}

double sunParallaxDeg(double sunDistanceAu) {
  return kSunParallaxArcsecAt1Au / sunDistanceAu / 3600.0;
}

double penumbraRadiusDeg(double moonParallaxDeg, double sunSemiDiameterDeg, double sunParallaxDeg) {
  return kShadowFactor * moonParallaxDeg + sunSemiDiameterDeg + sunParallaxDeg;
}

double umbraRadiusDeg(double moonParallaxDeg, double sunSemiDiameterDeg, double sunParallaxDeg) {
  // Differs from the penumbra only in the sign of the Sun's semi-diameter, so for the same inputs
  // the penumbra radius is larger by twice that semi-diameter.
  return kShadowFactor * moonParallaxDeg - sunSemiDiameterDeg + sunParallaxDeg;
}

EclipseGeometry eclipseGeometryAt(const Ephemeris& ephemeris, double jdTT) {
  const ApparentPosition moon = ephemeris.moon(jdTT);
  const ApparentPosition sun = ephemeris.sun(jdTT);
  EclipseGeometry g;
  g.offset = moonOffsetFromShadow(moon, sun);
  g.moonParallaxDeg = moonParallaxDeg(moon.distanceAu);
  g.moonRadiusDeg = moonSemiDiameterDeg(g.moonParallaxDeg);
  const double sunRadius = sunSemiDiameterDeg(sun.distanceAu);
  const double sunParallax = sunParallaxDeg(sun.distanceAu);
  g.penumbraRadiusDeg = penumbraRadiusDeg(g.moonParallaxDeg, sunRadius, sunParallax);
  g.umbraRadiusDeg = umbraRadiusDeg(g.moonParallaxDeg, sunRadius, sunParallax);
  g.moonRightAscensionDeg = moon.rightAscensionDeg;
  g.moonDeclinationDeg = moon.declinationDeg;
  return g;
}

Magnitudes eclipseMagnitudes(double distanceDeg, double penumbraRadiusDeg, double umbraRadiusDeg,
                             double moonRadiusDeg) {
  // Each magnitude is the fraction of the Moon's diameter inside a shadow circle. At a distance of
  // radius minus Moon radius it is 1, at radius plus Moon radius it is 0, and beyond that it turns
  // negative.
  return Magnitudes{(penumbraRadiusDeg + moonRadiusDeg - distanceDeg) / (2.0 * moonRadiusDeg),
                    (umbraRadiusDeg + moonRadiusDeg - distanceDeg) / (2.0 * moonRadiusDeg)};
}

int eclipseKind(const Magnitudes& magnitudes) {
  // Tested in order: 1 for an umbral magnitude of at least 1, 2 for one above 0, 3 for a penumbral
  // magnitude of at least 1, and 4 for the rest.
  if (magnitudes.umbral >= 1.0) return 1;
  if (magnitudes.umbral > 0.0) return 2;
  if (magnitudes.penumbral >= 1.0) return 3;
  return 4;
}

double lunationOfJulianDay(double jdTT) {
  // Inverse of meanFullMoonJulianDay: the half-lunation shift maps the mean full moon of lunation
  // n back to exactly n.
  return (jdTT - kNewMoon2000JulianDay) / kSynodicMonthDays - 0.5;
}

double meanFullMoonJulianDay(long lunation) {
  return kNewMoon2000JulianDay + kSynodicMonthDays * (static_cast<double>(lunation) + 0.5);
}

int sarosNumber(double jdTT) {
  const long lunation = std::lround(lunationOfJulianDay(jdTT));
  // C++ % is negative for a negative lunation, so adding 223 before the second modulo keeps the
  // residue in 0 to 222.
  const long residue = ((38 * lunation + 124) % 223 + 223) % 223;
  const double centre = 127.18 + 0.002509 * static_cast<double>(lunation);
  // The member of the residue class nearest to the centre of the band.
  const double steps = std::round((centre - static_cast<double>(residue)) / 223.0);
  return static_cast<int>(residue + 223 * static_cast<long>(steps));
}

}  // namespace umbrarium::generator
