// The world map of the accepted eclipse: where on the Earth the Moon is above
// the horizon for the whole eclipse, for part of it, or for none of it, with
// the horizon curve of each contact and the point that has the Moon at the
// zenith at the maximum, on an equirectangular map of the coastlines.
#pragma once

#include <vector>

#include "canon/record.h"
#include "eclipse/circumstances.h"

namespace umbrarium::eclipse {

// The world window of the map: longitude east of Greenwich across (-180 at
// the left edge, 180 at the right), latitude up. The window is 4:3 like the
// screen, so that a degree is as long across as up: the map proper fills the
// band of latitudes -90 to 90 and leaves room above and below for labels.
inline constexpr double kMapLeft = -180.0, kMapRight = 180.0;
inline constexpr double kMapBottom = -135.0, kMapTop = 135.0;

// The instants at which the map judges visibility, hours from the record's
// reference instant (TD): those of the data screen that exist, in the order
// T1, T2, maximum, T3, T4. A penumbral eclipse has the maximum alone.
std::vector<double> visibilityInstants(const EclipseCircumstances& circumstances);

}  // namespace umbrarium::eclipse
