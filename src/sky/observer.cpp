#include "sky/observer.h"

#include <cmath>

#include "sky/angles.h"

namespace umbrarium::sky {

GeocentricPlace geocentricPlace(double latitudeRadians) {
  constexpr double kPolarToEquatorialRadius = 0.99664719;
  GeocentricPlace place;
  place.reducedLatitude = std::atan(kPolarToEquatorialRadius * std::tan(latitudeRadians));
  place.rhoSinPhi = kPolarToEquatorialRadius * std::sin(place.reducedLatitude);
  place.rhoCosPhi = std::cos(place.reducedLatitude);
  return place;
}

ObserverTerms observerTerms(double latitudeDegrees) {
  ObserverTerms terms;
  terms.latitudeRad = radiansOf(latitudeDegrees);
  const GeocentricPlace place = geocentricPlace(terms.latitudeRad);
  terms.reducedLatitude = place.reducedLatitude;
  terms.rhoSinPhi = place.rhoSinPhi;
  terms.rhoCosPhi = place.rhoCosPhi;
  terms.sinLatitude = std::sin(terms.latitudeRad);
  terms.cosLatitude = std::cos(terms.latitudeRad);
  return terms;
}

}  // namespace umbrarium::sky
