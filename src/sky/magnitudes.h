// The magnitudes of an eclipse and the Moon's position angle at any instant,
// the shadow taken as circular.
#pragma once

#include "canon/record.h"

namespace umbrarium::sky {

struct MagnitudesAtInstant {
  double penumbral = 0;      // (Lm - D + L1) / (2 Lm), negative outside the penumbra
  double umbral = 0;         // (Lm - D + L2) / (2 Lm)
  double positionAngle = 0;  // degrees, 0 <= P < 360, from the north through the east
};

// The magnitudes in the penumbra and the umbra and the position angle.
//   Given: the record and t, hours of Dynamical Time from its reference
//   instant.
//   Returns: D is the distance of the Moon's centre from the shadow's centre
//   and L1, L2, Lm the radii of the penumbra, the umbra and the Moon
//   (degrees), all from the record's polynomial elements.
MagnitudesAtInstant magnitudesAt(const canon::EclipseRecord& record, double t);

}  // namespace umbrarium::sky
