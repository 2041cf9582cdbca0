// Answer W of the option menu: the world map of the accepted eclipse
// (pictures/world_map.h) on the graphics screen.
#pragma once

#include "canon/record.h"
#include "pictures/circumstances.h"
#include "pictures/world_map.h"

namespace umbrarium::console {
class Console;
}

namespace umbrarium::eclipse {

using pictures::kMarkerLegend;
using pictures::kNoneColor;
using pictures::kNoneLegend;
using pictures::kPartlyColor;
using pictures::kPartlyLegend;
using pictures::kWholeColor;
using pictures::kWholeLegend;
using pictures::MapFrame;
using pictures::mapCentreLongitude;
using pictures::mapFrame;
using pictures::mapX;
using pictures::visibilityInstants;
using pictures::worldMapPicture;

// The notice, the pause, the map until Enter, and the return to a cleared
// text screen, as for the drawing.
void showWorldMap(console::Console& console, const canon::EclipseRecord& record,
                  const pictures::EclipseCircumstances& circumstances, double deltaT);

}  // namespace umbrarium::eclipse
