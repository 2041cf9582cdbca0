// Calendar files: content lines folded and escaped as RFC 5545 has them,
// and a real file read by Debian's python3-icalendar and imported into a real
// calendar program, khal, with the events at the local times.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/calendar_file.h"
#include "cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

// The physical lines of a calendar text, each checked to end in CR LF.
std::vector<std::string> physicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at " << start;
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << lines.back();
    start = end + 2;
  }
  return lines;
}

// True when `text` is whole UTF-8 sequences.
bool wholeUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if ((lead & 0xC0) == 0x80 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(CalendarFile, ContentLinesFoldAt75OctetsBetweenCharactersAndTextIsEscaped) {
  const std::string ascii(200, 'a');
  std::string degrees;  // two-octet characters, one of them across octet 75
  for (int i = 0; i < 60; ++i) degrees += "x°";
  const std::string threeOctets = std::string(74, 'b') + "€€€";
  for (const std::string& line : {std::string("SHORT:line"), ascii, degrees, threeOctets}) {
    SCOPED_TRACE(line.substr(0, 20));
    const std::string folded = cli::foldedContentLine(line);
    std::string unfolded;
    const std::vector<std::string> lines = physicalLines(folded);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << i;
      EXPECT_TRUE(wholeUtf8(lines[i])) << i;
      if (i > 0) {
        ASSERT_EQ(lines[i].front(), ' ');
        unfolded += lines[i].substr(1);
      } else {
        unfolded += lines[i];
      }
    }
    EXPECT_EQ(unfolded, line);
    EXPECT_EQ(lines.size() > 1, line.size() > 75);
  }
  EXPECT_EQ(cli::escapedText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

// The events of a calendar file as python3-icalendar reads them.
constexpr const char* kReadEvents = R"(
import icalendar, json, sys
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print(json.dumps([{
    'uid': str(e['UID']), 'summary': str(e['SUMMARY']), 'location': str(e['LOCATION']),
    'description': str(e['DESCRIPTION']),
    'start': e.decoded('DTSTART').isoformat(), 'end': e.decoded('DTEND').isoformat(),
    'stamp': e.decoded('DTSTAMP').isoformat()} for e in calendar.walk('VEVENT')]))
)";

// "2025-09-08T00:28:19+09:00" as the UTC instant Python writes.
std::string utcIsoOf(const std::string& localTime) {
  const std::optional<Instant> read = readInstant(localTime.substr(0, localTime.size() - 6));
  EXPECT_TRUE(read.has_value()) << localTime;
  const std::string offset = localTime.substr(localTime.size() - 6);
  const int minutes = (std::stoi(offset.substr(1, 2)) * 60 + std::stoi(offset.substr(4, 2))) *
                      (offset[0] == '-' ? -1 : 1);
  const double julianDay = read->julianDay() - minutes / 1440.0;
  const Date date = dateOfJulianDay(julianDay);
  const long seconds = std::lround((julianDay + 0.5 - std::floor(julianDay + 0.5)) * 86400);
  char text[64];
  std::snprintf(text, sizeof text, "%sT%02ld:%02ld:%02ld+00:00", dateText(date).c_str(),
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

TEST(CalendarFile, ReadsInPythonIcalendarAndImportsIntoKhalAtLocalTimes) {
  const testing::WorkFolder folder("umbrarium-ics", testing::WorkFolder::Current::Stay);
  // A city's times are on its own clock.
  const std::vector<std::string> query = {"visible", "--place", "Tokyo", "2025", "2026"};
  std::vector<std::string> arguments = query;
  arguments.insert(arguments.end(), {"--format", "ics"});
  const ProgramRun calendarRun = runProgram(arguments);
  ASSERT_EQ(calendarRun.status, 0) << calendarRun.err;
  for (const std::string& line : physicalLines(calendarRun.out)) {
    EXPECT_LE(line.size(), 75u) << line;
  }
  const std::string file = (folder.path() / "eclipses.ics").string();
  std::ofstream(file, std::ios::binary) << calendarRun.out;

  arguments = query;
  arguments.insert(arguments.end(), {"--format", "json"});
  const ProgramRun jsonRun = runProgram(arguments);
  ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
  const json reports = json::parse(jsonRun.out);

  testing::Command readEvents;
  readEvents.arguments = {"/usr/bin/python3", "-c", kReadEvents, file};
  const ProgramRun python = testing::run(readEvents);
  ASSERT_EQ(python.status, 0) << python.out << python.err;
  const json events = json::parse(python.out);
  ASSERT_EQ(events.size(), reports.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json& event = events[i];
    const json& report = reports[i];
    SCOPED_TRACE(report.at("date").get<std::string>());
    // From the first to the last instant with some phase seen.
    EXPECT_EQ(event.at("start"), utcIsoOf(report.at("seen").at("from")));
    EXPECT_EQ(event.at("end"), utcIsoOf(report.at("seen").at("until")));
    EXPECT_EQ(event.at("uid"), report.at("date").get<std::string>() + "_35.6895_139.6917@umbrarium");
    EXPECT_EQ(event.at("summary"), "Total lunar eclipse (all visible)");
    EXPECT_EQ(event.at("location"), "Tokyo, JP (35.6895°N 139.6917°E)");
    EXPECT_EQ(report.at("place").at("zone"), "Asia/Tokyo");
    // The description gives the local contact times with the zone.
    const std::string maximum = report.at("max").at("time").get<std::string>();
    EXPECT_NE(event.at("description").get<std::string>().find("Max, maximum of the eclipse: " +
                                                               maximum.substr(0, 10) + " "),
              std::string::npos)
        << event.at("description");
  }
  EXPECT_NE(events[0].at("description").get<std::string>().find(
                "Max, maximum of the eclipse: 2025-09-08 03:12 JST, the Moon 24° high in the WSW"),
            std::string::npos);

  // khal, told that its user lives in Tokyo, lists them at Tokyo's times.
  const std::string calendarFolder = (folder.path() / "calendar").string();
  std::filesystem::create_directory(calendarFolder);
  const std::string config = (folder.path() / "khal.conf").string();
  std::ofstream(config) << "[calendars]\n[[eclipses]]\npath = " << calendarFolder
                        << "\ntype = calendar\n[locale]\ntimeformat = %H:%M\n"
                           "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                           "datetimeformat = %Y-%m-%d %H:%M\n"
                           "longdatetimeformat = %Y-%m-%d %H:%M\n"
                           "local_timezone = Asia/Tokyo\ndefault_timezone = Asia/Tokyo\n";
  // Its cache goes into the folder too.
  const auto khal = [&](std::vector<std::string> arguments) {
    testing::Command command;
    command.arguments = {"khal", "-c", config};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    command.environment = {{"XDG_DATA_HOME", folder.path().string()},
                           {"XDG_CACHE_HOME", folder.path().string()}};
    command.errorsIntoOutput = true;
    return testing::run(command);
  };
  const ProgramRun imported = khal({"import", "--batch", "-a", "eclipses", file});
  ASSERT_EQ(imported.status, 0) << imported.out;
  const ProgramRun listedRun =
      khal({"list", "--format", "{start} {end} {title}", "2025-01-01", "2026-12-31"});
  ASSERT_EQ(listedRun.status, 0) << listedRun.out;
  const std::string& listed = listedRun.out;
  EXPECT_NE(listed.find("2025-09-08 00:28 2025-09-08 05:27 Total lunar eclipse (all visible)"),
            std::string::npos)
      << listed;
  EXPECT_NE(listed.find("2026-03-03 17:44 2026-03-03 23:23 Total lunar eclipse (all visible)"),
            std::string::npos)
      << listed;
}

// The lines of the events' DTSTART, DTEND and DTSTAMP, and the TZIDs.
std::vector<std::string> instantLines(const std::string& calendar) {
  std::vector<std::string> lines;
  for (const std::string& line : physicalLines(calendar)) {
    if (line.starts_with("DTSTART") || line.starts_with("DTEND") ||
        line.starts_with("DTSTAMP") || line.find("TZID") != std::string::npos) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The events are in UTC whatever the instants of the text are on: TT, UT,
// a zone, local mean time, a POSIX rule; only their descriptions change.
TEST(CalendarFile, EventsAreInUtcWhateverTheClockOrTimeScale) {
  const std::vector<std::string> query = {"visible", "2025", "2026", "--place", "Tokyo",
                                          "--format", "ics"};
  const auto calendar = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = query;
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.insert(arguments.end(), {"--canon", projectCanonPath().string()});
    testing::Command command = testing::theProgram(arguments);
    command.environment = {{"SOURCE_DATE_EPOCH", "1767225600"}};
    return testing::run(command);
  };
  const ProgramRun universal = calendar({"--tz", "utc"});
  ASSERT_EQ(universal.status, 0) << universal.err;
  const std::vector<std::string> expected = instantLines(universal.out);
  ASSERT_EQ(expected.size(), 3u * 2);  // two eclipses seen from Tokyo
  EXPECT_EQ(expected[0], "DTSTAMP:20260101T000000Z");
  for (const std::string& line : expected) EXPECT_EQ(line.back(), 'Z') << line;
  for (const std::vector<std::string>& more :
       std::vector<std::vector<std::string>>{{"--time", "tt"},
                                             {},
                                             {"--tz", "America/New_York"},
                                             {"--tz", "lmt"},
                                             {"--tz", "JST-9"}}) {
    const ProgramRun run = calendar(more);
    SCOPED_TRACE(more.empty() ? "Tokyo's own clock" : more.back());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(instantLines(run.out), expected);
    if (!more.empty() && more.front() == "--time") {
      std::string unfolded;
      for (const std::string& line : physicalLines(run.out)) {
        unfolded += line.starts_with(' ') ? line.substr(1) : "\n" + line;
      }
      EXPECT_NE(unfolded.find("Max\\, maximum of the eclipse: 2025-09-07 18:13 TT"),
                std::string::npos)
          << unfolded;
    }
  }
}

// SOURCE_DATE_EPOCH gives the stamp of the events, from 1970 to the last
// second a DATE-TIME holds; another value is refused rather than written
// as a date of a sixth digit of year or passed over.
TEST(CalendarFile, TheStampOfSourceDateEpochIsADateTimeOrRefused) {
  const struct {
    std::string value, stamp;  // no stamp: refused
  } cases[] = {
      {"0", "DTSTAMP:19700101T000000Z"},
      {"1757274600", "DTSTAMP:20250907T195000Z"},
      {"253402300799", "DTSTAMP:99991231T235959Z"},
      {"253402300800", ""},
      {"99999999999999999999999", ""},
      {"-1", ""},
      {"1e9", ""},
      {"12 ", ""},
      {"noon", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    testing::Command command = testing::theProgram({"visible", "2025", "--place", "Tokyo", "-f",
                                                    "ics", "--canon", projectCanonPath().string()});
    command.environment = {{"SOURCE_DATE_EPOCH", c.value}};
    const ProgramRun run = testing::run(command);
    if (c.stamp.empty()) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "umbrarium: SOURCE_DATE_EPOCH '" + c.value +
                             "' is not a time in whole seconds from 1970 to the end of the year "
                             "9999\n");
      EXPECT_EQ(run.out, "");
      // Only a calendar file has a stamp.
      command.arguments[6] = "json";
      EXPECT_EQ(testing::run(command).status, 0);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out.find("\r\n" + c.stamp + "\r\n"), std::string::npos) << run.out;
    }
  }
}

TEST(CalendarFile, DatesBeforeTheGregorianYearOneAreRefused) {
  const ProgramRun run = runProgram({"visible", "-500", "--place", "39", "--format", "ics"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("a calendar file holds dates from the year 1 on"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace umbrarium::clitest
