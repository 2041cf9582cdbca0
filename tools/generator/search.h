// Finding the lunar eclipses on the ephemeris and writing their canon lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "generator/ephemeris.h"

namespace umbrarium::generator {

// Half-width of the window of the polynomial fits around the reference hour,
// hours, and the number of samples (Chebyshev nodes) in it.
inline constexpr double kFitHalfWidthHours = 4.0;
inline constexpr int kFitSampleCount = 48;

// The instant of least angular distance between the Moon's centre and the
// shadow's centre near one full moon.
struct LeastDistance {
  double jdTT = 0;         // Julian Day, Terrestrial Time
  double distanceDeg = 0;  // degrees
};

// Finds the least distance of the Moon from the shadow's centre near the full
// moon of `lunation` (Newton's iteration on x x' + y y' = 0 with rates by
// central differences, from the mean full moon), or nothing when the Moon
// passes too far from the shadow for any eclipse (more than 2.2 degrees on
// its straight path through the first estimate).
std::optional<LeastDistance> leastDistanceNearFullMoon(const Ephemeris& ephemeris, long lunation);

// One line of the canon with the instant it describes.
struct CanonEntry {
  double maximumJdTT = 0;  // least distance on the ephemeris, Julian Day TT
  int year = 0;            // year of the reference date
  std::string line;        // without line end
};

// The eclipse of `lunation`, if the Moon enters the penumbra (penumbral
// magnitude above 0 at the least distance): reference hour, reference date,
// the polynomial fits over +/- 4 h, and the magnitudes, kind and Saros
// number. Throws when a value does not fit its columns or the line's own
// maximum does not settle.
std::optional<CanonEntry> eclipseOfLunation(const Ephemeris& ephemeris, long lunation);

// Lunations whose full moons cover the years firstYear to lastYear, with a
// margin of two lunations at each end.
struct LunationRange {
  long first = 0;
  long last = 0;
};
LunationRange lunationsCoveringYears(int firstYear, int lastYear);

// The canon lines of the eclipses whose reference date lies in firstYear to
// lastYear, in chronological order, in this process.
std::vector<std::string> canonLinesForYears(const Ephemeris& ephemeris, int firstYear,
                                            int lastYear);

}  // namespace umbrarium::generator
