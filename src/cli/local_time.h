// The clock in which instants are shown: Universal Time, a time zone (a zone
// of the system's database by its IANA name, or a POSIX rule as the TZ
// variable gives one), or the local mean time of a longitude.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace umbrarium::cli {

// The rules of a time zone (local_time.cpp): for a zone of the database,
// the transitions its file lists (read with Howard Hinnant's date/tz) and,
// after the last of them, the POSIX rule of the file's last line; for a
// rule alone, that rule at every instant.
class ZoneRules;

struct LocalClock {
  enum class Kind { Universal, Zone, MeanTime };
  Kind kind = Kind::Universal;
  std::shared_ptr<const ZoneRules> zone;  // for Kind::Zone
  double longitudeEast = 0;               // degrees, for Kind::MeanTime
  std::string name = "UTC";               // "UTC", "Asia/Tokyo", "JST-9", "LMT"
};

// The folder of the system's zone files.
inline constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// The clock of a zone of the system's database by its name ("Asia/Tokyo");
// none when the database has no such zone.
std::optional<LocalClock> zoneClock(std::string_view name);

// The clock that a text names as the TZ variable names one: a zone of the
// database ("Asia/Tokyo", or ":Asia/Tokyo"), the path of one of its files
// (":/usr/share/zoneinfo/Asia/Tokyo", ":/etc/localtime"), or a POSIX rule
// ("JST-9", "EST5EDT,M3.2.0,M11.1.0"). A zone's name is tried before a
// rule, as the C library does. None when the text names no clock.
std::optional<LocalClock> clockOfZoneText(std::string_view text);

// The system's own clock: the one TZ names when it is set (UTC when it is
// set empty, as for the C library), else the zone of /etc/localtime.
// Throws std::runtime_error saying why when it is not known.
LocalClock systemClock();

// The local mean time of a longitude, degrees east positive.
LocalClock meanTimeClock(double longitudeEast);

// The offset from UT of a clock at an instant: whole minutes (offsets of
// local mean time, in seconds, are rounded to the minute, as an ISO 8601
// offset holds them), the exact seconds, and the zone's abbreviation.
struct LocalOffset {
  int minutes = 0;
  std::string abbreviation;  // "JST", "EDT", "LMT", "UTC"
  int seconds = 0;
};

// Given: a clock and an instant as a Julian Day of UT.
// Method: for a zone of the database, the transition in force at that
// instant while its file lists them; after the last, the POSIX rule of the
// file's last line (RFC 8536), as Python's zoneinfo and the C library read
// a zone file; before the first, the zone's first local time (its local
// mean time, as a rule). For a rule alone, the rule.
LocalOffset offsetAt(const LocalClock& clock, double julianDayUniversal);

// The offset at an instant, and the instant (Julian Day, UT) of the clock's
// next change, before which it reads the same (infinity for a clock that
// never changes).
struct ClockReading {
  LocalOffset offset;
  double changesAt = 0;
};
ClockReading clockReadingAt(const LocalClock& clock, double julianDayUniversal);

}  // namespace umbrarium::cli
