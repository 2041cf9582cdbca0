// Instants on a local clock: the zone database's offsets in both seasons,
// across changes of a zone's rules and after the last year its files list,
// local mean time for antiquity, and the text table's local dates. Each
// local time, read back with its offset, is the instant of the same
// eclipse in UT.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

// The eclipse of canon date `date` in the JSON answer to `arguments`.
json eclipseOn(std::vector<std::string> arguments, const std::string& date) {
  arguments.insert(arguments.end(), {"--all", "--format", "json"});
  const ProgramRun run = runProgram(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  for (const json& report : json::parse(run.out)) {
    if (report.at("date") == date) return report;
  }
  ADD_FAILURE() << "no eclipse of " << date;
  return json::object();
}

// "+09:00" as minutes.
int offsetMinutes(const std::string& text) {
  const int minutes = std::stoi(text.substr(1, 2)) * 60 + std::stoi(text.substr(4, 2));
  return text[0] == '-' ? -minutes : minutes;
}

TEST(LocalTime, OffsetsOfTheZoneDatabaseAndOfLocalMeanTime) {
  struct Case {
    std::vector<std::string> place;
    std::string zone, date, offset, localMaximum;  // the maximum to the minute
  };
  const std::vector<std::string> tokyo = {"--place", "39"};
  const std::vector<std::string> newYork = {"--lat", "40.7128", "--lon", "-74.006"};
  const std::vector<std::string> moscow = {"--lat", "55.7558", "--lon", "37.6173"};
  const std::vector<std::string> athens = {"--lat", "37.9838", "--lon", "23.7275"};
  const std::vector<Case> cases = {
      // The maximum at 18:11:43 UT is on the next day in Tokyo.
      {tokyo, "Asia/Tokyo", "2025-09-07", "+09:00", "2025-09-08T03:11"},
      // New York in summer and in winter time.
      {newYork, "America/New_York", "2025-03-14", "-04:00", "2025-03-14T02:58"},
      {newYork, "America/New_York", "2026-03-03", "-05:00", "2026-03-03T06:33"},
      // After 2037, where the zone files leave the years to a rule.
      {newYork, "America/New_York", "2041-05-16", "-04:00", "2041-05-15T20:41"},
      {newYork, "America/New_York", "2040-11-18", "-05:00", "2040-11-18T14:03"},
      // Moscow kept summer time all year from 2011 to 2014.
      {moscow, "Europe/Moscow", "2010-12-21", "+03:00", "2010-12-21T11:16"},
      {moscow, "Europe/Moscow", "2011-12-10", "+04:00", "2011-12-10T18:31"},
      {moscow, "Europe/Moscow", "2015-04-04", "+03:00", "2015-04-04T15:00"},
      // Before standard time: the zone's own local mean time (Athens
      // +1:34:52), and local mean time from the longitude (+1:34:55).
      {athens, "Europe/Athens", "-0412-08-28", "+01:35", "-0412-08-27T22:29"},
      {athens, "lmt", "-0412-08-28", "+01:35", "-0412-08-27T22:29"},
      {newYork, "America/New_York", "1801-09-22", "-04:56", "1801-09-22T02:22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.date);
    std::vector<std::string> arguments = {"visible", c.date.substr(0, c.date.size() - 6)};
    arguments.insert(arguments.end(), c.place.begin(), c.place.end());
    std::vector<std::string> zoned = arguments;
    zoned.insert(zoned.end(), {"--tz", c.zone});
    const json local = eclipseOn(zoned, c.date);
    const json universal = eclipseOn(arguments, c.date);
    ASSERT_TRUE(local.contains("max") && universal.contains("max"));
    const std::string maximum = local.at("max").at("time").get<std::string>();
    EXPECT_EQ(maximum.substr(0, maximum.size() - 9), c.localMaximum) << maximum;
    EXPECT_EQ(maximum.substr(maximum.size() - 6), c.offset) << maximum;
    EXPECT_EQ(local.at("place").at("zone"), c.zone == "lmt" ? "LMT" : c.zone);
    // Every instant: the local time less its offset is the UT instant.
    for (const char* key : {"p1", "u1", "u2", "max", "u3", "u4", "p4"}) {
      if (!universal.contains(key)) continue;
      const std::string text = local.at(key).at("time").get<std::string>();
      const std::optional<Instant> read = readInstant(text.substr(0, text.size() - 6));
      ASSERT_TRUE(read.has_value()) << text;
      const double shifted =
          read->julianDay() - offsetMinutes(text.substr(text.size() - 6)) / 1440.0;
      EXPECT_NEAR(shifted, universal.at(key).at("jd").get<double>(), 0.6 / 86400) << text;
      EXPECT_EQ(local.at(key).at("jd"), universal.at(key).at("jd")) << key;
    }
  }
}

// The offsets of zones at instants (seconds since 1970, UT) as Python's
// zoneinfo gives them, in seconds east.
std::vector<int> zoneinfoOffsets(const std::vector<std::pair<std::string, long long>>& instants) {
  testing::Command python;
  python.arguments = {"/usr/bin/python3", "-c",
                      "import sys\n"
                      "from datetime import datetime\n"
                      "from zoneinfo import ZoneInfo\n"
                      "for line in sys.stdin:\n"
                      "    zone, seconds = line.split()\n"
                      "    local = datetime.fromtimestamp(int(seconds), tz=ZoneInfo(zone))\n"
                      "    print(int(local.utcoffset().total_seconds()))\n"};
  python.environment = {{"PYTHONTZPATH", "/usr/share/zoneinfo"}};
  for (const auto& [zone, seconds] : instants) {
    python.input += zone + " " + std::to_string(seconds) + "\n";
  }
  const ProgramRun run = testing::run(python);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<int> offsets;
  std::istringstream lines(run.out);
  for (int offset = 0; lines >> offset;) offsets.push_back(offset);
  return offsets;
}

// Past the last transition that a zone file lists (2037 in Debian's), the
// rule of the file's last line goes on: Moscow without summer time since
// 2014, Tehran since 2022, Mexico City since 2022, Sao Paulo since 2019,
// Apia since 2021 (and on the west of the date line since 2011), and the
// zones that keep summer time, to the canon's last years.
TEST(LocalTime, AfterTheZoneFilesTransitionsTheirRuleGoesOn) {
  struct Case {
    std::string place, years;
  };
  const std::vector<Case> cases = {
      {"Moscow", "2036"},       {"Tehran", "2036"},     {"Mexico City", "2036"},
      {"São Paulo", "2036"},    {"Apia", "2036"},       {"New York", "2041"},
      {"Nuuk", "2050"},         {"Sydney", "2100"},     {"Santiago", "2345"},
      {"London", "3999"},       {"Jerusalem", "3000"},  {"Dublin", "2222"},
  };
  std::vector<std::pair<std::string, long long>> instants;
  std::vector<std::string> shown;  // each instant's local time, as written
  std::vector<double> julianDays;   // and its Julian Day, UT
  for (const Case& c : cases) {
    const ProgramRun run = runProgram({"visible", c.years, "--place", c.place, "--all", "-f", "json"});
    ASSERT_EQ(run.status, 0) << c.place << run.err;
    const json reports = json::parse(run.out);
    ASSERT_FALSE(reports.empty()) << c.place;
    for (const json& report : reports) {
      for (const char* key : {"p1", "u1", "u2", "max", "u3", "u4", "p4"}) {
        if (!report.contains(key)) continue;
        const double julianDay = report.at(key).at("jd").get<double>();
        instants.emplace_back(report.at("place").at("zone").get<std::string>(),
                              std::llround((julianDay - 2440587.5) * 86400));
        shown.push_back(report.at(key).at("time").get<std::string>());
        julianDays.push_back(julianDay);
      }
    }
  }
  const std::vector<int> offsets = zoneinfoOffsets(instants);
  ASSERT_EQ(offsets.size(), instants.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::string& text = shown[i];
    SCOPED_TRACE(instants[i].first + " " + text);
    // The offset written is zoneinfo's, and the local time less it is the
    // instant in UT (to the second the time is written to).
    EXPECT_EQ(offsetMinutes(text.substr(text.size() - 6)) * 60, offsets[i]);
    const std::optional<Instant> local = readInstant(text.substr(0, text.size() - 6));
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->julianDay() - offsets[i] / 86400.0, julianDays[i], 0.6 / 86400);
  }
}

// --tz local follows TZ as the C library reads it: a zone's name, a zone
// file's path after ':', a POSIX rule; --tz itself takes the same.
TEST(LocalTime, TheClockOfTzAndOfTheTZVariable) {
  struct Case {
    std::string variable, zone;  // TZ (none when empty), --tz
    std::string name, maximum;   // the clock's name, 2025-03-14's maximum
  };
  const std::string tokyoFile = "/usr/share/zoneinfo/Asia/Tokyo";
  const std::vector<Case> cases = {
      {"JST-9", "local", "JST-9", "2025-03-14T15:58:42+09:00"},
      {":" + tokyoFile, "local", "Asia/Tokyo", "2025-03-14T15:58:42+09:00"},
      {":Asia/Tokyo", "local", "Asia/Tokyo", "2025-03-14T15:58:42+09:00"},
      {"Asia/Tokyo", "local", "Asia/Tokyo", "2025-03-14T15:58:42+09:00"},
      {"EST5EDT,M3.2.0,M11.1.0", "local", "EST5EDT,M3.2.0,M11.1.0", "2025-03-14T02:58:42-04:00"},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "local", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0",
       "2025-03-14T04:58:42-02:00"},
      {"", "JST-9", "JST-9", "2025-03-14T15:58:42+09:00"},
      {"", ":" + tokyoFile, "Asia/Tokyo", "2025-03-14T15:58:42+09:00"},
      {"", "EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0", "2025-03-14T02:58:42-04:00"},
      {"", "AEST-10AEDT,M10.1.0,M4.1.0/3", "AEST-10AEDT,M10.1.0,M4.1.0/3",
       "2025-03-14T17:58:42+11:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("TZ=" + c.variable + " --tz " + c.zone);
    testing::Command command = testing::theProgram(
        {"list", "2025", "--tz", c.zone, "-f", "json", "--canon", projectCanonPath().string()});
    if (!c.variable.empty()) command.environment = {{"TZ", c.variable}};
    const ProgramRun run = testing::run(command);
    ASSERT_EQ(run.status, 0) << run.err;
    const json reports = json::parse(run.out);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].at("max").at("time"), c.maximum);
    command.arguments = {UMBRARIUM_PROGRAM, "list", "2025", "--tz", c.zone,
                         "--canon", projectCanonPath().string()};
    const ProgramRun text = testing::run(command);
    EXPECT_NE(text.out.find("Instants in the local time of " + c.name + "\n"), std::string::npos)
        << text.out;
  }
  // A TZ that is neither: the program says so rather than take it for UT.
  testing::Command command = testing::theProgram(
      {"list", "2025", "--tz", "local", "--canon", projectCanonPath().string()});
  command.environment = {{"TZ", "Mars/Olympus"}};
  const ProgramRun run = testing::run(command);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "umbrarium: --tz local: TZ 'Mars/Olympus' is neither a zone of the system's "
            "database nor a POSIX rule\n");
  EXPECT_EQ(run.out, "");
}

// An eclipse during which summer time ends (London, 2050 October 30: P1 at
// 00:43:37 UT is 01:43:37 BST, U1 at 01:43:44 UT is 01:43:44 GMT) or
// begins: each instant on its own offset, zoneinfo's, and the tables say
// that the clock changes and between which instants.
TEST(LocalTime, AnEclipseAcrossAChangeOfTheClockHasEachInstantOnItsOwnOffset) {
  struct Case {
    std::string zone, date, localDate, change;  // the canon's date, the table's
  };
  const std::vector<Case> cases = {
      {"Europe/London", "2050-10-30", "2050-10-30",
       "clock changes from BST (+01:00) to GMT (+00:00) between P1 and U1"},
      {"Australia/Sydney", "2042-04-05", "2042-04-06",
       "clock changes from AEDT (+11:00) to AEST (+10:00) between Max and P4"},
  };
  // "01:43:37" as the table shows it, to the nearest minute.
  const auto hoursMinutes = [](const std::string& time) {
    const int seconds = std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
                        std::stoi(time.substr(6, 2));
    const int minutes = (seconds + 30) / 60 % 1440;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
    return std::string(text);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone + " " + c.date);
    const ProgramRun show = runProgram({"show", c.date, "--tz", c.zone, "-f", "json"});
    ASSERT_EQ(show.status, 0) << show.err;
    const json report = json::parse(show.out);
    std::vector<std::pair<std::string, long long>> instants;
    std::vector<std::string> keys;
    for (const char* key : {"p1", "u1", "u2", "max", "u3", "u4", "p4"}) {
      if (!report.contains(key)) continue;
      keys.push_back(key);
      instants.emplace_back(c.zone, std::llround((report.at(key).at("jd").get<double>() -
                                                  2440587.5) * 86400));
    }
    const std::vector<int> offsets = zoneinfoOffsets(instants);
    ASSERT_EQ(offsets.size(), keys.size());
    ASSERT_NE(offsets.front(), offsets.back());
    std::string shownInText;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string text = report.at(keys[i]).at("time").get<std::string>();
      EXPECT_EQ(offsetMinutes(text.substr(text.size() - 6)) * 60, offsets[i]) << keys[i];
      const std::optional<Instant> local = readInstant(text.substr(0, text.size() - 6));
      ASSERT_TRUE(local.has_value());
      EXPECT_NEAR(local->julianDay() - offsets[i] / 86400.0,
                  report.at(keys[i]).at("jd").get<double>(), 0.6 / 86400)
          << keys[i];
    }
    // The text of show gives each instant with its offset too.
    const ProgramRun showText = runProgram({"show", c.date, "--tz", c.zone});
    for (const std::string& key : keys) {
      EXPECT_NE(showText.out.find(report.at(key).at("time").get<std::string>() + " "),
                std::string::npos)
          << showText.out;
    }
    // The table: each cell on its instant's clock, and the change below.
    const ProgramRun list = runProgram({"list", c.date.substr(0, 4), "--tz", c.zone});
    ASSERT_EQ(list.status, 0) << list.err;
    std::string cells;
    for (const char* key : {"p1", "u1", "u2", "max", "u3", "u4", "p4"}) {
      const std::string text =
          report.contains(key)
              ? hoursMinutes(report.at(key).at("time").get<std::string>().substr(11, 8))
              : "-----";
      cells += (cells.empty() ? "" : " ") + text;
    }
    const std::size_t row = list.out.find("\n" + c.localDate + " ");
    ASSERT_NE(row, std::string::npos) << list.out;
    const std::size_t rowEnd = list.out.find('\n', row + 1);
    EXPECT_NE(list.out.substr(row, rowEnd - row).find(cells), std::string::npos) << list.out;
    EXPECT_EQ(list.out.substr(rowEnd + 1, 12 + c.change.size() + 1),
              std::string(12, ' ') + c.change + "\n")
        << list.out;
    // Only that eclipse of the year has the line.
    EXPECT_EQ(list.out.find("clock changes"), list.out.rfind("clock changes")) << list.out;
    const ProgramRun visible =
        runProgram({"visible", c.date.substr(0, 4), "--tz", c.zone, "--all", "--lat", "0",
                    "--lon", "0"});
    EXPECT_NE(visible.out.find(c.change), std::string::npos) << visible.out;
  }
}

TEST(LocalTime, TextTableGivesLocalDatesAndTheZoneAbbreviation) {
  const ProgramRun run = runProgram({"visible", "2025", "--place", "39", "--tz", "Asia/Tokyo"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Instants in the local time of Asia/Tokyo"), std::string::npos) << run.out;
  // Dated by the local date of the maximum, times of the clock.
  EXPECT_NE(run.out.find("\n2025-09-08   1.3620 01:27  40° 02:31  31° 03:12  24°"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("JST (+09:00); maximum in the WSW, azimuth 241°; Moon sets 05:27"),
            std::string::npos)
      << run.out;
}

TEST(LocalTime, ACityIsOnItsOwnClockAndNamedAsTaken) {
  const ProgramRun run = runProgram({"visible", "2025", "--place", "tokyo", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json reports = json::parse(run.out);
  ASSERT_EQ(reports.size(), 1u);  // 2025-03-14 is not seen from Tokyo
  // 2025-09-07: the maximum at 18:11:43 UT is 03:11:43 on the 8th in Tokyo.
  EXPECT_EQ(reports[0].at("max").at("time"), "2025-09-08T03:11:43+09:00");
  EXPECT_EQ(reports[0].at("place"),
            json::parse(R"({"name":"Tokyo","division":"Tokyo","country":"JP","lat":35.6895,)"
                        R"("lon":139.6917,"zone":"Asia/Tokyo"})"));
  const ProgramRun unknown = runProgram({"next", "--place", "Xyzzyq"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "umbrarium: no place named 'Xyzzyq'\n");
  EXPECT_EQ(unknown.out, "");
}

TEST(LocalTime, WrongClocksAreRefusedWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"visible", "2025", "--place", "39", "--tz", "Mars/Olympus"}, "invalid --tz 'Mars/Olympus'"},
      {{"list", "2025", "--tz", "Mars/Olympus"},
       "umbrarium: invalid --tz 'Mars/Olympus': expected local, utc, lmt, a zone of the "
       "system's database (Asia/Tokyo) or a POSIX rule (JST-9)\ntry 'umbrarium --help'\n"},
      {{"list", "2025", "--tz", ""},
       "umbrarium: option '--tz' needs a value\ntry 'umbrarium --help'\n"},
      {{"visible", "2025", "--place", "Tokyo", "--tz", ""}, "option '--tz' needs a value"},
      {{"list", "2025", "--tz", "CET-1CEST"}, "invalid --tz 'CET-1CEST'"},
      {{"list", "2025", "--tz", ":Mars/Olympus"}, "invalid --tz ':Mars/Olympus'"},
      {{"show", "2025-03-14", "--delta-t", ""}, "option '--delta-t' needs a value"},
      {{"next", "--place", "39", "--from", ""}, "option '--from' needs a value"},
      {{"list", "2025", "--tz", "lmt"}, "--tz lmt needs a place"},
      {{"visible", "2025", "--place", "39", "--tz", "Asia/Tokyo", "--time", "tt"},
       "--tz cannot be given with --time tt"},
      {{"list", "2025", "--format", "ics"}, "invalid --format 'ics': expected text, csv or json"},
      {{"next", "--place", "39", "--count", "0"}, "invalid --count '0'"},
      {{"next", "--place", "39", "--from", "2025-02-30"}, "invalid --from '2025-02-30'"},
      {{"next", "--count", "2"}, "a place needs --place, or --lat and --lon"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
}

TEST(NextEclipses, AreTheFirstOnesThatVisibleListsFromTheDate) {
  for (const std::string place : {"39", "1"}) {
    SCOPED_TRACE(place);
    ProgramRun run = runProgram(
        {"next", "--place", place, "--from", "2025-03-15", "-n", "4", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json next = json::parse(run.out);
    run = runProgram({"visible", "2025", "2035", "--place", place, "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json expected = json::array();
    for (const json& report : json::parse(run.out)) {
      // From the date on, by the maximum in UT: 2025-03-14 is left out.
      if (report.at("max").at("time").get<std::string>() >= "2025-03-15" && expected.size() < 4) {
        expected.push_back(report);
      }
    }
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(next, expected);
  }
}

}  // namespace
}  // namespace umbrarium::clitest
