// The geometry of a lunar eclipse at one instant: the Moon's centre relative to
// the centre of the Earth's shadow, the radii of the shadow and of the Moon,
// the magnitudes, the kind and the Saros series.
#pragma once

#include "generator/ephemeris.h"

namespace umbrarium::generator {

// Ratio of the Moon's radius to the Earth's equatorial radius.
inline constexpr double kMoonRadiusRatio = 0.2724880;
// Danjon's rule: the Earth's radius at latitude 45 degrees (0.998340 of the
// equatorial one) enlarged by 1/85 for the atmosphere.
inline constexpr double kShadowFactor = 0.998340 * (1.0 + 1.0 / 85.0);
inline constexpr double kEarthEquatorialRadiusKm = 6378.137;
inline constexpr double kAstronomicalUnitKm = 149597870.7;
inline constexpr double kSunSemiDiameterArcsecAt1Au = 959.63;
inline constexpr double kSunParallaxArcsecAt1Au = 8.794148;

// Position of the Moon's centre relative to the shadow's centre, degrees:
// x toward the west, y toward the north, x^2 + y^2 = D^2.
struct ShadowOffset {
  double xDeg = 0;
  double yDeg = 0;
};

// Offset of the Moon from the antisolar point (right ascension of the Sun
// + 180 degrees, declination negated) in an azimuthal equidistant projection
// about that point: D the true angular separation, P the position angle from
// north through east, x = -D sin P, y = D cos P. Inputs apparent geocentric
// positions of date. Spherical trigonometry (e.g. Meeus, Astronomical
// Algorithms, ch. 17 and 48).
ShadowOffset moonOffsetFromShadow(const ApparentPosition& moon, const ApparentPosition& sun);

// Equatorial horizontal parallax of the Moon, degrees, from its distance in
// au: asin(equatorial radius / distance).
double moonParallaxDeg(double moonDistanceAu);
// Geocentric semi-diameter of the Moon, degrees, from its parallax in degrees:
// asin(k sin parallax), k = kMoonRadiusRatio.
double moonSemiDiameterDeg(double moonParallaxDeg);
// Geocentric semi-diameter of the Sun, degrees: 959.63" / distance in au.
double sunSemiDiameterDeg(double sunDistanceAu);
// Horizontal parallax of the Sun, degrees: 8.794148" / distance in au.
double sunParallaxDeg(double sunDistanceAu);
// Radii of the penumbra and of the umbra at the Moon's distance, degrees, by
// Danjon's rule: f * parallax of the Moon +/- semi-diameter of the Sun
// + parallax of the Sun, f = kShadowFactor. Inputs in degrees.
double penumbraRadiusDeg(double moonParallaxDeg, double sunSemiDiameterDeg, double sunParallaxDeg);
double umbraRadiusDeg(double moonParallaxDeg, double sunSemiDiameterDeg, double sunParallaxDeg);

// Everything the canon line describes at one instant.
struct EclipseGeometry {
  ShadowOffset offset;               // degrees
  double penumbraRadiusDeg = 0;      // degrees
  double umbraRadiusDeg = 0;         // degrees
  double moonRadiusDeg = 0;          // degrees
  double moonRightAscensionDeg = 0;  // degrees, 0 to 360
  double moonDeclinationDeg = 0;     // degrees
  double moonParallaxDeg = 0;        // degrees
};

// The geometry at jdTT (Julian Day, Terrestrial Time) from the ephemeris.
EclipseGeometry eclipseGeometryAt(const Ephemeris& ephemeris, double jdTT);

struct Magnitudes {
  double penumbral = 0;
  double umbral = 0;
};

// Magnitudes for a distance D of the Moon's centre from the shadow's centre
// and the radii (all degrees): penumbral (penumbra + s - D) / 2s, umbral
// (umbra + s - D) / 2s, s the Moon's radius.
Magnitudes eclipseMagnitudes(double distanceDeg, double penumbraRadiusDeg, double umbraRadiusDeg,
                             double moonRadiusDeg);

// Kind of the eclipse from its magnitudes at the maximum: 1 total (umbral at
// least 1), 2 partial (umbral above 0), 3 total penumbral (penumbral at least
// 1), otherwise 4.
int eclipseKind(const Magnitudes& magnitudes);

// Standard number of the lunar Saros series of the eclipse whose maximum is at
// jdTT. With the lunation index L = round((jdTT - 2451550.1) / 29.530588853
// - 0.5), the series is congruent to 38 L + 124 modulo 223; of those numbers,
// the one nearest to the centre of the band of series alive at that epoch,
// 127.18 + 0.002509 L.
int sarosNumber(double jdTT);

// Lunation index of a Julian Day (TT): the full moon of lunation L lies near
// 2451550.1 + 29.530588853 (L + 0.5).
double lunationOfJulianDay(double jdTT);
double meanFullMoonJulianDay(long lunation);

}  // namespace umbrarium::generator
