// Where on the Earth an eclipse can be seen: for a place, whether the Moon is
// above the horizon at all, some or none of the eclipse's instants; the same
// for a whole row of places along a parallel; the horizon curve of an
// instant; and the point that has the Moon at the zenith. Every decision is
// the sign of the Moon's geometric altitude (topocentricAltitude) at the
// maximum and the contacts with the umbra.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "canon/record.h"
#include "sky/moon_position.h"
#include "sky/observer.h"

namespace umbrarium::sky {

// How much of an eclipse a place sees, judged at the eclipse's instants (the
// maximum and the contacts it has): the Moon above the horizon (altitude
// strictly above 0) at every instant, at some of them, or at none.
enum class EclipseVisibility : std::uint8_t { None, Partly, Whole };

// A point on the Earth in map terms: longitude in degrees, positive EAST of
// Greenwich (the map's x), and geographic latitude in degrees, positive north.
struct GeoPoint {
  double longitudeEast = 0;
  double latitude = 0;
};

// The verdict when the Moon is above the horizon at `aboveCount` of an
// eclipse's `instantCount` instants: Whole at all, None at none.
EclipseVisibility verdictOfCount(std::size_t aboveCount, std::size_t instantCount);

// The instant's part of the altitude for each instant t (hours of Dynamical
// Time from the record's reference instant), Delta T in seconds.
std::vector<MoonAtInstant> moonAtInstants(const canon::EclipseRecord& record, double deltaTSeconds,
                                          std::span<const double> instants);

// The verdict for one place (longitude in degrees, positive west) from the
// altitudes at the given instants.
EclipseVisibility visibilityAt(std::span<const MoonAtInstant> moons, double longitudeWest,
                               const ObserverTerms& terms);

// Where the Moon is above the horizon along one parallel at each instant.
// Along a parallel the Moon's altitude is highest on its meridian and falls
// steadily, the same way east and west, to the opposite meridian; so at each
// instant the places with the Moon up are those within an arc of hour angle
// about its meridian. The arc's ends are found on the altitude itself, to
// 1e-9 degree of longitude.
struct ParallelVisibility {
  struct Arc {
    double hourAngleAtGreenwich = 0;  // the Moon's geocentric hour angle at longitude 0, degrees
    double halfWidth = 0;             // degrees of hour angle each side of the meridian; -1: none
  };
  std::vector<Arc> arcs;  // one per instant
};

ParallelVisibility parallelVisibility(std::span<const MoonAtInstant> moons, double latitude);

// The verdict for the place at `longitudeEast` (degrees, positive east) on
// the parallel: the one visibilityAt gives, but for places within 1e-9
// degree of a horizon curve.
EclipseVisibility visibilityOnParallel(const ParallelVisibility& parallel, double longitudeEast);

// The Earth's rotation: degrees of sidereal time a second of UT. A Delta T
// larger by d seconds turns every place's sky back by d times as much, as
// if the place stood that far further west.
inline constexpr double kEarthRotationDegreesPerSecond = 360.98564736629 / 86400;

// Whether the verdict on the parallel differs somewhere within
// `halfWidthDegrees` of longitude either side of `longitudeEast`: whether
// a Delta T within halfWidthDegrees / kEarthRotationDegreesPerSecond
// seconds of the parallel's could change the place's verdict.
bool visibilityChangesNear(const ParallelVisibility& parallel, double longitudeEast,
                           double halfWidthDegrees);

// The place that has the Moon at the zenith (topocentric altitude 90
// degrees, to 1e-6 degree), longitude in -180 to 180; not finite when the
// Moon's place is not.
GeoPoint subLunarPoint(const MoonAtInstant& moon);

// The places where the Moon's centre is on the horizon at the instant: a
// closed curve about the sub-lunar point, each point's topocentric altitude
// within 1e-6 degree of 0, one point for every `stepDegrees` of direction
// from the sub-lunar point. It is cut where it crosses the antimeridian, so
// that each piece runs within -180 to 180 of longitude; the cut points lie on
// the edge, on the chord between the two points about it. No piece when the
// Moon's place at the instant is not a finite number.
std::vector<std::vector<GeoPoint>> horizonCurve(const MoonAtInstant& moon,
                                                double stepDegrees = 1.0);

// A line of longitudes and latitudes cut where a step crosses the
// antimeridian (a jump of more than 180 degrees of longitude), with a point
// on the edge at each side of the cut.
std::vector<std::vector<GeoPoint>> cutAtAntimeridian(std::span<const GeoPoint> line);

}  // namespace umbrarium::sky
