#include "sky/observer.h"

#include <cmath>

#include "sky/angles.h"

namespace umbrarium::sky {

ObserverTerms observerTerms(double latitudeDegrees) {
  constexpr double kPolarToEquatorialRadius = 0.99664719;
  ObserverTerms terms;
  terms.latitudeRad = radiansOf(latitudeDegrees);
  terms.reducedLatitude = std::atan(kPolarToEquatorialRadius * std::tan(terms.latitudeRad));
  terms.rhoSinPhi = kPolarToEquatorialRadius * std::sin(terms.reducedLatitude);
  terms.rhoCosPhi = std::cos(terms.reducedLatitude);
  terms.sinLatitude = std::sin(terms.latitudeRad);
  terms.cosLatitude = std::cos(terms.latitudeRad);
  return terms;
}

}  // namespace umbrarium::sky
