// The Moon's place in the sky of a place on the Earth, at an instant of an
// eclipse, from the Moon's elements in the canon record.
#pragma once

#include "canon/eclipse_time.h"
#include "canon/record.h"
#include "sky/observer.h"

namespace umbrarium::sky {

// What the altitude needs of one instant, whatever the place: the Earth's
// rotation and the Moon's geocentric place.
struct MoonAtInstant {
  double apparentSidereal = 0;  // Greenwich apparent sidereal time, degrees, not reduced
  double rightAscension = 0;    // geocentric, degrees
  double declination = 0;       // geocentric, radians
  double sinParallax = 0;       // sine of the horizontal parallax
};

// The instant's part of the altitude.
//   Given: record (the Moon's right ascension, declination and horizontal
//   parallax as quadratics in t, degrees), deltaTSeconds (TD - UT, seconds)
//   and t (hours of Dynamical Time from the record's reference instant).
//   Returns: Greenwich apparent sidereal time and the Moon's geocentric place.
//   Method: Greenwich mean sidereal time of the IAU 1982 expression in the
//   form of Meeus (Astronomical Algorithms, eq. 12.4) and the equation of the
//   equinoxes from the main term of the nutation (Meeus ch. 22).
MoonAtInstant moonAtInstant(const canon::EclipseRecord& record, double deltaTSeconds, double t);
// The same with the record's time base (canon::timeBase) worked out once.
MoonAtInstant moonAtInstant(const canon::EclipseRecord& record, const canon::TimeBase& base,
                            double t);

// The Moon's centre in the sky of a place: geometric (no refraction, no dip).
struct HorizontalPlace {
  double altitude = 0;  // degrees above the horizon
  double azimuth = 0;   // degrees from the north through the east, 0 to 360
};

// The place's part: the topocentric altitude and azimuth of the centre of
// the Moon for an observer at sea level at `longitudeWest` (degrees,
// positive west) with the given latitude terms.
//   Method: the rigorous parallax in right ascension and declination (Meeus
//   eq. 40.2, 40.3), then the altitude and azimuth from the topocentric hour
//   angle (Meeus eq. 13.5, 13.6, the azimuth counted from the north).
HorizontalPlace topocentricPlace(const MoonAtInstant& moon, double longitudeWest,
                                 const ObserverTerms& terms);

// The altitude alone: topocentricPlace(...).altitude, in degrees, unrounded.
double topocentricAltitude(const MoonAtInstant& moon, double longitudeWest,
                           const ObserverTerms& terms);

}  // namespace umbrarium::sky
