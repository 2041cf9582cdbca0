// The world map of the accepted eclipse: where on the Earth the Moon is above
// the horizon for the whole eclipse, for part of it, or for none of it, with
// the horizon curve of each contact and the point that has the Moon at the
// zenith at the maximum, on an equirectangular map of the coastlines.
#pragma once

#include <vector>

#include "canon/record.h"
#include "eclipse/circumstances.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::graphics {
class Picture;
}

namespace umbrarium::eclipse {

// The world window of the map: longitude east of Greenwich across (-180 at
// the left edge, 180 at the right), latitude up. The window is 4:3 like the
// screen, so that a degree is as long across as up: the map proper fills the
// band of latitudes -90 to 90 and leaves room above and below for labels.
inline constexpr double kMapLeft = -180.0, kMapRight = 180.0;
inline constexpr double kMapBottom = -135.0, kMapTop = 135.0;

// The colours of the shading: no shade where the whole eclipse is seen, the
// darkest where none of it is, and one between where the Moon rises or sets
// during it.
inline constexpr int kWholeColor = 7;
inline constexpr int kPartlyColor = 8;
inline constexpr int kNoneColor = 0;

// The instants at which the map judges visibility, hours from the record's
// reference instant (TD): those of the data screen that exist, in the order
// T1, T2, maximum, T3, T4. A penumbral eclipse has the maximum alone.
std::vector<double> visibilityInstants(const EclipseCircumstances& circumstances);

// The map as a picture: the shading, the grid every 30 degrees with its
// labels, the coastlines, the horizon curve of each contact (of the maximum
// for a penumbral eclipse) with its name, the sub-lunar point at the
// maximum, and the date of the maximum and the kind of the eclipse.
graphics::Picture worldMapPicture(const canon::EclipseRecord& record,
                                  const EclipseCircumstances& circumstances, double deltaT);

// Answer W of the option menu: the notice, the pause, the map until Enter,
// and the return to a cleared text screen, as for the drawing.
void showWorldMap(console::Console& console, const canon::EclipseRecord& record,
                  const EclipseCircumstances& circumstances, double deltaT);

}  // namespace umbrarium::eclipse
