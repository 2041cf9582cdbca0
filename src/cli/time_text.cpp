#include "cli/time_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "canon/calendar.h"
#include "numbers/decimal_digits.h"

namespace umbrarium::cli {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// `value` (0 or more) in at least `width` digits, zeros in front, written
// at `out`; returns the end. Any value and width.
[[gnu::noinline]] char* writeAnyDigits(char* out, long value, int width) {
  char digits[24];
  char* const end = digits + sizeof digits;
  const char* first =
      numbers::decimalDigitsBefore(end, static_cast<std::uint64_t>(value), std::min(width, 20));
  return std::copy(first, static_cast<const char*>(end), out);
}

// The same, the fields of a date and a time of day written at once where
// they are written.
inline char* writeDigits(char* out, long value, int width) {
  if (width == 2 && value >= 0 && value < 100) {
    return numbers::twoDigitsAt(out, static_cast<unsigned>(value));
  }
  if (width == 4 && value >= 0 && value < 10000) {
    out = numbers::twoDigitsAt(out, static_cast<unsigned>(value / 100));
    return numbers::twoDigitsAt(out, static_cast<unsigned>(value % 100));
  }
  return writeAnyDigits(out, value, width);
}

// The same, on the end of `text`.
void appendDigits(std::string& text, long value, int width) {
  char digits[24];
  text.append(digits, writeDigits(digits, value, width));
}

// The calendar date of the Julian Day at noon of that civil day.
CivilDate civilDateOfNoon(double julianDayAtMidnight) {
  // The instants of an eclipse fall on one or two days: the last day asked
  // is kept, one a thread.
  thread_local double lastMidnight = std::numeric_limits<double>::quiet_NaN();
  thread_local CivilDate lastDate;
  if (julianDayAtMidnight == lastMidnight) return lastDate;
  const canon::CalendarDate date = canon::calendarDateOfJulianDay(julianDayAtMidnight + 0.5);
  lastDate = {static_cast<int>(date.year), date.month, static_cast<int>(std::floor(date.day))};
  lastMidnight = julianDayAtMidnight;
  return lastDate;
}

// Writes the date at `out` and returns the end.
char* writeIsoDate(char* out, const CivilDate& date) {
  if (date.year < 0) *out++ = '-';
  out = writeDigits(out, std::labs(date.year), 4);
  *out++ = '-';
  out = writeDigits(out, date.month, 2);
  *out++ = '-';
  return writeDigits(out, date.day, 2);
}

}  // namespace

std::string isoDate(const CivilDate& date) {
  IsoBuffer buffer;
  return std::string(isoDateText(date, buffer));
}

std::string_view isoDateText(const CivilDate& date, IsoBuffer& buffer) {
  return {buffer.data(),
          static_cast<std::size_t>(writeIsoDate(buffer.data(), date) - buffer.data())};
}

CivilInstant civilInstantOfJulianDay(double julianDay) {
  double midnight = std::floor(julianDay + 0.5) - 0.5;
  long seconds = std::lround((julianDay - midnight) * 86400);
  if (seconds >= 86400) {
    midnight += 1;
    seconds -= 86400;
  }
  CivilInstant instant;
  instant.date = civilDateOfNoon(midnight);
  instant.hour = static_cast<int>(seconds / 3600);
  instant.minute = static_cast<int>(seconds / 60 % 60);
  instant.second = static_cast<int>(seconds % 60);
  return instant;
}

std::string_view isoInstantText(double julianDay, bool universal, IsoBuffer& buffer) {
  const CivilInstant instant = civilInstantOfJulianDay(julianDay);
  char* end = writeIsoDate(buffer.data(), instant.date);
  *end++ = 'T';
  end = writeDigits(end, instant.hour, 2);
  *end++ = ':';
  end = writeDigits(end, instant.minute, 2);
  *end++ = ':';
  end = writeDigits(end, instant.second, 2);
  if (universal) *end++ = 'Z';
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

std::string_view isoInstantWithOffsetText(double julianDayUniversal, int offsetMinutes,
                                          IsoBuffer& buffer) {
  const std::size_t size =
      isoInstantText(julianDayUniversal + offsetMinutes / 1440.0, false, buffer).size();
  char* end = buffer.data() + size;
  *end++ = offsetMinutes < 0 ? '-' : '+';
  const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  end = writeDigits(end, magnitude / 60, 2);
  *end++ = ':';
  end = writeDigits(end, magnitude % 60, 2);
  return {buffer.data(), static_cast<std::size_t>(end - buffer.data())};
}

std::string isoInstant(double julianDay, bool universal) {
  IsoBuffer buffer;
  return std::string(isoInstantText(julianDay, universal, buffer));
}

std::string isoInstantWithOffset(double julianDayUniversal, int offsetMinutes) {
  IsoBuffer buffer;
  return std::string(isoInstantWithOffsetText(julianDayUniversal, offsetMinutes, buffer));
}

std::string hoursMinutesText(double julianDay) {
  // Rounded once, to the nearest minute (halves to even, as the menus do).
  const double midnight = std::floor(julianDay + 0.5) - 0.5;
  const long minutes = std::lrint((julianDay - midnight) * 1440) % 1440;
  std::string text;
  appendDigits(text, minutes / 60, 2);
  text += ':';
  appendDigits(text, minutes % 60, 2);
  return text;
}

namespace {

// The year, month and day of "YYYY-MM-DD" or "-YYYY-MM-DD", a month of 1 to
// 12 and a day from 1 to 99; whether the month has that day is not asked.
std::optional<CivilDate> isoDateFields(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  const std::size_t yearStart = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  const std::size_t yearDigits = i - yearStart;
  if (yearDigits < 1 || yearDigits > 6) return std::nullopt;
  if (text.size() != i + 6 || text[i] != '-' || text[i + 3] != '-') return std::nullopt;
  for (const std::size_t k : {i + 1, i + 2, i + 4, i + 5}) {
    if (!isDigit(text[k])) return std::nullopt;
  }
  CivilDate date;
  date.year = std::atoi(std::string(text.substr(yearStart, yearDigits)).c_str());
  if (negative) date.year = -date.year;
  date.month = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
  date.day = (text[i + 4] - '0') * 10 + (text[i + 5] - '0');
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  return date;
}

}  // namespace

std::optional<CivilDate> parseIsoDate(std::string_view text) {
  const std::optional<CivilDate> date = isoDateFields(text);
  if (!date) return std::nullopt;
  // The day must exist: the day after it in the calendar is in the same
  // month, or is the first of the next.
  const double julianDay =
      canon::julianDayOfDate(date->year, static_cast<std::int16_t>(date->month), date->day);
  const CivilDate back = civilDateOfNoon(julianDay);
  if (back.year != date->year || back.month != date->month || back.day != date->day) {
    return std::nullopt;
  }
  return date;
}

bool namesSkippedGregorianDay(std::string_view text) {
  const std::optional<CivilDate> date = isoDateFields(text);
  return date && date->year == 1582 && date->month == 10 && date->day >= 5 && date->day <= 14;
}

}  // namespace umbrarium::cli
