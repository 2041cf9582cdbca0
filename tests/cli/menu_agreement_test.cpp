// The subcommands' reports against the menu options' own results, over the
// whole committed canon: the same instants to the minute, the same dates of
// the maximum, altitudes, verdicts, position angles and Saros members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "canon/calendar.h"
#include "canon/delta_t.h"
#include "cli/cli_test_support.h"
#include "cli/time_text.h"
#include "cli/writers.h"
#include "eclipse/circumstances.h"
#include "lists/list_all_eclipses.h"
#include "numbers/number_text.h"
#include "saros/saros_series.h"
#include "sky/eclipse_report.h"
#include "visibility/visible_eclipses.h"

namespace umbrarium::clitest {
namespace {

using sky::EclipseReport;
using sky::InstantName;
using sky::TimeScale;

constexpr std::size_t kCanonEclipses = 14459;

// The disagreements of a whole-canon comparison: all are counted, the first
// few are described.
class Disagreements {
 public:
  void add(const canon::EclipseRecord& record, const std::string& what) {
    if (++count_ <= 10) {
      char where[64];
      std::snprintf(where, sizeof where, "%.0f-%02d-%02.0f: ", record.year, record.month,
                    record.day);
      text_ += where + what + "\n";
    }
  }
  int count() const { return count_; }
  const std::string& text() const { return text_; }

 private:
  int count_ = 0;
  std::string text_;
};

// True when `value` rounds to `whole` to the nearest (halves to even), or
// lies within `tie` of a half between `whole` and its neighbour: two exact
// computations of one figure may fall either side of such a half.
bool roundsTo(double value, double whole, double tie) {
  if (std::nearbyint(value) == whole) return true;
  return std::fabs(std::fabs(value - whole) - 0.5) <= tie;
}

// The menus' hh:mm cell of an instant agrees with its Julian Day: the time of
// day to the nearest minute, halves to even, "24:00" for the last half
// minute of a day (the menus keep the date). A tie is allowed to 1 ms.
bool minuteCellAgrees(double julianDay, const std::string& cell) {
  int hours = 0, minutes = 0;
  if (cell.size() != 5 || std::sscanf(cell.c_str(), "%2d:%2d", &hours, &minutes) != 2) {
    return false;
  }
  const double dayMinutes = (julianDay + 0.5 - std::floor(julianDay + 0.5)) * 1440;
  return roundsTo(dayMinutes, hours * 60 + minutes, 0.001 / 60);
}

// The date of the maximum as the subcommands show it (the date of its
// instant to the second) is the menu's date (that of the unrounded instant),
// or the next day when the instant is within half a second of midnight.
bool maximumDateAgrees(double julianDay, const Date& menuDate) {
  const cli::CivilDate date = cli::civilInstantOfJulianDay(julianDay).date;
  const Date shown{date.year, date.month, date.day};
  const long days = julianDayNumber(shown) - julianDayNumber(menuDate);
  const double toMidnight = std::ceil(julianDay + 0.5) - (julianDay + 0.5);
  return days == 0 || (days == 1 && toMidnight * 86400 < 0.5);
}

const std::string& cellText(const numbers::TemplateValues& values, std::size_t index) {
  return std::get<std::string>(values.at(index));
}
double cellNumber(const numbers::TemplateValues& values, std::size_t index) {
  return std::get<double>(values.at(index));
}

// The month number of a three-letter month cell; 0 for none.
int monthOfCell(const std::string& cell) {
  for (int month = 1; month <= 12; ++month) {
    if (canon::monthAbbreviations[static_cast<std::size_t>(month)] == cell) return month;
  }
  return 0;
}

std::string describe(const char* what, const std::string& menu, double julianDay) {
  return std::string(what) + ": menu " + menu + ", report " + cli::isoInstant(julianDay, true);
}

// ---- Option 1 ----

TEST(MenuAgreement, ListShowsOption1sTimesDatesMagnitudesAndSarosForEveryEclipse) {
  struct Column {
    InstantName name;
    std::size_t cell;  // in allEclipsesRowValues
  };
  const Column columns[] = {{InstantName::U1, 4},
                            {InstantName::U2, 5},
                            {InstantName::Max, 6},
                            {InstantName::U3, 7},
                            {InstantName::U4, 8}};
  const Canon& canonData = committedCanon();
  ASSERT_EQ(canonData.records.size(), kCanonEclipses);
  Disagreements disagreements;
  for (const canon::EclipseRecord& record : canonData.records) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    const EclipseReport report =
        sky::eclipseReport(record, deltaT);
    const numbers::TemplateValues row = lists::allEclipsesRowValues(record, deltaT);
    for (const Column& column : columns) {
      const sky::EclipseInstant* instant = report.instant(column.name);
      const std::string& cell = cellText(row, column.cell);
      if (instant == nullptr ? cell != "-----" : !minuteCellAgrees(instant->time.julianDay(TimeScale::Universal), cell)) {
        disagreements.add(record, describe(std::string(sky::instantNaming(column.name).key).c_str(), cell,
                                           instant ? instant->time.julianDay(TimeScale::Universal) : NAN));
      }
    }
    const sky::EclipseInstant* maximum = report.instant(InstantName::Max);
    const Date menuDate{static_cast<int>(cellNumber(row, 0)), monthOfCell(cellText(row, 1)),
                        static_cast<int>(cellNumber(row, 2))};
    if (maximum == nullptr || !maximumDateAgrees(maximum->time.julianDay(TimeScale::Universal), menuDate)) {
      disagreements.add(record, "date of the maximum: menu " + dateText(menuDate));
    }
    const std::string& magnitude = cellText(row, 10);
    const bool penumbral = magnitude.front() == '(';
    const double menuMagnitude = std::stod(penumbral ? magnitude.substr(1) : magnitude);
    const double reportMagnitude = penumbral ? report.magnitudePenumbral : report.magnitudeUmbral;
    if (std::fabs(menuMagnitude - reportMagnitude) > 1e-9 || penumbral != (report.kind > 2)) {
      disagreements.add(record, "magnitude: menu " + magnitude);
    }
    if (cellNumber(row, 11) != report.saros) disagreements.add(record, "Saros number");
  }
  EXPECT_EQ(disagreements.count(), 0) << disagreements.text();
}

// The text table of "list" shows option 1's hh:mm in each cell ("00:00"
// where option 1 keeps "24:00" on the day before).
TEST(MenuAgreement, ListTextTableShowsOption1sMinutesForEveryEclipse) {
  std::vector<EclipseReport> reports;
  std::vector<numbers::TemplateValues> rows;
  for (const canon::EclipseRecord& record : committedCanon().records) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    reports.push_back(sky::eclipseReport(record, deltaT));
    rows.push_back(lists::allEclipsesRowValues(record, deltaT));
  }
  const std::string text =
      cli::formatReports(reports, cli::ReportKind::List, cli::Format::Text, {});
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the time scale
  std::getline(lines, line);  // the column heads
  const std::size_t firstCell = line.find("P1");
  ASSERT_NE(firstCell, std::string::npos) << line;
  // P1 U1 U2 MAX U3 U4 P4, six columns each; option 1 has T1 T2 Tm T3 T4.
  const std::size_t tableCells[] = {1, 2, 3, 4, 5};
  const std::size_t menuCells[] = {4, 5, 6, 7, 8};
  Disagreements disagreements;
  std::size_t index = 0, notes = 0, uncertainTimes = 0;
  for (; index < reports.size() && std::getline(lines, line); ++index) {
    // Under an eclipse whose times are uncertain by a minute or more (2
    // sigma of Delta T, 30 s and more), a note of it.
    if (line.rfind("            times ± ", 0) == 0) {
      ++notes;
      if (index == 0 || sky::kDeltaTSigmaSpan * reports[index - 1].deltaTSigmaSeconds < 30) {
        disagreements.add(committedCanon().records[index - (index > 0)], "a note: " + line);
      }
      if (!std::getline(lines, line)) break;
    }
    const canon::EclipseRecord& record = committedCanon().records[index];
    uncertainTimes += sky::kDeltaTSigmaSpan * reports[index].deltaTSigmaSeconds >= 30;
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string cell = line.substr(std::min(line.size(), firstCell + 6 * tableCells[k]), 5);
      std::string menu = cellText(rows[index], menuCells[k]);
      if (menu == "24:00") menu = "00:00";
      if (cell != menu) {
        disagreements.add(record, "column " + std::to_string(tableCells[k] + 1) + ": table " +
                                      cell + ", option 1 " + menu);
      }
    }
  }
  // The last eclipse's note.
  if (std::getline(lines, line) && line.rfind("            times ± ", 0) == 0) ++notes;
  EXPECT_EQ(index, reports.size());
  EXPECT_EQ(notes, uncertainTimes);
  EXPECT_EQ(disagreements.count(), 0) << disagreements.text();
}

// ---- Option 2 ----

// Every eclipse of the canon at a place, against option 2: listed there
// exactly when the verdict is not "none"; then the same times and the same
// altitudes in whole degrees at the maximum and the umbral contacts.
void compareWithOption2(int placeNumber, Disagreements& disagreements, int& seen) {
  struct Column {
    InstantName name;
    std::size_t timeCell, altitudeCell;  // in visibleEclipseRowValues
  };
  const Column columns[] = {{InstantName::U1, 3, 4},
                            {InstantName::U2, 5, 6},
                            {InstantName::Max, 7, 8},
                            {InstantName::U3, 9, 10},
                            {InstantName::U4, 11, 12}};
  const visibility::Place place = visibility::builtInPlace(placeNumber);
  const sky::Observer observer{-place.longitude, place.latitude};  // east positive
  for (const canon::EclipseRecord& record : committedCanon().records) {
    const double deltaT = canon::deltaTSeconds(record.year, record.month);
    const EclipseReport report = sky::eclipseReport(record, deltaT, observer);
    const std::optional<numbers::TemplateValues> row =
        visibility::visibleEclipseRowValues(record, deltaT, place);
    const bool listed = row.has_value();
    if (!report.verdict || listed != (*report.verdict != sky::EclipseVisibility::None)) {
      disagreements.add(
          record, place.name + ": option 2 " + (listed ? "lists it" : "does not") + ", verdict " +
                      std::string(report.verdict ? sky::verdictName(*report.verdict) : "missing"));
      continue;
    }
    if (!listed) continue;
    ++seen;
    for (const Column& column : columns) {
      const sky::EclipseInstant* instant = report.instant(column.name);
      const std::string& time = cellText(*row, column.timeCell);
      const std::string& altitude = cellText(*row, column.altitudeCell);
      const std::string key(sky::instantNaming(column.name).key);
      if (instant == nullptr || !instant->moon) {
        if (time != "     " || altitude != "   " || instant != nullptr) {
          disagreements.add(record, place.name + " " + key + ": option 2 has '" + time + "'");
        }
        continue;
      }
      if (!minuteCellAgrees(instant->time.julianDay(TimeScale::Universal), time)) {
        disagreements.add(record,
                          place.name + " " + describe(key.c_str(), time, instant->time.julianDay(TimeScale::Universal)));
      }
      if (!roundsTo(instant->moon->altitude, std::stoi(altitude), 1e-9)) {
        disagreements.add(record, place.name + " " + key + " altitude: option 2 '" + altitude +
                                      "', report " + std::to_string(instant->moon->altitude));
      }
    }
  }
}

TEST(MenuAgreement, VisibleAgreesWithOption2AtEachOfItsPlacesForEveryEclipse) {
  Disagreements disagreements;
  int seen = 0;
  for (int number = 1; number <= visibility::kBuiltInPlaceCount; ++number) {
    compareWithOption2(number, disagreements, seen);
  }
  EXPECT_EQ(disagreements.count(), 0) << disagreements.text();
  std::printf("%d eclipses seen from the %d places\n", seen, visibility::kBuiltInPlaceCount);
  // More than half of the eclipses are seen from a place, in part at least.
  EXPECT_GT(seen, static_cast<int>(kCanonEclipses) * visibility::kBuiltInPlaceCount / 2);
}

// ---- Option 3 ----

TEST(MenuAgreement, ShowGivesOption3sTimesPositionAnglesDateAndRadiiForEveryEclipse) {
  struct Line {
    InstantName name;
    eclipse::ContactInstant eclipse::EclipseCircumstances::*instant;
  };
  const Line lines[] = {{InstantName::U1, &eclipse::EclipseCircumstances::firstContact},
                        {InstantName::U2, &eclipse::EclipseCircumstances::totalityBegins},
                        {InstantName::Max, &eclipse::EclipseCircumstances::maximum},
                        {InstantName::U3, &eclipse::EclipseCircumstances::totalityEnds},
                        {InstantName::U4, &eclipse::EclipseCircumstances::lastContact}};
  Disagreements disagreements;
  for (const canon::EclipseRecord& record : committedCanon().records) {
    // The Delta T that option 3 proposes.
    const double deltaT = std::floor(canon::deltaTSeconds(record.year, record.month) + 0.5);
    const eclipse::EclipseCircumstances circumstances =
        eclipse::computeCircumstances(record, deltaT);
    const EclipseReport report =
        sky::eclipseReport(record, deltaT);
    for (const Line& line : lines) {
      const eclipse::ContactInstant& menu = circumstances.*line.instant;
      const sky::EclipseInstant* instant = report.instant(line.name);
      const std::string key(sky::instantNaming(line.name).key);
      if (menu.found != (instant != nullptr)) {
        disagreements.add(record, key + ": found by one and not the other");
        continue;
      }
      if (instant == nullptr) continue;
      if (!minuteCellAgrees(instant->time.julianDay(TimeScale::Universal), menu.timeText)) {
        disagreements.add(record, describe(key.c_str(), menu.timeText, instant->time.julianDay(TimeScale::Universal)));
      }
      if (!roundsTo(instant->positionAngle, std::stoi(menu.angleText), 1e-9)) {
        disagreements.add(record, key + " position angle: option 3 " + menu.angleText +
                                      ", report " + std::to_string(instant->positionAngle));
      }
    }
    const sky::EclipseInstant* maximum = report.instant(InstantName::Max);
    if (maximum == nullptr || std::fabs(maximum->time.julianDay(TimeScale::Universal) - circumstances.julianDayMax) > 1e-8 ||
        !maximumDateAgrees(maximum->time.julianDay(TimeScale::Universal), Date{static_cast<int>(circumstances.maxDateYear),
                                                    circumstances.maxDateMonth,
                                                    static_cast<int>(circumstances.maxDateDay)})) {
      disagreements.add(record, "the maximum's instant or date");
    }
    if (std::fabs(report.penumbraRadius - circumstances.penumbraRadiusAtMax) > 1e-12 ||
        std::fabs(report.umbraRadius - circumstances.umbraRadiusAtMax) > 1e-12 ||
        std::fabs(report.moonRadius - circumstances.moonRadiusAtMax) > 1e-12) {
      disagreements.add(record, "radii at the maximum");
    }
  }
  EXPECT_EQ(disagreements.count(), 0) << disagreements.text();
}

// ---- Option 4 ----

// The subcommand's JSON answer, run in this process as main runs it.
nlohmann::json subcommandJson(const std::vector<std::string>& arguments) {
  app::ProgramSettings settings;
  std::ostringstream out, err;
  std::vector<std::string> all = arguments;
  all.insert(all.end(), {"--format", "json", "--canon", projectCanonPath().string()});
  const app::CommandLineResult result =
      app::parseCommandLine(all, std::nullopt, settings, out, err);
  EXPECT_EQ(result.outcome, app::CommandLineOutcome::ExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
  return nlohmann::json::parse(out.str());
}

TEST(MenuAgreement, SarosListsOption4sMembersWhichAreTheCanonLinesOfTheSeries) {
  // A long umbral series, the first and the last, and a penumbral-only one.
  for (const int series : {128, -20, 217, 211}) {
    SCOPED_TRACE("Saros " + std::to_string(series));
    std::vector<Date> canonDates;
    for (const std::string& line : committedCanon().lines) {
      const std::vector<std::string> words = canonLineWords(line);
      if (std::stoi(words.at(6)) == series) {
        canonDates.push_back({std::stoi(words[0]), std::stoi(words[1]), std::stoi(words[2])});
      }
    }
    const std::vector<saros::SarosMember> members =
        saros::findSarosMembers(series, projectCanonPath());
    const nlohmann::json answer = subcommandJson({"saros", std::to_string(series)});
    ASSERT_TRUE(answer.is_array());
    ASSERT_FALSE(canonDates.empty());
    ASSERT_EQ(answer.size(), canonDates.size());
    ASSERT_EQ(members.size(), canonDates.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const nlohmann::json& report = answer[i];
      const saros::SarosMember& member = members[i];
      EXPECT_EQ(report.at("saros").get<int>(), series);
      EXPECT_EQ(report.at("date").get<std::string>(), dateText(canonDates[i]));
      EXPECT_EQ(
          dateText({static_cast<int>(member.year), member.month, static_cast<int>(member.day)}),
          dateText(canonDates[i]));
      // Option 4 shows the umbral magnitude, or the penumbral one in parentheses.
      const bool penumbral = member.magnitudeText.front() == '(';
      const std::string kind = report.at("kind").get<std::string>();
      EXPECT_EQ(penumbral, kind == "penumbral" || kind == "total penumbral") << kind;
      EXPECT_NEAR(std::stod(penumbral ? member.magnitudeText.substr(1) : member.magnitudeText),
                  report.at(penumbral ? "magnitude_penumbral" : "magnitude_umbral").get<double>(),
                  1e-9);
    }
    if (series == 211 || series == -20 || series == 217) {
      for (const nlohmann::json& report : answer) {
        EXPECT_FALSE(report.contains("u1")) << report.at("date");
      }
    }
  }
}

}  // namespace
}  // namespace umbrarium::clitest
