// Fuzz target: any bytes read as a POSIX time zone rule (the TZ variable,
// --tz) and as a zone file whose last line holds one. A rule that is taken
// gives, at every instant of the canon's years, its standard or its summer
// offset, within a day of UT, the same up to the next change it names, and
// reads the same again from its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "cli/posix_rule.h"

namespace {

using umbrarium::cli::PosixRule;

// Seconds since 1970 of instants from the year -2000 to 4001.
constexpr std::int64_t kInstants[] = {-125236800000, -62135596800, -1, 0, 1711846800,
                                      2147483647,    64086685200,  64092211199};

void checkRule(std::string_view text) {
  const std::optional<PosixRule> rule = PosixRule::read(text);
  if (!rule) return;
  if (rule->text() != text) __builtin_trap();
  const std::optional<PosixRule> again = PosixRule::read(rule->text());
  if (!again) __builtin_trap();
  for (const std::int64_t instant : kInstants) {
    const umbrarium::cli::ZoneReading reading = rule->readingAt(instant);
    // The offsets of a rule are within 24 hours, its summer time moves one
    // by at most a day more.
    if (std::abs(reading.offsetSeconds) > 2 * 86400) __builtin_trap();
    if (reading.abbreviation.size() < 3) __builtin_trap();
    const umbrarium::cli::ZoneReading same = again->readingAt(instant);
    if (same.offsetSeconds != reading.offsetSeconds || same.abbreviation != reading.abbreviation) {
      __builtin_trap();
    }
    // The clock reads the same up to its next change.
    if (reading.changesAt <= instant) __builtin_trap();
    const umbrarium::cli::ZoneReading before = rule->readingAt(reading.changesAt - 1);
    if (before.offsetSeconds != reading.offsetSeconds ||
        before.abbreviation != reading.abbreviation) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkRule(bytes);
  if (const std::optional<std::string_view> footer = umbrarium::cli::zoneFileFooter(bytes)) {
    if (footer->empty() || footer->find('\n') != std::string_view::npos) __builtin_trap();
    checkRule(*footer);
  }
  return 0;
}
