// The world map of an eclipse: where on the Earth the Moon is above
// the horizon for the whole eclipse, for part of it, or for none of it, with
// the horizon curve of each contact and the point that has the Moon at the
// zenith at the maximum, on an equirectangular map of the coastlines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "canon/record.h"
#include "pictures/circumstances.h"

namespace umbrarium::graphics {
class Picture;
}

namespace umbrarium::pictures {

// Where the map stands in its world window: longitude across, counted east
// from the Moon's meridian at the maximum so that the region that sees the
// whole eclipse stands whole in the middle, and latitude up, a degree as long
// across as up. The map proper is the band of 360 by 180 degrees in the
// middle of the window; the window keeps at least 45 degrees above and below
// it for the labels and the legend (its 30 label rows are 9 degrees high on a
// 4:3 picture), and is widened to the picture's shape.
struct MapFrame {
  double centreLongitudeEast = 0;  // degrees east of Greenwich at the map's middle
  double halfWidth = 180;          // degrees either side of the middle
  double halfHeight = 135;         // degrees either side of the equator
};

// The frame for a picture `widthOverHeight` times as wide as high, centred on
// `centreLongitudeEast` (degrees east; 0 when not finite).
MapFrame mapFrame(double centreLongitudeEast, double widthOverHeight = 4.0 / 3.0);

// The map's x of a longitude (degrees east of Greenwich): degrees east of the
// frame's centre, from -180 up to but not including 180.
double mapX(const MapFrame& frame, double longitudeEast);

// The longitude at the map's middle for an eclipse: the sub-lunar point's at
// the maximum (degrees east; 0 when the Moon's place is not known).
double mapCentreLongitude(const EclipseCircumstances& circumstances);

// The colours of the shading: white where the whole eclipse is seen, light
// grey where the Moon rises or sets during it, and dark grey where none of
// it is, so that the map keeps its edge on the black background.
inline constexpr int kWholeColor = 15;
inline constexpr int kPartlyColor = 7;
inline constexpr int kNoneColor = 8;

// The legend's words for the shades and the marker.
inline constexpr const char* kWholeLegend = "whole eclipse visible";
inline constexpr const char* kPartlyLegend = "Moon rises or sets during it";
inline constexpr const char* kNoneLegend = "not visible";
inline constexpr const char* kMarkerLegend = "Moon at the zenith at maximum";

// The instants at which the map judges visibility, hours from the record's
// reference instant (TD): those of the data screen that exist, in the order
// U1, U2, maximum, U3, U4. A penumbral eclipse has the maximum alone.
std::vector<double> visibilityInstants(const EclipseCircumstances& circumstances);

// The map as a picture `widthOverHeight` times as wide as high, in the frame
// of mapFrame(mapCentreLongitude(...)): the shading, the grid every 30
// degrees with its labels, the coastlines, the horizon curve of each contact
// with the penumbra and the umbra (and of the maximum, which bounds the
// shading, for an eclipse without umbral contacts) named at both ends, the
// sub-lunar point at the maximum; above the map the date and time of the
// maximum, the kind of the eclipse and the contact times in UT; under it the
// legend of the shades, the curves and the marker. When Delta T's span
// (sky::kDeltaTSigmaSpan standard errors) exceeds a minute, black dots over
// the shading mark the places whose shade a Delta T within it changes, and
// a line just above the map names them with the span in minutes.
// A place to mark on the map: a black ring and cross, its name beside it.
struct MarkedPlace {
  double longitudeEast = 0;  // degrees, east positive
  double latitude = 0;       // degrees, north positive
  std::string name;          // code page 437 text; ASCII shows everywhere
};

graphics::Picture worldMapPicture(const canon::EclipseRecord& record,
                                  const EclipseCircumstances& circumstances, double deltaT,
                                  double widthOverHeight = 4.0 / 3.0,
                                  const std::optional<MarkedPlace>& place = std::nullopt);

}  // namespace umbrarium::pictures
