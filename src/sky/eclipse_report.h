// The report of one eclipse: everything any face shows about it, computed
// once from its canon record and a Delta T. The canon's own figures (date,
// kind, Saros, magnitudes); the maximum and the contacts with the umbra and
// the penumbra, each in both time scales with the Moon's place on the
// shadow's plane and its position angle; the point with the Moon at the
// zenith and the radii at the maximum. For an observer: the Moon's altitude
// and azimuth at each instant, the verdict, the moonrises and moonsets, the
// span in which some phase is seen and the Sun's altitude at the maximum.
// The menus' rows, the pictures and the command line's writers are views of
// it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canon/eclipse_time.h"
#include "canon/record.h"
#include "sky/eclipse_names.h"
#include "sky/moon_position.h"
#include "sky/verdict_range.h"
#include "sky/visibility.h"

namespace umbrarium::sky {

using canon::EclipseTime;
using canon::eclipseTime;
using canon::TimeBase;
using canon::TimeScale;

// A place on the Earth: longitude in degrees, positive EAST; geographic
// latitude in degrees, positive north.
struct Observer {
  double longitudeEast = 0;
  double latitude = 0;
};

struct EclipseInstant {
  InstantName name = InstantName::Max;
  EclipseTime time;
  // The Moon's centre from the shadow's centre on the last pass of the
  // instant's iteration: x degrees toward the west, y toward the north.
  double x = 0, y = 0;
  double positionAngle = 0;  // degrees from the north through the east, 0 to 360
  // For an observer: the Moon's centre, topocentric and geometric, degrees.
  std::optional<HorizontalPlace> moon;
};

// A moonrise or a moonset on the rise-and-set convention (the upper limb on
// the horizon, with the standard refraction).
struct HorizonCrossing {
  bool rises = false;
  EclipseTime time;
};

// From the first to the last instant at which some phase of the eclipse is
// seen from a place: the Moon's upper limb above the horizon between the
// first and the last contact with the penumbra.
struct SeenSpan {
  EclipseTime first, last;
};

struct EclipseReport {
  int year = 0, month = 0, day = 0;  // the canon's date
  int kind = 0;                      // the canon's kind, 1 to 4 (kindNames)
  int saros = 0;
  double magnitudeUmbral = 0;  // as the canon holds them
  double magnitudePenumbral = 0;
  std::string umbralMagnitudeText;  // the canon's fields as stored: " 1.4760", "2.453"
  std::string penumbralMagnitudeText;
  TimeBase timeBase;  // the reference instant and Delta T of every instant
  // The standard error of Delta T for the canon's month, seconds
  // (canon::deltaTSigmaSeconds): how far to trust the instants in UT.
  double deltaTSigmaSeconds = 0;

  // The instants the eclipse has, in kInstantOrder: the maximum when its
  // iteration settled, each contact found; all with finite times.
  std::vector<EclipseInstant> instants;
  // The maximum as its iteration left it, settled or not (the pictures are
  // drawn about it): its time, place on the shadow's plane, position angle.
  EclipseInstant maximumEstimate;
  bool maximumSettled = true;
  GeoPoint subLunar;  // the place with the Moon at the zenith at the maximum
  // Radii at the maximum, degrees (geocentric).
  double penumbraRadius = 0, umbraRadius = 0, moonRadius = 0;

  // For an observer.
  std::optional<Observer> observer;
  std::optional<EclipseVisibility> verdict;
  // With ObserverDetail::Full: the verdicts for every Delta T within
  // kDeltaTSigmaSpan standard errors of this one.
  std::optional<VerdictRange> verdictRange;
  std::vector<HorizonCrossing> horizonCrossings;  // in time order
  std::optional<SeenSpan> seen;                    // none if the Moon stays down
  std::optional<double> sunAltitude;               // at the maximum, degrees, geometric

  double deltaTSeconds() const { return timeBase.deltaTSeconds; }
  bool umbral() const { return canon::isUmbral(static_cast<std::int16_t>(kind)); }
  // For an observer: the verdict is the same for every Delta T within the
  // span (or was judged at this Delta T alone).
  bool verdictSure() const { return !verdictRange || verdictRange->sure(); }
  // For an observer: some phase of it seen for some Delta T within the span.
  bool perhapsSeen() const;
  // The instant of that name, or none when the eclipse does not have it.
  const EclipseInstant* instant(InstantName name) const;
};

// How much of the sky an observer's report holds: everything, or only what
// the verdict needs (the altitudes at the instants; no moonrise, no Sun).
enum class ObserverDetail : std::uint8_t { Full, Verdict };

// The report of the record's eclipse with Delta T `deltaTSeconds` (TT - UT),
// seen from `observer` when there is one.
EclipseReport eclipseReport(const canon::EclipseRecord& record, double deltaTSeconds,
                            const std::optional<Observer>& observer = std::nullopt,
                            ObserverDetail detail = ObserverDetail::Full);

// The report seen from `observer` with ObserverDetail::Full when `keep`
// takes it, asked once the altitudes at the instants, the verdict and the
// verdicts within Delta T's span are known (the report it is shown has no
// sub-lunar point, radii, moonrise or Sun yet, and the Moon's place only at
// the instants that decide the verdict); none when it does not, and then
// the rest is not worked out.
std::optional<EclipseReport> eclipseReportKept(
    const canon::EclipseRecord& record, double deltaTSeconds, const Observer& observer,
    const std::function<bool(const EclipseReport&)>& keep);

// "whole", "part", "none".
std::string_view verdictName(EclipseVisibility verdict);

}  // namespace umbrarium::sky
