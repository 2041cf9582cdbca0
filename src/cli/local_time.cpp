#include "cli/local_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <date/tz.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "cli/posix_rule.h"

namespace umbrarium::cli {

class ZoneRules {
 public:
  const date::time_zone* table = nullptr;  // none for a rule alone
  std::optional<PosixRule> rule;
  // The first instant of the rule: the last transition of the table.
  date::sys_seconds ruleFrom{};

  ZoneReading readingAt(std::int64_t unixSeconds) const {
    const date::sys_seconds instant{std::chrono::seconds{unixSeconds}};
    if (rule && (table == nullptr || instant >= ruleFrom)) return rule->readingAt(unixSeconds);
    const date::sys_info info = table->get_info(instant);
    // The table's entry, as long as the rule does not take over.
    const date::sys_seconds end = rule ? std::min(info.end, ruleFrom) : info.end;
    return {static_cast<int>(info.offset.count()), info.abbrev, end.time_since_epoch().count()};
  }
};

namespace {

namespace fs = std::filesystem;

constexpr double kUnixEpochJulianDay = 2440587.5;
// A zone file is a few kilobytes; a longer one is not read.
constexpr std::streamsize kLongestZoneFile = 1 << 20;

std::int64_t unixSecondsOf(double julianDayUniversal) {
  return std::llround((julianDayUniversal - kUnixEpochJulianDay) * 86400.0);
}

// The bytes of a file, none when it cannot be read or is too long.
std::optional<std::string> fileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(kLongestZoneFile) + 1, '\0');
  file.read(bytes.data(), kLongestZoneFile + 1);
  if (file.bad() || file.gcount() > kLongestZoneFile) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

// The POSIX rule at the end of the zone file of `zone`; none when the file
// has none.
std::optional<PosixRule> ruleOfZoneFile(const date::time_zone& zone) {
  const std::optional<std::string> bytes = fileBytes(fs::path(kZoneFolder) / zone.name());
  if (!bytes) return std::nullopt;
  const std::optional<std::string_view> footer = zoneFileFooter(*bytes);
  if (!footer) return std::nullopt;
  return PosixRule::read(*footer);
}

const date::time_zone* findZone(std::string_view name) {
  try {
    return date::locate_zone(name);
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

LocalClock clockOfRules(std::shared_ptr<const ZoneRules> rules, std::string name) {
  LocalClock clock;
  clock.kind = LocalClock::Kind::Zone;
  clock.zone = std::move(rules);
  clock.name = std::move(name);
  return clock;
}

// The zone of a zone file given by its path: the file, its links resolved,
// inside the folder of zone files (or its posix/ copy); /etc/localtime
// when it is a file of its own, by the zone the system knows for it.
std::optional<LocalClock> clockOfZoneFile(const fs::path& path) {
  std::error_code error;
  const fs::path file = fs::canonical(path, error);
  if (error) return std::nullopt;
  const fs::path folder = fs::canonical(kZoneFolder, error);
  if (error) return std::nullopt;
  fs::path inside = file.lexically_relative(folder);
  if (!inside.empty() && *inside.begin() == "posix") inside = inside.lexically_relative("posix");
  if (!inside.empty() && *inside.begin() != "..") return zoneClock(inside.string());
  if (fs::equivalent(file, "/etc/localtime", error)) {
    try {
      return zoneClock(date::current_zone()->name());
    } catch (const std::runtime_error&) {
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> zoneFileFooter(std::string_view bytes) {
  // "TZif", then the version: NUL for version 1, which has no footer.
  if (bytes.size() < 5 || bytes.substr(0, 4) != "TZif" || bytes[4] < '2') return std::nullopt;
  if (bytes.back() != '\n') return std::nullopt;
  bytes.remove_suffix(1);
  const std::size_t start = bytes.rfind('\n');
  if (start == std::string_view::npos || start < 44) return std::nullopt;
  const std::string_view footer = bytes.substr(start + 1);
  if (footer.empty()) return std::nullopt;
  return footer;
}

std::optional<LocalClock> zoneClock(std::string_view name) {
  const date::time_zone* zone = findZone(name);
  if (zone == nullptr) return std::nullopt;
  auto rules = std::make_shared<ZoneRules>();
  rules->table = zone;
  rules->rule = ruleOfZoneFile(*zone);
  // The table's last entry runs to the end of time: it begins at the last
  // transition.
  rules->ruleFrom = zone->get_info(date::sys_days{date::year{9999} / date::January / 1}).begin;
  return clockOfRules(std::move(rules), std::string(zone->name()));
}

std::optional<LocalClock> clockOfZoneText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const bool file = text.front() == ':';
  if (file) text.remove_prefix(1);
  if (text.starts_with('/')) return clockOfZoneFile(fs::path(text));
  if (std::optional<LocalClock> clock = zoneClock(text)) return clock;
  if (file) return std::nullopt;
  std::optional<PosixRule> rule = PosixRule::read(text);
  if (!rule) return std::nullopt;
  auto rules = std::make_shared<ZoneRules>();
  rules->rule = std::move(rule);
  return clockOfRules(std::move(rules), std::string(text));
}

LocalClock systemClock() {
  if (const char* variable = std::getenv("TZ"); variable != nullptr) {
    if (*variable == '\0') return LocalClock{};
    if (std::optional<LocalClock> clock = clockOfZoneText(variable)) return *clock;
    throw std::runtime_error(std::string("TZ '") + variable +
                             "' is neither a zone of the system's database nor a POSIX rule");
  }
  try {
    if (std::optional<LocalClock> clock = zoneClock(date::current_zone()->name())) return *clock;
  } catch (const std::runtime_error&) {
  }
  throw std::runtime_error("the system's own time zone is not known");
}

LocalClock meanTimeClock(double longitudeEast) {
  LocalClock clock;
  clock.kind = LocalClock::Kind::MeanTime;
  clock.longitudeEast = longitudeEast;
  clock.name = "LMT";
  return clock;
}

ClockReading clockReadingAt(const LocalClock& clock, double julianDayUniversal) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  switch (clock.kind) {
    case LocalClock::Kind::Universal:
      break;
    case LocalClock::Kind::MeanTime:
      // Four minutes of time a degree of longitude.
      return {{static_cast<int>(std::lround(clock.longitudeEast * 4.0)), "LMT",
               static_cast<int>(std::lround(clock.longitudeEast * 240.0))},
              kNever};
    case LocalClock::Kind::Zone: {
      ZoneReading reading = clock.zone->readingAt(unixSecondsOf(julianDayUniversal));
      const int seconds = reading.offsetSeconds;
      const int minutes = seconds >= 0 ? (seconds + 30) / 60 : -((-seconds + 30) / 60);
      const double changesAt =
          reading.changesAt == std::numeric_limits<std::int64_t>::max()
              ? kNever
              : kUnixEpochJulianDay + static_cast<double>(reading.changesAt) / 86400.0;
      return {{minutes, std::move(reading.abbreviation), seconds}, changesAt};
    }
  }
  return {{0, "UTC", 0}, kNever};
}

LocalOffset offsetAt(const LocalClock& clock, double julianDayUniversal) {
  return clockReadingAt(clock, julianDayUniversal).offset;
}

}  // namespace umbrarium::cli
