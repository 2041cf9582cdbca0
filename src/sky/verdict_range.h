// How a place's verdict on an eclipse hangs on Delta T. The canon's
// instants are in Terrestrial Time and do not move with Delta T; the
// Earth's rotation under them does: a Delta T larger by d seconds turns the
// Earth back by d seconds of sidereal rotation at every instant, as if the
// place stood 0.25 degree a minute further west. Within Delta T's standard
// error a place near the Moon's horizon may see all of an eclipse, part of
// it or none.
#pragma once

#include <span>
#include <vector>

#include "canon/record.h"
#include "sky/observer.h"
#include "sky/visibility.h"

namespace umbrarium::sky {

// The verdict is judged for every Delta T within this many standard errors
// either side of the one the instants are reckoned with.
inline constexpr double kDeltaTSigmaSpan = 2;

// Where the verdict becomes another, walking away from the nominal Delta T.
struct VerdictChange {
  double deltaTOffsetSeconds = 0;  // from the nominal Delta T; positive: Delta T larger
  EclipseVisibility verdict = EclipseVisibility::None;  // the verdict beyond it
};

struct VerdictRange {
  // The distinct verdicts within the span, in the order None, Partly, Whole:
  // one when the verdict is sure.
  std::vector<EclipseVisibility> verdicts;
  // The changes, nearest the nominal Delta T first on each side; none when
  // the verdict is sure.
  std::vector<VerdictChange> changes;

  bool sure() const { return verdicts.size() <= 1; }
};

// The verdicts for the place at `longitudeWest` (degrees, positive west)
// with the latitude terms `terms`, judged at the instants `judged` (hours
// of TT from the record's reference instant), whose Moon has the
// topocentric altitudes `nominalAltitudes` (degrees) with `deltaTSeconds`, for
// every Delta T within `spanSeconds` of it.
//   Method: each instant's topocentric altitude, a smooth function of Delta
//   T that changes by at most 0.0042 degree a second of it (the Earth's
//   rotation, times 1.05 for the parallax), is sampled at 9 Delta Ts a
//   quarter of the span apart (half a sigma); a change of its sign between
//   two samples is found by bisection to 0.5 s, and the verdict is worked
//   out between the changes. Within 2 sigma (at most 40 minutes over the
//   canon, 10 degrees of the Earth's turn) an altitude crosses the horizon
//   twice only where the Moon grazes it at culmination, within a quarter
//   of the span. An altitude farther from 0 than the Earth can turn it
//   within an offset keeps its side there and is not worked out: an instant
//   that does so over the whole span is not sampled, and a verdict whose
//   instants all do so is sure.
VerdictRange verdictRange(const canon::EclipseRecord& record, double deltaTSeconds,
                          double spanSeconds, std::span<const double> judged,
                          std::span<const double> nominalAltitudes, double longitudeWest,
                          const ObserverTerms& terms);

}  // namespace umbrarium::sky
