/*
 * Turns a geographic latitude into the terms the Moon's altitude needs for an observer at sea
 * level. observerTerms passes tan phi to geocentricPlaceOfTangent, which works out tan u and rho
 * sin phi', rho cos phi' without an arc tangent. It then adds the reduced latitude and the sine
 * and cosine of phi.
 */
#include "sky/observer.h"

#include <cmath>

#include "sky/angles.h"

namespace umbrarium::sky {

GeocentricPlace geocentricPlaceOfTangent(double tanLatitude) {
  constexpr double kPolarToEquatorialRadius = 0.99664719;
  // u lies within +-90 degrees: cos u = 1 / sqrt(1 + tan^2 u), sin u = tan u cos u.
  const double tanReduced = kPolarToEquatorialRadius * tanLatitude;
  const double cosReduced = 1 / std::sqrt(1 + tanReduced * tanReduced);
  GeocentricPlace place;
  place.tanReducedLatitude = tanReduced;
  // With phi = 45 degrees, tan u = 0.99664719 and cos u = 0.708294, so rho sin phi' = 0.993306 *
  // 0.708294 = 0.703553.
  place.rhoSinPhi = kPolarToEquatorialRadius * tanReduced * cosReduced;
  place.rhoCosPhi = cosReduced;
  return place;
}

ObserverTerms observerTerms(double latitudeDegrees) {
  ObserverTerms terms;
  terms.latitudeRad = radiansOf(latitudeDegrees);
  const GeocentricPlace place = geocentricPlaceOfTangent(std::tan(terms.latitudeRad));
  terms.reducedLatitude = std::atan(place.tanReducedLatitude);
  terms.rhoSinPhi = place.rhoSinPhi;
  terms.rhoCosPhi = place.rhoCosPhi;
  terms.sinLatitude = std::sin(terms.latitudeRad);
  terms.cosLatitude = std::cos(terms.latitudeRad);
  return terms;
}

}  // namespace umbrarium::sky
