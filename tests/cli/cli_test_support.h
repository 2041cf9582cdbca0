// Helpers for the tests of the subcommands: the committed canon's records,
// a calendar of our own to check dates and Julian Days against, the program
// run as a user runs it, and a CSV reader.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canon/canon_file.h"
#include "canon/record.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace umbrarium::clitest {

using testing::projectCanonPath;
using testing::readBytes;

// The committed canon: its lines (line ends removed) and their records, read once.
struct Canon {
  std::vector<std::string> lines;
  std::vector<canon::EclipseRecord> records;
};

inline const Canon& committedCanon() {
  static const Canon canonData = [] {
    Canon data;
    canon::CanonFile file;
    file.open(projectCanonPath());
    while (!file.atEnd()) {
      std::string line = file.readLine();
      if (line.empty()) continue;
      data.records.push_back(canon::parseEclipseRecord(line));
      data.lines.push_back(std::move(line));
    }
    return data;
  }();
  return canonData;
}

// The whitespace-separated fields of a canon line: year, month, day, kind,
// penumbral and umbral magnitude, Saros number, ...
inline std::vector<std::string> canonLineWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// ---- A calendar of our own (integer arithmetic, not the program's) ----

struct Date {
  int year = 0, month = 0, day = 0;
  bool operator==(const Date&) const = default;
};

inline long floorDivide(long a, long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The Julian Day Number (the day that begins at noon) of a date: Julian
// calendar before 1582-10-15, Gregorian from then on; astronomical years.
inline long julianDayNumber(const Date& date) {
  const long a = (14 - date.month) / 12;
  const long y = date.year + 4800 - a;
  const long m = date.month + 12 * a - 3;
  const bool gregorian =
      date.year > 1582 ||
      (date.year == 1582 && (date.month > 10 || (date.month == 10 && date.day >= 15)));
  const long base = date.day + (153 * m + 2) / 5 + 365 * y + floorDivide(y, 4);
  return gregorian ? base - floorDivide(y, 100) + floorDivide(y, 400) - 32045 : base - 32083;
}

// The date of a Julian Day Number, in the same calendar.
inline Date dateOfDayNumber(long dayNumber) {
  if (dayNumber >= 2299161) {  // 1582-10-15 onwards
    const long a = dayNumber + 32044;
    const long b = floorDivide(4 * a + 3, 146097);
    const long c = a - floorDivide(146097 * b, 4);
    const long d = floorDivide(4 * c + 3, 1461);
    const long e = c - floorDivide(1461 * d, 4);
    const long m = floorDivide(5 * e + 2, 153);
    return {static_cast<int>(100 * b + d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
            static_cast<int>(e - floorDivide(153 * m + 2, 5) + 1)};
  }
  const long c = dayNumber + 32082;
  const long d = floorDivide(4 * c + 3, 1461);
  const long e = c - floorDivide(1461 * d, 4);
  const long m = floorDivide(5 * e + 2, 153);
  return {static_cast<int>(d - 4800 + m / 10), static_cast<int>(m + 3 - 12 * (m / 10)),
          static_cast<int>(e - floorDivide(153 * m + 2, 5) + 1)};
}

// The civil date (from midnight to midnight) in which a Julian Day falls.
inline Date dateOfJulianDay(double julianDay) {
  return dateOfDayNumber(static_cast<long>(std::floor(julianDay + 0.5)));
}

// "2007-08-28", "-0500-05-15".
inline std::string dateText(const Date& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d", date.year < 0 ? "-" : "",
                std::abs(date.year), date.month, date.day);
  return text;
}

// An ISO 8601 instant "[-]YYYY-MM-DDThh:mm:ss[Z]", read back.
struct Instant {
  Date date;
  int hour = 0, minute = 0, second = 0;
  bool universal = false;  // ends in Z
  double julianDay() const {
    return static_cast<double>(julianDayNumber(date)) - 0.5 +
           (hour * 3600 + minute * 60 + second) / 86400.0;
  }
};

inline std::optional<Instant> readInstant(std::string_view text) {
  Instant instant;
  instant.universal = !text.empty() && text.back() == 'Z';
  if (instant.universal) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  // The digits of text[from, from + count), as a number; -1 for anything else.
  const auto digits = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // [Y]YYYY-MM-DDThh:mm:ss: four to six digits of year, then 15 characters.
  if (text.size() < 19 || text.size() > 21) return std::nullopt;
  const std::size_t y = text.size() - 15;
  const std::string_view separators = text.substr(y);
  if (separators[0] != '-' || separators[3] != '-' || separators[6] != 'T' ||
      separators[9] != ':' || separators[12] != ':') {
    return std::nullopt;
  }
  const int values[] = {digits(0, y),     digits(y + 1, 2),  digits(y + 4, 2),
                        digits(y + 7, 2), digits(y + 10, 2), digits(y + 13, 2)};
  for (const int value : values) {
    if (value < 0) return std::nullopt;
  }
  instant.date = {negative ? -values[0] : values[0], values[1], values[2]};
  instant.hour = values[3];
  instant.minute = values[4];
  instant.second = values[5];
  return instant;
}

// ---- The program, run as a user runs it ----

using testing::ProgramRun;

// The program with the committed canon and `arguments`, its standard
// output captured unless `output` says otherwise (/dev/full, a reader that
// stops early).
inline ProgramRun runProgram(std::vector<std::string> arguments,
                             const testing::Output& output = testing::Output::captured()) {
  arguments.push_back("--canon");
  arguments.push_back(projectCanonPath().string());
  testing::Command command = testing::theProgram(std::move(arguments));
  command.output = output;
  return testing::run(command);
}

// ---- CSV (RFC 4180) ----

// The records of a CSV text: fields separated by commas, records ended by
// CR LF, a field in double quotes may hold commas, CR LF and doubled quotes.
// None when the text breaks these rules (a bare CR or LF, a quote inside an
// unquoted field, a missing last CR LF).
inline std::optional<std::vector<std::vector<std::string>>> readCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string field;
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') return std::nullopt;
        field += text[i++];
      }
    }
    record.push_back(std::move(field));
    if (i < text.size() && text[i] == ',') {
      ++i;
      if (i == text.size()) return std::nullopt;
      continue;
    }
    if (text.substr(i, 2) != "\r\n") return std::nullopt;
    i += 2;
    records.push_back(std::move(record));
    record.clear();
  }
  if (!record.empty()) return std::nullopt;
  return records;
}

}  // namespace umbrarium::clitest
