// The drawing of an eclipse in the plane of the sky seen from the Earth's
// centre: north up, west to the right.
#pragma once

#include <string>
#include <string_view>

#include "canon/record.h"
#include "pictures/circumstances.h"
#include "graphics/picture.h"

namespace umbrarium::pictures {

// The world window of the drawing: eight units across and six up, one unit
// being the umbra's radius at the maximum.
inline constexpr double kWindowLeft = -3.96, kWindowRight = 4.04;
inline constexpr double kWindowBottom = -3.0, kWindowTop = 3.0;

// True when the umbral magnitude text reads as at least 0.4 in single
// precision (0.4000000059604645): such an eclipse gets the long path and the
// Moon drawn at the first and last contacts.
bool isDeepEclipse(std::string_view umbralMagnitudeText);

// Slope dy/dx of the ecliptic through the shadow's centre in the drawing's
// axes (x west, y north), at the Julian Day `julianDayMax` (UT) plus Delta T
// (seconds): sky::eclipticSlopeAtShadow, tan(obliquity) * cos(Sun's
// longitude), at that instant's Julian centuries of TT from J2000.0.
double eclipticSlope(double julianDayMax, double deltaT);

// The drawing as a picture: the world window, the axes, the labels, the
// umbra, the penumbra's points, the ecliptic's dashes, the Moon at the
// maximum, its path with the arrow's head, and the Moon at the first and
// last contacts of a deep eclipse, in that order; the axes and the ecliptic
// as guides, the shadow as outlines, the Moons and the path as bodies.
graphics::Picture eclipsePicture(const canon::EclipseRecord& record,
                                 const EclipseCircumstances& circumstances, double deltaT);

// The UT date of the maximum as the drawing and the map show it: the year
// with a leading blank when not negative, the month's abbreviation and the
// day, as " 2007 Aug 28".
std::string maximumDateLabel(const EclipseCircumstances& circumstances);

}  // namespace umbrarium::pictures
