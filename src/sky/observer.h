// A place on the Earth as the Moon's altitude needs it: the latitude terms of
// an observer at sea level on the reference ellipsoid.
#pragma once

namespace umbrarium::sky {

struct ObserverTerms {
  double latitudeRad = 0;      // geographic latitude phi, radians
  double reducedLatitude = 0;  // u = atan(b/a tan phi), radians
  double rhoSinPhi = 0;        // rho sin phi', equatorial radius = 1
  double rhoCosPhi = 0;        // rho cos phi'
  double sinLatitude = 0;      // sin phi
  double cosLatitude = 0;      // cos phi
};

// An observer at sea level seen from the Earth's centre: rho sin phi' and
// rho cos phi', in equatorial radii, with u the reduced latitude.
struct GeocentricPlace {
  double tanReducedLatitude = 0;  // tan u
  double rhoSinPhi = 0;
  double rhoCosPhi = 0;
};

// The geocentric place of an observer at sea level.
//   Given: tan phi, the tangent of the geographic latitude (the latitude
//   itself is not needed, so that an iteration on it needs no arc tangent).
//   Method: tan u = (b/a) tan phi, b/a = 0.99664719; rho sin phi' = (b/a)
//   sin u, rho cos phi' = cos u (Meeus, Astronomical Algorithms, ch. 11),
//   with cos u = 1 / sqrt(1 + tan^2 u) and sin u = tan u cos u.
GeocentricPlace geocentricPlaceOfTangent(double tanLatitude);

// Observer terms from a geographic latitude.
//   Given: latitude in degrees (positive north). Returns: ObserverTerms, with
//   rho sin phi' and rho cos phi' in equatorial radii, for height 0
//   (geocentricPlaceOfTangent).
ObserverTerms observerTerms(double latitudeDegrees);

}  // namespace umbrarium::sky
