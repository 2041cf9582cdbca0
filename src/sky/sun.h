// The Sun's longitude, to the low precision the drawing's ecliptic needs, and
// the ecliptic's slope through the shadow's centre.
#pragma once

namespace umbrarium::sky {

// The Sun's geometric longitude.
//   Given: julianCenturiesTT, Julian centuries of Terrestrial (Dynamical)
//   Time from J2000.0 (Julian Day 2451545.0 TT).
//   Returns: degrees, referred to the mean equinox of the date; the mean
//   longitude brought into 0 to 360 plus the equation of the centre, so
//   within 2 degrees of that range.
//   Method: the mean longitude L0, the mean anomaly M and the equation of
//   the centre C = (1.914602 - 0.004817 T) sin M + 0.019993 sin 2M, the
//   low-precision solar formulae of the Astronomical Almanac (Meeus,
//   Astronomical Algorithms, ch. 25, eqs. 25.2, 25.3 and the equation of the
//   centre to first order in T), the constants in single precision and L0's
//   constant term 280.466; good to about 0.01 degree.
double sunLongitudeDegrees(double julianCenturiesTT);

// The slope dy/dx of the ecliptic through the shadow's centre on the
// shadow's plane (x toward the west, y toward the north).
//   Given: julianCenturiesTT as for sunLongitudeDegrees.
//   Returns: tan(obliquity) * cos(the Sun's longitude), dimensionless.
//   Method: on the ecliptic at longitude L, sin(declination) = sin(e) sin(L)
//   and d(right ascension)/dL = cos(e) / cos^2(declination), so the ecliptic
//   climbs tan(e) cos(L) over the parallel of declination toward the east.
//   The shadow stands at L = the Sun's longitude + 180 degrees, and x counts
//   toward the west: both turn the sign. The obliquity e is the mean one
//   (meanObliquityDegrees), the Sun's longitude sunLongitudeDegrees.
double eclipticSlopeAtShadow(double julianCenturiesTT);

}  // namespace umbrarium::sky
