// The altitude of the Moon's centre above the horizon of a place, at an
// instant of an eclipse, from the Moon's elements in the canon record.
#pragma once

#include "canon/record.h"
#include "visibility/places.h"

namespace umbrarium::visibility {

// Geometric altitude of the centre of the Moon for an observer at sea level.
//   Given: record (the Moon's right ascension, declination and horizontal
//   parallax as quadratics in t, degrees), deltaTSeconds (TD - UT, seconds),
//   t (hours of Dynamical Time from the record's reference instant), place
//   (longitude in degrees, positive west) and its observer terms.
//   Returns: the altitude in degrees, unrounded (no refraction, no dip).
//   Raises visibleFlag when the altitude is strictly above 0; never lowers it.
//   Method: Greenwich mean sidereal time of the IAU 1982 expression in the
//   form of Meeus (Astronomical Algorithms, eq. 12.4), the equation of the
//   equinoxes from the main term of the nutation (Meeus ch. 22), the
//   rigorous parallax in right ascension and declination (Meeus eq. 40.2,
//   40.3), and the altitude from the hour angle (Meeus eq. 13.6).
double moonAltitude(const canon::EclipseRecord& record, double deltaTSeconds, double t,
                    const Place& place, const ObserverTerms& terms, bool& visibleFlag);

}  // namespace umbrarium::visibility
