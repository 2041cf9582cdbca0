// The subcommands through the built program, as a user runs them: the JSON
// and CSV answers read back with real parsers, the time scales, negative
// years and the change of calendar, a date without an eclipse, and output
// that cannot be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "cli/cli_test_support.h"
#include "eclipse/circumstances.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

const std::vector<std::string> kInstantKeys = {"p1", "u1", "u2", "max", "u3", "u4", "p4"};
// The instants on which the verdict is judged.
const std::vector<std::string> kJudgedKeys = {"u1", "u2", "max", "u3", "u4"};

enum class Shape { List, Visible, Show };

// The instants an eclipse of each kind has.
std::vector<std::string> instantsOfKind(const std::string& kind) {
  if (kind == "total") return kInstantKeys;
  if (kind == "partial") return {"p1", "u1", "max", "u4", "p4"};
  return {"p1", "max", "p4"};
}

// The instant's time text, read back, is its Julian Day to the second, in
// the report's time scale.
void expectTimeMatchesJulianDay(const json& instant, bool universal) {
  const std::string time = instant.at("time").get<std::string>();
  const std::optional<Instant> read = readInstant(time);
  ASSERT_TRUE(read.has_value()) << time;
  EXPECT_EQ(read->universal, universal) << time;
  // The time to the nearest second, the Julian Day to 6 decimals (0.09 s).
  EXPECT_NEAR(read->julianDay(), instant.at("jd").get<double>(), 0.6 / 86400) << time;
}

// What every answer of the JSON format holds, whatever the eclipse.
void expectWellFormedReport(const json& report, Shape shape, bool universal) {
  const std::string date = report.at("date").get<std::string>();
  SCOPED_TRACE(date);
  const std::string kind = report.at("kind").get<std::string>();
  ASSERT_TRUE(kind == "total" || kind == "partial" || kind == "total penumbral" ||
              kind == "penumbral")
      << kind;
  EXPECT_TRUE(report.at("saros").is_number_integer());
  EXPECT_TRUE(report.at("magnitude_umbral").is_number());
  EXPECT_TRUE(report.at("magnitude_penumbral").is_number());
  EXPECT_TRUE(report.at("delta_t").is_number());
  // Delta T's standard error, the model's for the canon's month.
  const Date canonMonth = readInstant(date + "T00:00:00")->date;
  EXPECT_NEAR(report.at("delta_t_sigma").get<double>(),
              canon::deltaTSigmaSeconds(canonMonth.year,
                                        static_cast<std::int16_t>(canonMonth.month)),
              0.051);
  EXPECT_EQ(report.at("time_scale"), universal ? "UT" : "TT");

  std::vector<std::string> present;
  double previous = -INFINITY;
  for (const std::string& key : kInstantKeys) {
    if (!report.contains(key)) continue;
    present.push_back(key);
    const json& instant = report.at(key);
    expectTimeMatchesJulianDay(instant, universal);
    const double julianDay = instant.at("jd").get<double>();
    EXPECT_GT(julianDay, previous) << key << " out of order";
    previous = julianDay;
    const double angle = instant.at("position_angle").get<double>();
    EXPECT_TRUE(angle >= 0 && angle <= 360) << key << " " << angle;
    EXPECT_EQ(instant.contains("altitude"), shape == Shape::Visible);
    EXPECT_EQ(instant.contains("azimuth"), shape == Shape::Visible);
    if (shape == Shape::Visible) {
      EXPECT_LE(std::fabs(instant.at("altitude").get<double>()), 90);
      const double azimuth = instant.at("azimuth").get<double>();
      EXPECT_TRUE(azimuth >= 0 && azimuth <= 360) << azimuth;
    }
  }
  EXPECT_EQ(present, instantsOfKind(kind));
  ASSERT_TRUE(report.contains("max"));
  // The maximum falls within a day of the canon's date (computed here in the
  // calendar of the date: Julian before 1582-10-15).
  const std::optional<Instant> canonDay = readInstant(date + "T00:00:00");
  ASSERT_TRUE(canonDay.has_value());
  const double hours = (report.at("max").at("jd").get<double>() - canonDay->julianDay()) * 24;
  EXPECT_TRUE(hours > -24 && hours < 48) << hours;

  // The point with the Moon at the zenith at the maximum.
  const double latitude = report.at("sublunar").at("lat").get<double>();
  const double longitude = report.at("sublunar").at("lon").get<double>();
  EXPECT_TRUE(std::fabs(latitude) <= 30 && std::fabs(longitude) <= 180) << latitude << longitude;

  EXPECT_EQ(report.contains("verdict"), shape == Shape::Visible);
  EXPECT_EQ(report.contains("verdicts"), shape == Shape::Visible);
  if (shape == Shape::Visible) {
    const std::string verdict = report.at("verdict").get<std::string>();
    EXPECT_TRUE(verdict == "whole" || verdict == "part" || verdict == "none") << verdict;
    // The verdicts within Delta T's 2 sigma: distinct, in the order none,
    // part, whole, the nominal one among them; where they change, when
    // there are several.
    const std::vector<std::string> verdicts = report.at("verdicts").get<std::vector<std::string>>();
    const std::vector<std::string> order = {"none", "part", "whole"};
    std::vector<std::string> expectedOrder;
    for (const std::string& name : order) {
      if (std::count(verdicts.begin(), verdicts.end(), name) == 1) expectedOrder.push_back(name);
    }
    EXPECT_EQ(verdicts, expectedOrder);
    EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), verdict), 1) << verdict;
    EXPECT_EQ(report.contains("verdict_changes"), verdicts.size() > 1);
    if (report.contains("verdict_changes")) {
      for (const json& change : report.at("verdict_changes")) {
        EXPECT_LE(std::fabs(change.at("delta_t_offset").get<double>()),
                  2 * report.at("delta_t_sigma").get<double>() + 0.1);
        EXPECT_EQ(std::count(verdicts.begin(), verdicts.end(), change.at("verdict")), 1);
      }
    }
    // A part-seen eclipse has its moonrise or moonset; a whole one may have
    // one in its penumbral phases.
    if (verdict == "part") {
      EXPECT_TRUE(report.contains("rise_set"));
    }
    EXPECT_EQ(report.contains("seen"), verdict != "none" || report.contains("rise_set") ||
                                           report.at("p1").at("altitude").get<double>() > 0);
    // The altitudes (to 0.1 degree) at the judged instants.
    double lowest = INFINITY, highest = -INFINITY;
    for (const std::string& key : kJudgedKeys) {
      if (!report.contains(key)) continue;
      const double altitude = report.at(key).at("altitude").get<double>();
      lowest = std::min(lowest, altitude);
      highest = std::max(highest, altitude);
    }
    if (verdict == "whole") {
      EXPECT_GE(lowest, 0);
    } else if (verdict == "none") {
      EXPECT_LE(highest, 0);
    } else {
      EXPECT_TRUE(lowest <= 0 && highest >= 0) << lowest << " " << highest;
    }
    if (report.contains("rise_set")) {
      const json& crossing = report.at("rise_set");
      const std::string event = crossing.at("event").get<std::string>();
      EXPECT_TRUE(event == "rise" || event == "set") << event;
      expectTimeMatchesJulianDay(crossing, universal);
      const double when = crossing.at("jd").get<double>();
      EXPECT_GE(when, report.at("p1").at("jd").get<double>());
      EXPECT_LE(when, report.at("p4").at("jd").get<double>());
      // Below the horizon before a rise, and after a set.
      const std::string side = event == "rise" ? "p1" : "p4";
      EXPECT_LT(report.at(side).at("altitude").get<double>(), 0) << event;
    }
    if (report.contains("seen")) {
      const std::optional<Instant> from = readInstant(report.at("seen").at("from").get<std::string>());
      const std::optional<Instant> until = readInstant(report.at("seen").at("until").get<std::string>());
      ASSERT_TRUE(from && until);
      EXPECT_LE(from->julianDay(), until->julianDay());
      EXPECT_GE(from->julianDay(), report.at("p1").at("jd").get<double>() - 1.0 / 86400);
      EXPECT_LE(until->julianDay(), report.at("p4").at("jd").get<double>() + 1.0 / 86400);
    }
    // The Sun, opposite the Moon: below the horizon when the Moon is high.
    const double sun = report.at("sun_altitude").get<double>();
    const double moon = report.at("max").at("altitude").get<double>();
    EXPECT_NEAR(sun, -moon, 2.0) << report.at("sky");
    EXPECT_EQ(report.at("sky"), sun > 0 ? "daylight" : sun > -6 ? "twilight" : "dark");
  }
  EXPECT_EQ(report.contains("radii"), shape == Shape::Show);
  EXPECT_EQ(report.contains("date_of_maximum"), shape == Shape::Show);
  if (shape == Shape::Show) {
    // The date of the maximum is the date of its instant as shown.
    const std::string maximum = report.at("max").at("time").get<std::string>();
    EXPECT_EQ(report.at("date_of_maximum").get<std::string>(),
              maximum.substr(0, maximum.find('T')));
    for (const char* radius : {"penumbra", "umbra", "moon"}) {
      EXPECT_GT(report.at("radii").at(radius).get<double>(), 0) << radius;
    }
  }
}

// The program's JSON answer to `arguments` (the format given here).
json jsonAnswer(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--format", "json"});
  const ProgramRun run = runProgram(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return json::parse(run.out);
}

TEST(SubcommandOutput, JsonAnswersParseAndHoldEveryDocumentedField) {
  struct Case {
    std::vector<std::string> arguments;
    Shape shape;
    bool universal;
  };
  const std::vector<Case> cases = {
      {{"list", "2007", "2008"}, Shape::List, true},
      {{"list", "-500", "-499", "--time", "tt"}, Shape::List, false},
      {{"list", "1582"}, Shape::List, true},
      {{"saros", "211"}, Shape::List, true},
      {{"visible", "2000", "2011", "--lat", "-33.87", "--lon", "151.21", "--all"},
       Shape::Visible,
       true},
      {{"visible", "1990", "2010", "--place", "1", "--umbral", "--time", "TT"},
       Shape::Visible,
       false},
      {{"visible", "-1999", "-1990", "--lat", "78.2", "--lon", "-15.6"}, Shape::Visible, true},
      {{"show", "2007-08-28"}, Shape::Show, true},
      {{"show", "-0500-05-15", "--time", "tt"}, Shape::Show, false},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& argument : c.arguments) command += argument + " ";
    SCOPED_TRACE(command);
    const json answer = jsonAnswer(c.arguments);
    if (c.shape == Shape::Show) {
      ASSERT_TRUE(answer.is_object());
      expectWellFormedReport(answer, c.shape, c.universal);
      continue;
    }
    ASSERT_TRUE(answer.is_array());
    ASSERT_FALSE(answer.empty());
    std::set<std::string> verdicts;
    int surelyUnseen = 0;
    for (const json& report : answer) {
      expectWellFormedReport(report, c.shape, c.universal);
      if (report.contains("verdict")) verdicts.insert(report.at("verdict").get<std::string>());
      if (report.contains("verdicts")) {
        surelyUnseen += report.at("verdicts") == json::array({"none"});
      }
    }
    if (c.shape == Shape::Visible) {
      // --all lists the eclipses not seen too; without it, none of those
      // that no Delta T within 2 sigma shows.
      EXPECT_EQ(surelyUnseen > 0,
                std::find(c.arguments.begin(), c.arguments.end(), "--all") != c.arguments.end());
      EXPECT_GT(verdicts.count("part"), 0u);
    }
  }
}

TEST(SubcommandOutput, TerrestrialTimeIsUniversalTimePlusDeltaT) {
  const json universal = jsonAnswer({"list", "1900", "1910"});
  const json terrestrial = jsonAnswer({"list", "1900", "1910", "--time", "tt"});
  ASSERT_EQ(universal.size(), terrestrial.size());
  ASSERT_FALSE(universal.empty());
  for (std::size_t i = 0; i < universal.size(); ++i) {
    const json& ut = universal[i];
    const json& tt = terrestrial[i];
    SCOPED_TRACE(ut.at("date").get<std::string>());
    EXPECT_EQ(ut.at("date"), tt.at("date"));
    EXPECT_EQ(ut.at("delta_t"), tt.at("delta_t"));
    // Delta T near 1900 is some seconds; the model's own figure for the date.
    const Date date = readInstant(ut.at("date").get<std::string>() + "T00:00:00")->date;
    EXPECT_NEAR(ut.at("delta_t").get<double>(),
                canon::deltaTSeconds(date.year, static_cast<std::int16_t>(date.month)), 0.051);
    const double shift = ut.at("delta_t").get<double>() / 86400;
    for (const std::string& key : kInstantKeys) {
      ASSERT_EQ(ut.contains(key), tt.contains(key)) << key;
      if (!ut.contains(key)) continue;
      // delta_t is given to 0.1 s, Julian Days to 1e-6 day.
      EXPECT_NEAR(tt.at(key).at("jd").get<double>() - ut.at(key).at("jd").get<double>(), shift,
                  0.06 / 86400 + 2e-6)
          << key;
      EXPECT_NE(tt.at(key).at("time").get<std::string>().back(), 'Z') << key;
      EXPECT_EQ(ut.at(key).at("time").get<std::string>().back(), 'Z') << key;
      EXPECT_EQ(tt.at(key).at("position_angle"), ut.at(key).at("position_angle")) << key;
    }
  }
}

// The canon's own dates of the eclipses of the years first to last.
std::vector<std::string> canonDates(int first, int last) {
  std::vector<std::string> dates;
  for (const std::string& line : committedCanon().lines) {
    const std::vector<std::string> words = canonLineWords(line);
    const int year = std::stoi(words.at(0));
    if (year >= first && year <= last) {
      dates.push_back(dateText({year, std::stoi(words[1]), std::stoi(words[2])}));
    }
  }
  return dates;
}

std::vector<std::string> datesOf(const json& answer) {
  std::vector<std::string> dates;
  for (const json& report : answer) dates.push_back(report.at("date").get<std::string>());
  return dates;
}

TEST(SubcommandOutput, NegativeYearsAndTheChangeOfCalendarGiveTheCanonsDates) {
  const json ancient = jsonAnswer({"list", "-500", "-500"});
  EXPECT_EQ(datesOf(ancient), canonDates(-500, -500));
  ASSERT_FALSE(ancient.empty());
  for (const json& report : ancient) {
    EXPECT_EQ(report.at("date").get<std::string>().rfind("-0500-", 0), 0u) << report.at("date");
    EXPECT_EQ(report.at("max").at("time").get<std::string>().rfind("-0500-", 0), 0u);
  }
  EXPECT_EQ(datesOf(jsonAnswer({"list", "-1999"})), canonDates(-1999, -1999));

  // 1582 has eclipses before 1582-10-05 (Julian) and after 1582-10-15
  // (Gregorian); ten days of error would move the maximum off the canon's date.
  const json switchYear = jsonAnswer({"list", "1582"});
  const std::vector<std::string> dates = canonDates(1582, 1582);
  EXPECT_EQ(datesOf(switchYear), dates);
  EXPECT_TRUE(std::any_of(dates.begin(), dates.end(),
                          [](const std::string& d) { return d < "1582-10-05"; }));
  EXPECT_TRUE(std::any_of(dates.begin(), dates.end(),
                          [](const std::string& d) { return d > "1582-10-15"; }));
  for (const json& report : switchYear) {
    const std::optional<Instant> canonDay =
        readInstant(report.at("date").get<std::string>() + "T00:00:00");
    const std::optional<Instant> maximum =
        readInstant(report.at("max").at("time").get<std::string>());
    ASSERT_TRUE(canonDay && maximum);
    EXPECT_LE(std::abs(julianDayNumber(maximum->date) - julianDayNumber(canonDay->date)), 1)
        << report.at("date") << " " << report.at("max").at("time");
  }
}

// The CSV header of a subcommand's answer, field by field.
std::vector<std::string> csvHeader(Shape shape) {
  std::vector<std::string> header = {"date",          "kind",       "saros",
                                     "magnitude_umbral", "magnitude_penumbral", "delta_t",
                                     "delta_t_sigma", "time_scale"};
  for (const std::string& key : kInstantKeys) {
    for (const char* field : {"_time", "_jd", "_position_angle"}) header.push_back(key + field);
    if (shape == Shape::Visible) {
      header.push_back(key + "_altitude");
      header.push_back(key + "_azimuth");
      header.push_back(key + "_compass");
    }
  }
  header.insert(header.end(), {"sublunar_lat", "sublunar_lon"});
  if (shape == Shape::Visible) {
    header.insert(header.end(),
                  {"verdict", "verdicts", "rise_set_event", "rise_set_time", "rise_set_jd", "seen_from",
                   "seen_until", "sun_altitude", "sky", "place_name", "place_division",
                   "place_country", "place_lat", "place_lon", "place_zone"});
  }
  if (shape == Shape::Show) {
    header.insert(header.end(),
                  {"date_of_maximum", "radius_penumbra", "radius_umbra", "radius_moon"});
  }
  return header;
}

TEST(SubcommandOutput, CsvAnswersHoldTheJsonAnswersFiguresWithEmptyCellsForMissingInstants) {
  struct Case {
    std::vector<std::string> arguments;
    Shape shape;
  };
  const std::vector<Case> cases = {
      {{"list", "2007", "2010"}, Shape::List},
      {{"saros", "-20"}, Shape::List},
      {{"visible", "2000", "2010", "--place", "12", "--all", "--time", "tt"}, Shape::Visible},
      // Babylon, whose eclipses of these years hang on Delta T now and then.
      {{"visible", "-400", "-350", "--lat", "32.5364", "--lon", "44.4208"}, Shape::Visible},
      {{"show", "2007-08-28"}, Shape::Show},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& argument : c.arguments) command += argument + " ";
    SCOPED_TRACE(command);
    std::vector<std::string> csvArguments = c.arguments;
    csvArguments.insert(csvArguments.end(), {"--format", "csv"});
    const ProgramRun run = runProgram(csvArguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto records = readCsv(run.out);
    ASSERT_TRUE(records.has_value()) << run.out.substr(0, 500);
    json answer = jsonAnswer(c.arguments);
    if (c.shape == Shape::Show) answer = json::array({answer});

    const std::vector<std::string> header = csvHeader(c.shape);
    ASSERT_FALSE(records->empty());
    EXPECT_EQ(records->front(), header);
    ASSERT_EQ(records->size(), answer.size() + 1);
    for (std::size_t row = 1; row < records->size(); ++row) {
      const std::vector<std::string>& fields = (*records)[row];
      const json& report = answer[row - 1];
      ASSERT_EQ(fields.size(), header.size()) << "row " << row;
      const auto cell = [&](const std::string& name) {
        return fields[static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                               header.begin())];
      };
      EXPECT_EQ(cell("date"), report.at("date"));
      EXPECT_EQ(cell("kind"), report.at("kind"));
      EXPECT_EQ(std::stoi(cell("saros")), report.at("saros"));
      EXPECT_EQ(cell("time_scale"), report.at("time_scale"));
      EXPECT_NEAR(std::stod(cell("magnitude_umbral")), report.at("magnitude_umbral").get<double>(),
                  1e-9);
      EXPECT_NEAR(std::stod(cell("delta_t")), report.at("delta_t").get<double>(), 1e-9);
      EXPECT_NEAR(std::stod(cell("delta_t_sigma")), report.at("delta_t_sigma").get<double>(),
                  1e-9);
      for (const std::string& key : kInstantKeys) {
        std::vector<std::string> names = {key + "_time", key + "_jd", key + "_position_angle"};
        if (c.shape == Shape::Visible) {
          names.insert(names.end(), {key + "_altitude", key + "_azimuth", key + "_compass"});
        }
        for (const std::string& name : names) {
          EXPECT_EQ(cell(name).empty(), !report.contains(key)) << name;
        }
        if (!report.contains(key)) continue;
        const json& instant = report.at(key);
        EXPECT_EQ(cell(key + "_time"), instant.at("time")) << key;
        EXPECT_NEAR(std::stod(cell(key + "_jd")), instant.at("jd").get<double>(), 1e-9) << key;
        EXPECT_NEAR(std::stod(cell(key + "_position_angle")),
                    instant.at("position_angle").get<double>(), 1e-9);
        if (c.shape == Shape::Visible) {
          EXPECT_NEAR(std::stod(cell(key + "_altitude")), instant.at("altitude").get<double>(),
                      1e-9)
              << key;
          EXPECT_EQ(cell(key + "_compass"), instant.at("compass")) << key;
        }
      }
      if (c.shape == Shape::Visible) {
        EXPECT_EQ(cell("verdict"), report.at("verdict"));
        std::string verdicts;
        for (const json& verdict : report.at("verdicts")) {
          verdicts += (verdicts.empty() ? "" : "|") + verdict.get<std::string>();
        }
        EXPECT_EQ(cell("verdicts"), verdicts);
        for (const char* name : {"rise_set_event", "rise_set_time", "rise_set_jd"}) {
          EXPECT_EQ(cell(name).empty(), !report.contains("rise_set")) << name;
        }
        if (report.contains("rise_set")) {
          EXPECT_EQ(cell("rise_set_event"), report.at("rise_set").at("event"));
          EXPECT_EQ(cell("rise_set_time"), report.at("rise_set").at("time"));
        }
        EXPECT_EQ(cell("seen_from"), report.contains("seen") ? report.at("seen").at("from") : "");
        EXPECT_EQ(cell("sky"), report.at("sky"));
        EXPECT_EQ(cell("place_zone"), report.at("place").at("zone"));
      }
      if (c.shape == Shape::Show) {
        EXPECT_EQ(cell("date_of_maximum"), report.at("date_of_maximum"));
        EXPECT_NEAR(std::stod(cell("radius_umbra")), report.at("radii").at("umbra").get<double>(),
                    1e-9);
      }
    }
  }
}

TEST(SubcommandOutput, CsvReaderTakesQuotedFieldsAndRefusesBareLineEnds) {
  const auto records = readCsv("a,\"b,\"\"c\"\"\r\nd\",\r\n1,2,3\r\n");
  ASSERT_TRUE(records.has_value());
  EXPECT_EQ(*records,
            (std::vector<std::vector<std::string>>{{"a", "b,\"c\"\r\nd", ""}, {"1", "2", "3"}}));
  EXPECT_FALSE(readCsv("a,b\n").has_value());
  EXPECT_FALSE(readCsv("a,b").has_value());
  EXPECT_FALSE(readCsv("a\"b\r\n").has_value());
}

// The records of a CSV text as Python's csv module reads them.
std::vector<std::vector<std::string>> pythonCsvRecords(const std::string& text) {
  testing::Command python;
  python.arguments = {"/usr/bin/python3", "-c",
                      "import csv, io, json, sys\n"
                      "text = sys.stdin.buffer.read().decode('utf-8')\n"
                      "print(json.dumps(list(csv.reader(io.StringIO(text, newline='')))))\n"};
  python.input = text;
  const ProgramRun run = testing::run(python);
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out).get<std::vector<std::vector<std::string>>>();
}

// A place whose name holds commas: every record has the header's fields,
// and the name is read back whole, by Python's csv module.
TEST(SubcommandOutput, CsvFieldsThatHoldCommasAreReadBackByPythonsCsvModule) {
  struct Case {
    std::vector<std::string> arguments;
    std::string column, name;
  };
  // GeoNames' names, commas and all.
  const std::string mianzhu = "Mianzhu, Deyang, Sichuan";
  const std::string delCarmen = "Del Carmen, Surigao del Norte";
  const std::vector<Case> cases = {
      {{"visible", "2025", "2026", "--place", mianzhu, "--all"}, "place_name", mianzhu},
      {{"next", "--place", mianzhu, "--from", "2025-01-01", "-n", "4"}, "place_name", mianzhu},
      {{"visible", "2030", "--place", delCarmen, "--all"}, "place_name", delCarmen},
      {{"places", mianzhu}, "name", mianzhu},
      {{"places", "Del Carmen, Surigao"}, "name", delCarmen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.name);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--format", "csv"});
    const ProgramRun run = runProgram(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::vector<std::string>> records = pythonCsvRecords(run.out);
    ASSERT_GE(records.size(), 2u) << run.out;
    const std::vector<std::string>& header = records.front();
    const auto column = std::find(header.begin(), header.end(), c.column);
    ASSERT_NE(column, header.end());
    for (std::size_t i = 1; i < records.size(); ++i) {
      EXPECT_EQ(records[i].size(), header.size()) << i;
      if (records[i].size() != header.size()) continue;
      EXPECT_EQ(records[i][static_cast<std::size_t>(column - header.begin())], c.name);
    }
    // Our own reader agrees.
    EXPECT_EQ(readCsv(run.out), records);
  }
}

TEST(SubcommandOutput, ShowFindsAnEclipseByTheDateOfItsMaximumAndNamesTheNearestOtherwise) {
  const ProgramRun none = runProgram({"show", "2007-08-27"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "umbrarium: no eclipse on 2007-08-27; the nearest is 2007-08-28\n");

  // An eclipse whose maximum, in UT with option 3's Delta T, falls on another
  // day than the canon's date.
  std::optional<std::pair<std::string, std::string>> found;  // canon date, date of the maximum
  for (const canon::EclipseRecord& record : committedCanon().records) {
    if (record.year < 1900 || found) continue;
    const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
    const eclipse::EclipseCircumstances c = eclipse::computeCircumstances(record, deltaT);
    const Date canonDate{static_cast<int>(record.year), record.month, static_cast<int>(record.day)};
    const Date maximumDate{static_cast<int>(c.maxDateYear), c.maxDateMonth,
                           static_cast<int>(c.maxDateDay)};
    // Clear of midnight, so that no rounding can move it.
    const double dayFraction = c.julianDayMax + 0.5 - std::floor(c.julianDayMax + 0.5);
    if (!(maximumDate == canonDate) && dayFraction > 0.01 && dayFraction < 0.99) {
      found = {dateText(canonDate), dateText(maximumDate)};
    }
  }
  ASSERT_TRUE(found.has_value());
  SCOPED_TRACE(found->first + " with its maximum on " + found->second);
  for (const std::string& date : {found->first, found->second}) {
    const json answer = jsonAnswer({"show", date});
    EXPECT_EQ(answer.at("date"), found->first);
    EXPECT_EQ(answer.at("date_of_maximum"), found->second);
  }
}

TEST(SubcommandOutput, AClosedPipeEndsQuietlyWithStatus141AndAFullDiskWithStatus1) {
  // The reader stops after 10 bytes of an answer far longer than a pipe holds.
  const ProgramRun head = runProgram({"list", "1900", "2100", "--format", "json"},
                                     testing::Output::readerStoppingAfter(10));
  EXPECT_EQ(head.status, 128 + SIGPIPE);
  EXPECT_EQ(head.out.size(), 10u);
  EXPECT_EQ(head.out.rfind("[", 0), 0u);
  EXPECT_EQ(head.err, "");

  const ProgramRun full =
      runProgram({"list", "2007", "--format", "csv"}, testing::Output::toFile("/dev/full"));
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err.rfind("umbrarium: ", 0), 0u) << full.err;
  EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
}

}  // namespace
}  // namespace umbrarium::clitest
