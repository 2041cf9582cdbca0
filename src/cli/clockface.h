// How the instants of a report read, shared by the writers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/eclipse_report.h"
#include "cli/local_time.h"
#include "cli/time_text.h"
#include "sky/rise_set.h"

namespace umbrarium::cli {

// How the instants of a report read on the heading's clock: a report in UT
// is shown on the clock (UT itself, a time zone, local mean time); one in TT
// as it is.
class Clockface {
 public:
  Clockface(const EclipseReport& report, const LocalClock& clock) : report(report), clock(clock) {
    // One offset for the whole eclipse unless the clock changes during it.
    if (local() && !report.instants.empty()) {
      LocalOffset first = offsetAt(clock, report.instants.front().julianDay);
      const LocalOffset last = offsetAt(clock, report.instants.back().julianDay);
      if (first.minutes == last.minutes && first.abbreviation == last.abbreviation) {
        steady_ = std::move(first);
      }
    }
  }

  const EclipseReport& report;
  const LocalClock& clock;

  bool local() const {
    return report.timeScale == TimeScale::Universal && clock.kind != LocalClock::Kind::Universal;
  }
  // The clock's offset at an instant of the eclipse.
  LocalOffset offset(double julianDay) const {
    if (steady_) return *steady_;
    return offsetAt(clock, julianDay);
  }
  int offsetMinutes(double julianDay) const { return local() ? offset(julianDay).minutes : 0; }
  // "2025-09-08T03:11:48+09:00", "2025-09-07T18:11:48Z", "2025-09-07T18:13:03".
  std::string iso(double julianDay) const {
    if (!local()) return isoInstant(julianDay, report.timeScale == TimeScale::Universal);
    return isoInstantWithOffset(julianDay, offsetMinutes(julianDay));
  }
  // The Julian Day whose date and time of day are those on the clock.
  double shown(double julianDay) const { return julianDay + offsetMinutes(julianDay) / 1440.0; }
  std::string hoursMinutes(double julianDay) const { return hoursMinutesText(shown(julianDay)); }
  // "JST", "EDT", "LMT"; "UT" or "TT" off a local clock.
  std::string abbreviation(double julianDay) const {
    if (!local()) return report.timeScale == TimeScale::Universal ? "UT" : "TT";
    return offset(julianDay).abbreviation;
  }

 private:
  std::optional<LocalOffset> steady_;
};

// "+09:00", "-04:56" for an offset in minutes.
inline std::string offsetText(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                std::abs(minutes) % 60);
  return text;
}

// The sky at the maximum by the Sun's altitude: "daylight" with the Sun up,
// "twilight" down to -6 degrees, "dark" below.
inline std::string_view skyName(double sunAltitude) {
  if (sunAltitude > 0) return "daylight";
  if (sunAltitude > sky::kCivilTwilightSunAltitudeDegrees) return "twilight";
  return "dark";
}

}  // namespace umbrarium::cli
