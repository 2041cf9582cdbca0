// How the instants of a report read, shared by the writers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/local_time.h"
#include "cli/time_text.h"
#include "sky/eclipse_report.h"
#include "sky/rise_set.h"

namespace umbrarium::cli {

// How the instants of a report read on the heading's clock: in UT on the
// clock (UT itself, a time zone, local mean time); in TT as they are.
class Clockface {
 public:
  Clockface(const sky::EclipseReport& report, const LocalClock& clock, sky::TimeScale scale)
      : report(report), clock(clock), scale(scale) {
    // One offset for the whole eclipse unless the clock changes during it.
    if (local() && !report.instants.empty()) {
      LocalOffset first = offsetAt(clock, universal(report.instants.front().time));
      const LocalOffset last = offsetAt(clock, universal(report.instants.back().time));
      if (first.minutes == last.minutes && first.abbreviation == last.abbreviation) {
        steady_ = std::move(first);
      }
    }
  }

  const sky::EclipseReport& report;
  const LocalClock& clock;
  const sky::TimeScale scale;

  bool inUniversalTime() const { return scale == sky::TimeScale::Universal; }
  bool local() const { return inUniversalTime() && clock.kind != LocalClock::Kind::Universal; }
  // The instant's Julian Day in the report's time scale.
  double julianDay(const sky::EclipseTime& time) const { return time.julianDay(scale); }
  // The clock's offset at an instant of the eclipse.
  LocalOffset offset(const sky::EclipseTime& time) const {
    if (steady_) return *steady_;
    return offsetAt(clock, universal(time));
  }
  int offsetMinutes(const sky::EclipseTime& time) const {
    return local() ? offset(time).minutes : 0;
  }
  // "2025-09-08T03:11:48+09:00", "2025-09-07T18:11:48Z", "2025-09-07T18:13:03".
  std::string iso(const sky::EclipseTime& time) const {
    IsoBuffer buffer;
    return std::string(iso(time, buffer));
  }
  // The same in `buffer`.
  std::string_view iso(const sky::EclipseTime& time, IsoBuffer& buffer) const {
    if (!local()) return isoInstantText(julianDay(time), inUniversalTime(), buffer);
    return isoInstantWithOffsetText(julianDay(time), offsetMinutes(time), buffer);
  }
  // The Julian Day whose date and time of day are those on the clock.
  double shown(const sky::EclipseTime& time) const {
    return julianDay(time) + offsetMinutes(time) / 1440.0;
  }
  std::string hoursMinutes(const sky::EclipseTime& time) const {
    return hoursMinutesText(shown(time));
  }
  // "JST", "EDT", "LMT"; "UT" or "TT" off a local clock.
  std::string abbreviation(const sky::EclipseTime& time) const {
    if (!local()) return inUniversalTime() ? "UT" : "TT";
    return offset(time).abbreviation;
  }

 private:
  static double universal(const sky::EclipseTime& time) {
    return time.julianDay(sky::TimeScale::Universal);
  }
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
