// How the instants of a report read, shared by the writers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
      ClockReading reading = clockReadingAt(clock, universal(report.instants.front().time));
      // No change before the last instant (with a second's margin: the
      // instants are read to the second), which reads the same.
      const double last = universal(report.instants.back().time);
      if (last + 1.0 / 86400 < reading.changesAt &&
          sameOffset(offsetAt(clock, last), reading.offset)) {
        steady_ = std::move(reading.offset);
        return;
      }
      LocalOffset first = std::move(reading.offset);
      for (std::size_t i = 1; i < report.instants.size(); ++i) {
        LocalOffset next = offsetAt(clock, universal(report.instants[i].time));
        if (!sameOffset(next, changes_.empty() ? first : changes_.back().after)) {
          changes_.push_back({report.instants[i - 1].name, report.instants[i].name,
                              changes_.empty() ? first : changes_.back().after, std::move(next)});
        }
      }
      if (changes_.empty()) steady_ = std::move(first);
    }
  }

  // A change of the clock between two instants of the eclipse (a summer
  // time that begins or ends during it).
  struct ClockChange {
    sky::InstantName lastBefore, firstAfter;
    LocalOffset before, after;
  };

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
    if (!local()) return 0;
    return steady_ ? steady_->minutes : offset(time).minutes;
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
  // The changes of the clock during the eclipse, in their order; none on a
  // steady clock.
  const std::vector<ClockChange>& changes() const { return changes_; }
  // "JST", "EDT", "LMT"; "UT" or "TT" off a local clock.
  std::string abbreviation(const sky::EclipseTime& time) const {
    if (!local()) return inUniversalTime() ? "UT" : "TT";
    return offset(time).abbreviation;
  }

 private:
  static double universal(const sky::EclipseTime& time) {
    return time.julianDay(sky::TimeScale::Universal);
  }
  static bool sameOffset(const LocalOffset& a, const LocalOffset& b) {
    return a.minutes == b.minutes && a.abbreviation == b.abbreviation;
  }
  std::optional<LocalOffset> steady_;
  std::vector<ClockChange> changes_;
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
