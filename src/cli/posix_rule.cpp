#include "cli/posix_rule.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

// date/ptz.h 3.0.1 names hh_mm_ss unqualified where both date's and
// std::chrono's are in scope, which C++20 makes ambiguous: the name is
// pointed at date's while the header is read. The header defines functions
// that are not inline, so this is the one file that includes it.
namespace date {
template <class Duration>
using ptz_hh_mm_ss = hh_mm_ss<Duration>;
}
#define hh_mm_ss ptz_hh_mm_ss
#include <date/ptz.h>
#undef hh_mm_ss

namespace umbrarium::cli {

namespace {

constexpr int kHour = 3600;
constexpr int kMinute = 60;
// The widest offset from UT, and the widest time of day of a date rule
// (RFC 8536 3.3.1), in seconds.
constexpr int kLongestOffset = 24 * kHour;
constexpr int kLongestRuleTime = 167 * kHour;
// Posix::time_zone reads at most two digits of hours, without a sign.
constexpr int kLongestReadableTime = 100 * kHour - 1;

// The fields of a rule, as read: offsets in seconds west of Greenwich as
// POSIX writes them, dates as their text.
struct RuleFields {
  std::string standardName, summerName;
  int standardOffset = 0;
  std::optional<int> summerOffset;
  std::string startDate, endDate;
  int startTime = 2 * kHour, endTime = 2 * kHour;  // local time of day, seconds
};

// A reader of the rule's text, one field after another; every read gives
// none when the text does not hold the field there.
class FieldReader {
 public:
  explicit FieldReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ == text_.size(); }
  bool take(char c) {
    if (atEnd() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  char peek() const { return atEnd() ? '\0' : text_[position_]; }

  // A name: three or more letters, or <...> of three or more letters,
  // digits, '+' and '-'.
  std::optional<std::string> name() {
    const bool quoted = take('<');
    const std::size_t start = position_;
    while (!atEnd() && (isLetter(peek()) || (quoted && (isDigit(peek()) || peek() == '+' ||
                                                        peek() == '-')))) {
      ++position_;
    }
    std::string text(text_.substr(start, position_ - start));
    if (text.size() < 3 || (quoted && !take('>'))) return std::nullopt;
    return text;
  }

  // [+-]h[:mm[:ss]] with hours of up to `hourDigits` digits, in seconds.
  std::optional<int> signedTime(std::size_t hourDigits) {
    const bool negative = peek() == '-';
    if (peek() == '-' || peek() == '+') ++position_;
    const std::optional<int> hours = digits(1, hourDigits);
    if (!hours) return std::nullopt;
    int seconds = *hours * kHour;
    for (const int unit : {kMinute, 1}) {
      if (!take(':')) break;
      const std::optional<int> part = digits(2, 2);
      if (!part || *part > 59) return std::nullopt;
      seconds += *part * unit;
    }
    return negative ? -seconds : seconds;
  }

  // A date of a rule: Jn (1-365), n (0-365) or Mm.w.d, as its text.
  std::optional<std::string> date() {
    const std::size_t start = position_;
    if (take('J')) {
      const std::optional<int> day = digits(1, 3);
      if (!day || *day < 1 || *day > 365) return std::nullopt;
    } else if (take('M')) {
      const std::optional<int> month = digits(1, 2);
      if (!month || *month < 1 || *month > 12 || !take('.')) return std::nullopt;
      const std::optional<int> week = digits(1, 1);
      if (!week || *week < 1 || *week > 5 || !take('.')) return std::nullopt;
      const std::optional<int> weekday = digits(1, 1);
      if (!weekday || *weekday > 6) return std::nullopt;
    } else {
      const std::optional<int> day = digits(1, 3);
      if (!day || *day > 365) return std::nullopt;
    }
    return std::string(text_.substr(start, position_ - start));
  }

 private:
  static bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // Between `fewest` and `most` digits, as a number.
  std::optional<int> digits(std::size_t fewest, std::size_t most) {
    std::size_t count = 0;
    int value = 0;
    while (count < most && isDigit(peek())) {
      value = value * 10 + (peek() - '0');
      ++position_;
      ++count;
    }
    if (count < fewest) return std::nullopt;
    return value;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

std::optional<int> offsetField(FieldReader& reader) {
  const std::optional<int> offset = reader.signedTime(2);
  if (!offset || *offset > kLongestOffset || *offset < -kLongestOffset) return std::nullopt;
  return offset;
}

// A date of a rule and its time of day, two hours when none is written.
bool readDateAndTime(FieldReader& reader, std::string& date, int& time) {
  const std::optional<std::string> text = reader.date();
  if (!text) return false;
  date = *text;
  if (reader.take('/')) {
    const std::optional<int> given = reader.signedTime(3);
    if (!given || *given > kLongestRuleTime || *given < -kLongestRuleTime) return false;
    time = *given;
  }
  return true;
}

std::optional<RuleFields> readFields(std::string_view text) {
  FieldReader reader(text);
  RuleFields fields;
  const std::optional<std::string> standardName = reader.name();
  const std::optional<int> standardOffset = standardName ? offsetField(reader) : std::nullopt;
  if (!standardOffset) return std::nullopt;
  fields.standardName = *standardName;
  fields.standardOffset = *standardOffset;
  if (reader.atEnd()) return fields;
  const std::optional<std::string> summerName = reader.name();
  if (!summerName) return std::nullopt;
  fields.summerName = *summerName;
  if (reader.peek() != ',') {
    fields.summerOffset = offsetField(reader);
    if (!fields.summerOffset) return std::nullopt;
  }
  if (!reader.take(',') || !readDateAndTime(reader, fields.startDate, fields.startTime) ||
      !reader.take(',') || !readDateAndTime(reader, fields.endDate, fields.endTime) ||
      !reader.atEnd()) {
    return std::nullopt;
  }
  return fields;
}

// "-9:00:00": a time as Posix::time_zone reads it.
std::string timeText(int seconds) {
  const int magnitude = seconds < 0 ? -seconds : seconds;
  char text[32];
  std::snprintf(text, sizeof text, "%s%d:%02d:%02d", seconds < 0 ? "-" : "", magnitude / kHour,
                magnitude / kMinute % 60, magnitude % kMinute);
  return text;
}

// The whole hours to add to both rule times so that Posix::time_zone,
// which reads times of 0 to 99 hours, can read them; none when no shift
// fits both.
std::optional<int> readableShift(const RuleFields& fields) {
  const int earliest = std::min(fields.startTime, fields.endTime);
  const int latest = std::max(fields.startTime, fields.endTime);
  int shift = 0;
  if (earliest < 0) shift = (-earliest + kHour - 1) / kHour * kHour;
  if (latest > kLongestReadableTime) {
    shift = -((latest - kLongestReadableTime + kHour - 1) / kHour * kHour);
  }
  if (earliest + shift < 0 || latest + shift > kLongestReadableTime) return std::nullopt;
  return shift;
}

}  // namespace

// The rule as Posix::time_zone takes it. A rule time that it cannot read
// (before midnight, as Greenland's -1, or past 99 hours) is moved by whole
// hours into its reach, with the offsets moved by as much the other way:
// every change of the rule then falls on the same instant, and the offset
// read is the true one plus the shift.
struct PosixRule::Evaluator {
  Posix::time_zone zone;
  int shiftSeconds = 0;
};

std::optional<PosixRule> PosixRule::read(std::string_view text) {
  const std::optional<RuleFields> fields = readFields(text);
  if (!fields) return std::nullopt;
  int shift = 0;
  if (!fields->summerName.empty()) {
    const std::optional<int> readable = readableShift(*fields);
    if (!readable) return std::nullopt;
    shift = *readable;
  }
  // Offsets in the text are west positive: the shift of the zone's offsets
  // to the east by `shift` takes it off them.
  std::string shifted = "<" + fields->standardName + ">" + timeText(fields->standardOffset - shift);
  if (!fields->summerName.empty()) {
    shifted += "<" + fields->summerName + ">";
    if (fields->summerOffset) shifted += timeText(*fields->summerOffset - shift);
    shifted += "," + fields->startDate + "/" + timeText(fields->startTime + shift) + "," +
               fields->endDate + "/" + timeText(fields->endTime + shift);
  }
  PosixRule rule;
  rule.text_ = std::string(text);
  try {
    rule.evaluator_ = std::make_shared<const Evaluator>(Evaluator{Posix::time_zone(shifted), shift});
  } catch (const std::exception&) {
    return std::nullopt;  // not reached: the text was checked field by field
  }
  return rule;
}

ZoneReading PosixRule::readingAt(std::int64_t unixSeconds) const {
  const date::sys_seconds instant{std::chrono::seconds{unixSeconds}};
  const date::sys_info info = evaluator_->zone.get_info(instant);
  // The dates of the next year decide from its first second on, whatever
  // the end of the period found in this one (which, for dates of the next
  // year that fall in this one, may even lie before the instant).
  const date::year year = date::year_month_day{date::floor<date::days>(instant)}.year();
  const date::sys_seconds nextYear{date::sys_days{(year + date::years{1}) / date::January / 1}};
  const date::sys_seconds end{date::floor<std::chrono::seconds>(info.end.time_since_epoch())};
  const date::sys_seconds changesAt = end > instant ? std::min(end, nextYear) : nextYear;
  return {static_cast<int>(info.offset.count()) - evaluator_->shiftSeconds, info.abbrev,
          changesAt.time_since_epoch().count()};
}

}  // namespace umbrarium::cli
