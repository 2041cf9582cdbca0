#include "cli/local_time.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <date/tz.h>
#include <stdexcept>

namespace umbrarium::cli {

namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;

date::sys_seconds sysSecondsOf(double julianDayUniversal) {
  return date::sys_seconds{std::chrono::seconds{
      std::llround((julianDayUniversal - kUnixEpochJulianDay) * 86400.0)}};
}

// The last year whose transitions the zone files list in full.
constexpr int kLastListedYear = 2035;
constexpr int kFirstStandInYear = 2008;

// An instant after kLastListedYear carried to a year of kFirstStandInYear to
// kLastListedYear with the same calendar (weekday of January 1 and leap
// year or not), at the same date and time of day (Gregorian).
date::sys_seconds standInInstant(date::sys_seconds instant) {
  const date::sys_days day = date::floor<date::days>(instant);
  const date::year_month_day ymd{day};
  if (ymd.year() <= date::year{kLastListedYear}) return instant;
  const auto sameCalendar = [&](date::year candidate) {
    return candidate.is_leap() == ymd.year().is_leap() &&
           date::weekday{date::sys_days{candidate / date::January / 1}} ==
               date::weekday{date::sys_days{ymd.year() / date::January / 1}};
  };
  for (int y = kFirstStandInYear; y <= kLastListedYear; ++y) {
    const date::year candidate{y};
    if (sameCalendar(candidate)) {
      const date::sys_days standInDay{candidate / ymd.month() / ymd.day()};
      return standInDay + (instant - day);
    }
  }
  return instant;  // not reached: every calendar comes within 28 years
}

}  // namespace

const date::time_zone* findZone(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

std::optional<std::string> systemZoneName() {
  if (const char* variable = std::getenv("TZ"); variable != nullptr && *variable != '\0') {
    std::string_view name(variable);
    if (name.front() == ':') name.remove_prefix(1);
    if (const date::time_zone* zone = findZone(name)) return std::string(zone->name());
  }
  try {
    return std::string(date::current_zone()->name());
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

LocalClock meanTimeClock(double longitudeEast) {
  LocalClock clock;
  clock.kind = LocalClock::Kind::MeanTime;
  clock.longitudeEast = longitudeEast;
  clock.name = "LMT";
  return clock;
}

LocalClock zoneClock(const date::time_zone& zone) {
  LocalClock clock;
  clock.kind = LocalClock::Kind::Zone;
  clock.zone = &zone;
  clock.name = std::string(zone.name());
  return clock;
}

LocalOffset offsetAt(const LocalClock& clock, double julianDayUniversal) {
  switch (clock.kind) {
    case LocalClock::Kind::Universal:
      break;
    case LocalClock::Kind::MeanTime:
      // Four minutes of time a degree of longitude.
      return {static_cast<int>(std::lround(clock.longitudeEast * 4.0)), "LMT"};
    case LocalClock::Kind::Zone: {
      const date::sys_info info =
          clock.zone->get_info(standInInstant(sysSecondsOf(julianDayUniversal)));
      const long long seconds = info.offset.count();
      const long long minutes =
          seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60);
      return {static_cast<int>(minutes), info.abbrev};
    }
  }
  return {0, "UTC"};
}

}  // namespace umbrarium::cli
