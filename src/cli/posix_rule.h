// A POSIX time zone rule, as the TZ variable and the last line of a zone
// file hold it (POSIX.1 section 8.3, with the extensions of RFC 8536 section
// 3.3.1): "JST-9", "EST5EDT,M3.2.0,M11.1.0", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0".
// The text is checked here, field by field; the rule is then evaluated by
// Howard Hinnant's date/ptz.h (Posix::time_zone).
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace umbrarium::cli {

// A clock's reading at an instant: its offset from UT, east positive, its
// abbreviation ("JST", "-02"), and the instant (seconds since 1970, UT) of
// its next change, from which it may read otherwise.
struct ZoneReading {
  int offsetSeconds = 0;
  std::string abbreviation;
  std::int64_t changesAt = std::numeric_limits<std::int64_t>::max();
};

class PosixRule {
 public:
  // The rule of `text`; none when the text is not one. Every field is
  // checked against its range: names of 3 or more letters (or <...> of
  // letters, digits and signs), offsets of at most 24 hours, dates J1 to
  // J365, 0 to 365 or Mm.w.d (month 1-12, week 1-5, day 0-6), times of
  // day from -167 to 167 hours. A rule with a summer time and no dates is
  // not taken (the C library's default dates differ from one system to
  // another).
  static std::optional<PosixRule> read(std::string_view text);

  // Given: an instant in seconds since 1970-01-01T00:00:00 UT.
  // Returns: the rule's offset and abbreviation then. The dates of the
  // year of the instant in UT decide summer time (as Python's zoneinfo and
  // the C library do).
  ZoneReading readingAt(std::int64_t unixSeconds) const;

  const std::string& text() const { return text_; }

 private:
  struct Evaluator;
  std::string text_;
  std::shared_ptr<const Evaluator> evaluator_;
};

// The rule's text at the end of a zone file of version 2 or later (RFC 8536
// section 3.3): its last line, between its last two line ends. None for a
// file of version 1, or one whose last line is empty.
std::optional<std::string_view> zoneFileFooter(std::string_view bytes);

}  // namespace umbrarium::cli
