#include "sky/magnitudes.h"

#include <cmath>

#include "sky/angles.h"

namespace umbrarium::sky {

MagnitudesAtInstant magnitudesAt(const canon::EclipseRecord& record, double t) {
  const double x = canon::xAt(record, t);
  const double y = canon::yAt(record, t);
  const double distance = std::sqrt(x * x + y * y);
  const double penumbraRadius = canon::penumbraRadiusAt(record, t);
  const double umbraRadius = canon::umbraRadiusAt(record, t);
  const double moonRadius = canon::moonRadiusAt(record, t);
  MagnitudesAtInstant result;
  result.penumbral = (moonRadius - distance + penumbraRadius) / (2 * moonRadius);
  result.umbral = (moonRadius - distance + umbraRadius) / (2 * moonRadius);
  result.positionAngle = positionAngleDegrees(x, y);
  return result;
}

}  // namespace umbrarium::sky
