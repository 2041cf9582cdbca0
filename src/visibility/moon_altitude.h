// The altitude of the Moon's centre above the horizon of a place, at an
// instant of an eclipse, from the Moon's elements in the canon record.
#pragma once

#include "canon/record.h"
#include "visibility/places.h"

namespace umbrarium::visibility {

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

// The place's part of the altitude: the geometric altitude in degrees of the
// centre of the Moon, unrounded, for an observer at sea level at
// `longitudeWest` (degrees, positive west) with the given latitude terms.
//   Method: the rigorous parallax in right ascension and declination (Meeus
//   eq. 40.2, 40.3) and the altitude from the hour angle (Meeus eq. 13.6).
double topocentricAltitude(const MoonAtInstant& moon, double longitudeWest,
                           const ObserverTerms& terms);

// Geometric altitude of the centre of the Moon for an observer at sea level:
// topocentricAltitude(moonAtInstant(record, deltaTSeconds, t), ...).
//   Given: as moonAtInstant, and the place (longitude in degrees, positive
//   west) with its observer terms.
//   Returns: the altitude in degrees, unrounded (no refraction, no dip).
//   Raises visibleFlag when the altitude is strictly above 0; never lowers it.
double moonAltitude(const canon::EclipseRecord& record, double deltaTSeconds, double t,
                    const Place& place, const ObserverTerms& terms, bool& visibleFlag);

}  // namespace umbrarium::visibility
