// Moonrise and moonset during an eclipse, the Sun's altitude, and the names
// of the directions, for a place on the Earth.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "canon/record.h"
#include "sky/moon_position.h"
#include "sky/observer.h"

namespace umbrarium::sky {

// The geocentric altitude of the Moon's centre at which its upper limb
// touches the horizon, refraction included: the rise-and-set convention.
//   Given: sinParallax, the sine of the Moon's horizontal parallax.
//   Returns: degrees.
//   Method: h0 = 0.7275 pi - 0°34' (Meeus, Astronomical Algorithms, ch. 15):
//   the parallax pi lowers the Moon, its semi-diameter 0.2725 pi raises the
//   upper limb, and the standard refraction at the horizon is 34'.
double moonRiseSetAltitudeDegrees(double sinParallax);

// The geocentric altitude of the Moon's centre (no parallax, no
// refraction) for an observer at `longitudeWest` (degrees, positive west).
//   Returns: degrees.
//   Method: sin h = sin phi sin delta + cos phi cos delta cos H (Meeus eq. 13.6).
double geocentricAltitudeDegrees(const MoonAtInstant& moon, double longitudeWest,
                                 const ObserverTerms& terms);

// The Moon's height over its rise-and-set altitude, degrees: positive while
// the upper limb stands above the horizon.
double moonHeightOverHorizonDegrees(const MoonAtInstant& moon, double longitudeWest,
                                    const ObserverTerms& terms);

// A moonrise or a moonset.
struct HorizonEvent {
  bool rises = false;
  double t = 0;  // hours of Dynamical Time from the record's reference instant
};

// Every moonrise and moonset between tFrom and tTo (hours of TT from the
// record's reference instant), in time order, each to 0.1 s.
//   Given: record, deltaTSeconds (TT - UT), the place (longitudeWest in
//   degrees, positive west, and its latitude terms).
//   Method: the Moon's height over moonRiseSetAltitudeDegrees followed in
//   steps no crossing can hide in, each change of sign settled by the false
//   position. The canon's
//   elements hold for several hours about the maximum, which covers the
//   eclipse from its first to its last contact with the penumbra.
std::vector<HorizonEvent> moonHorizonEvents(const canon::EclipseRecord& record,
                                            double deltaTSeconds, double tFrom, double tTo,
                                            double longitudeWest, const ObserverTerms& terms);

// The same from the first to the last of `times` (hours of TT, increasing),
// at which the Moon's heights over its rise-and-set altitude are `heights`
// (degrees, moonHeightOverHorizonDegrees): a stretch between two of them in
// which the Moon is too far from the horizon to reach it is not searched.
std::vector<HorizonEvent> moonHorizonEventsThrough(const canon::EclipseRecord& record,
                                                   double deltaTSeconds,
                                                   std::span<const double> times,
                                                   std::span<const double> heights,
                                                   double longitudeWest,
                                                   const ObserverTerms& terms);

// The Sun's geometric altitude for a place during an eclipse.
//   Given: record, the Moon at t (moonAtInstant), t (hours of TT from the
//   reference instant), the place (longitudeWest, degrees positive west; terms).
//   Returns: degrees, geocentric, without refraction.
//   Method: the Sun stands opposite the shadow's centre, whose place is the
//   Moon's less the canon's offsets x (west) and y (north): right ascension
//   alpha_moon + x / cos(delta), declination delta_moon - y, good to a few
//   hundredths of a degree within the shadow; then Meeus eq. 13.6.
double sunAltitudeDegrees(const canon::EclipseRecord& record, const MoonAtInstant& moon, double t,
                          double longitudeWest, const ObserverTerms& terms);

// The Sun's altitude below which the sky is dark enough for an eclipse:
// civil twilight ends at -6 degrees.
inline constexpr double kCivilTwilightSunAltitudeDegrees = -6.0;

// The nearest of the 16 points of the compass, "N", "NNE", ... "NNW".
//   Given: azimuth in degrees from the north through the east.
std::string_view compassPointName(double azimuthDegrees);

}  // namespace umbrarium::sky
