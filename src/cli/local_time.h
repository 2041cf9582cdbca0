// The clock in which instants are shown: Universal Time, a time zone of the
// system's zone database (IANA names, read with Howard Hinnant's date/tz), or
// the local mean time of a longitude.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace umbrarium::cli {

struct LocalClock {
  enum class Kind { Universal, Zone, MeanTime };
  Kind kind = Kind::Universal;
  const date::time_zone* zone = nullptr;  // for Kind::Zone
  double longitudeEast = 0;               // degrees, for Kind::MeanTime
  std::string name = "UTC";               // "UTC", "Asia/Tokyo", "LMT"
};

// The clock of a zone name; none when the database has no such zone.
const date::time_zone* findZone(std::string_view name);

// The name of the system's own zone: TZ when it names a zone, else the
// zone of /etc/localtime; none when neither is known.
std::optional<std::string> systemZoneName();

// The local mean time of a longitude, degrees east positive.
LocalClock meanTimeClock(double longitudeEast);
LocalClock zoneClock(const date::time_zone& zone);

// The offset from UT of a clock at an instant: whole minutes (the zone
// database's offsets of local mean time, in seconds, are rounded to the
// minute, as an ISO 8601 offset holds them), with the zone's abbreviation.
struct LocalOffset {
  int minutes = 0;
  std::string abbreviation;  // "JST", "EDT", "LMT", "UTC"
};

// Given: a clock and an instant as a Julian Day of UT.
// Method: the zone database's rule in force at that instant. After the last
// transition that the system's zone files list (they stop in 2037 and leave
// later years to a rule), the instant is carried to the year with the same
// weekday of January 1 and the same length within 2008-2035, which follows
// the same rules, so that daylight saving time goes on after 2037.
LocalOffset offsetAt(const LocalClock& clock, double julianDayUniversal);

}  // namespace umbrarium::cli
