// Delta T's uncertainty as the subcommands give it: its standard error in
// show, the eclipses of Babylon whose visibility hangs on Delta T listed as
// uncertain in text, JSON and the calendar file (read by python3-icalendar),
// the times' uncertainty under the text tables in UT and not in TT.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "canon/delta_t.h"
#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

const std::vector<std::string> kBabylon = {"--lat", "32.5364", "--lon", "44.4208"};

ProgramRun succeeded(const std::vector<std::string>& arguments) {
  const ProgramRun run = runProgram(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run;
}

std::vector<std::string> withPlace(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), kBabylon.begin(), kBabylon.end());
  return arguments;
}

std::vector<std::string> withFormat(std::vector<std::string> arguments, const char* format) {
  arguments.insert(arguments.end(), {"--format", format});
  return arguments;
}

// The lines of a text answer.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

TEST(DeltaTUncertainty, ShowGivesDeltaTWithItsStandardError) {
  struct Case {
    std::string date;
    double year;
    int month;
    int decimals;  // of the text: to the second from a second of error up
  };
  const Case cases[] = {{"-0720-03-19", -720, 3, 0}, {"2025-09-07", 2025, 9, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const auto month = static_cast<std::int16_t>(c.month);
    const double sigma = canon::deltaTSigmaSeconds(c.year, month);
    const double deltaT = std::floor(canon::deltaTSeconds(c.year, month) + 0.5);
    const json answer = json::parse(succeeded({"show", c.date, "--format", "json"}).out);
    EXPECT_NEAR(answer.at("delta_t_sigma").get<double>(), sigma, 0.051);
    EXPECT_EQ(answer.at("delta_t").get<double>(), deltaT);
    char line[96];
    std::snprintf(line, sizeof line, "\nDelta T                     %.*f s \xC2\xB1 %.*f s\n",
                  c.decimals, deltaT, c.decimals, sigma);
    const std::string text = succeeded({"show", c.date}).out;
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
  // Morrison and Stephenson's 516 s for -720; a tenth of a second today.
  EXPECT_NEAR(json::parse(succeeded({"show", "-0720-03-19", "-f", "json"}).out)
                  .at("delta_t_sigma")
                  .get<double>(),
              516, 1);
  EXPECT_LT(json::parse(succeeded({"show", "2025-09-07", "-f", "json"}).out)
                .at("delta_t_sigma")
                .get<double>(),
            5);
}

// The JSON report of the eclipse of a canon date in an answer.
const json& reportOf(const json& answer, const std::string& date) {
  for (const json& report : answer) {
    if (report.at("date") == date) return report;
  }
  static const json none;
  ADD_FAILURE() << date << " is not listed";
  return none;
}

TEST(DeltaTUncertainty, BabylonsEclipsesThatHangOnDeltaTAreListedAsUncertain) {
  const std::vector<std::string> query = withPlace({"visible", "-400", "-350"});
  const json answer = json::parse(succeeded(withFormat(query, "json")).out);
  const std::vector<std::string> lines = linesOf(succeeded(query).out);
  // -388 May 6: U4 minutes before moonrise; -382 Dec 23: U1 minutes after
  // moonset. Both nominally unseen, both seen with a Delta T within 2 sigma.
  for (const std::string date : {"-0388-05-06", "-0382-12-23"}) {
    SCOPED_TRACE(date);
    const json& report = reportOf(answer, date);
    if (report.is_null()) continue;
    EXPECT_EQ(report.at("verdict"), "none");
    EXPECT_EQ(report.at("verdicts"), json::array({"none", "part"}));
    ASSERT_EQ(report.at("verdict_changes").size(), 1u);
    const double offset = report.at("verdict_changes")[0].at("delta_t_offset").get<double>();
    const double span = 2 * report.at("delta_t_sigma").get<double>();
    EXPECT_LE(std::fabs(offset), span);

    // The table's line ends in "none?", and a line under it says what
    // Delta T would show it; another gives the times' uncertainty.
    std::size_t at = 0;
    while (at < lines.size() && lines[at].rfind(date, 0) != 0) ++at;
    ASSERT_LT(at, lines.size());
    EXPECT_EQ(lines[at].substr(lines[at].size() - 5), "none?") << lines[at];
    std::string under;
    for (std::size_t i = at + 1; i < lines.size() && lines[i].rfind("            ", 0) == 0; ++i) {
      under += lines[i] + "\n";
    }
    const std::string change = "part if Delta T is " +
                               std::to_string(static_cast<long>(std::ceil(std::fabs(offset) / 60))) +
                               " min " + (offset > 0 ? "larger" : "smaller");
    EXPECT_NE(under.find(change), std::string::npos) << under;
    const std::string times =
        "times \xC2\xB1 " + std::to_string(std::lround(span / 60)) + " min (Delta T \xC2\xB1 2\xCF\x83)";
    EXPECT_NE(under.find(times), std::string::npos) << under;
  }
  EXPECT_LT(reportOf(answer, "-0388-05-06").at("verdict_changes")[0].at("delta_t_offset"), 0);
  EXPECT_GT(reportOf(answer, "-0382-12-23").at("verdict_changes")[0].at("delta_t_offset"), 0);

  // Sure verdicts carry no question mark, and without --all no eclipse that
  // every Delta T within 2 sigma hides is listed.
  for (const json& report : answer) {
    EXPECT_NE(report.at("verdicts"), json::array({"none"})) << report.at("date");
  }
  for (const std::string& line : lines) {
    if (line.empty() || line.front() != '-') continue;
    const json& report = reportOf(answer, line.substr(0, 11));
    EXPECT_EQ(line.back() == '?', report.at("verdicts").size() > 1) << line;
  }

  // next finds it too.
  const json next = json::parse(
      succeeded(withFormat(withPlace({"next", "--from", "-0388-05-01", "--count", "1"}), "json"))
          .out);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].at("date"), "-0388-05-06");
}

// The events of a calendar file as python3-icalendar reads them.
constexpr const char* kReadEvents = R"(
import icalendar, json, sys
calendar = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
print(json.dumps([{'summary': str(e['SUMMARY']), 'description': str(e['DESCRIPTION']),
    'start': e.decoded('DTSTART').timestamp(), 'end': e.decoded('DTEND').timestamp()}
    for e in calendar.walk('VEVENT')]))
)";

TEST(DeltaTUncertainty, TheCalendarFileHoldsTheListsEclipsesAndSaysWhichArePerhapsSeen) {
  const testing::WorkFolder folder("umbrarium-uncertain-ics", testing::WorkFolder::Current::Stay);
  const std::vector<std::string> query = withPlace({"visible", "10", "60"});
  const json answer = json::parse(succeeded(withFormat(query, "json")).out);
  const std::string file = (folder.path() / "babylon.ics").string();
  std::ofstream(file, std::ios::binary) << succeeded(withFormat(query, "ics")).out;

  testing::Command readEvents;
  readEvents.arguments = {"/usr/bin/python3", "-c", kReadEvents, file};
  const ProgramRun python = testing::run(readEvents);
  ASSERT_EQ(python.status, 0) << python.out << python.err;
  const json events = json::parse(python.out);
  ASSERT_EQ(events.size(), answer.size());
  int perhaps = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json& event = events[i];
    const json& report = answer[i];
    SCOPED_TRACE(report.at("date").get<std::string>());
    const json& verdicts = report.at("verdicts");
    const std::string kind = report.at("kind").get<std::string>();
    std::string summary = kind == "total penumbral" ? "Total penumbral" : kind;
    summary.front() = static_cast<char>(std::toupper(summary.front()));
    summary += " lunar eclipse (";
    if (verdicts.size() > 1) {
      summary += verdicts[0] == "none" ? "perhaps visible" : "partly visible, perhaps all";
    } else {
      summary += verdicts[0] == "whole" ? "all visible" : "partly visible";
    }
    EXPECT_EQ(event.at("summary"), summary + ")");
    const std::string description = event.at("description").get<std::string>();
    EXPECT_EQ(description.find("it may be seen otherwise: ") != std::string::npos,
              verdicts.size() > 1)
        << description;
    EXPECT_NE(description.find("uncertain by \xC2\xB1 "), std::string::npos);
    if (verdicts[0] == "none" && verdicts.size() > 1) {
      ++perhaps;
      // From the first to the last instant the Moon is up, or the whole
      // eclipse when it stays down.
      const json& from = report.contains("seen") ? report.at("seen").at("from") : report.at("p1").at("time");
      const json& until = report.contains("seen") ? report.at("seen").at("until") : report.at("p4").at("time");
      const std::optional<Instant> start = readInstant(from.get<std::string>());
      const std::optional<Instant> end = readInstant(until.get<std::string>());
      ASSERT_TRUE(start && end);
      // Unix seconds of the instants (the Julian Day of 1970-01-01 is 2440587.5).
      EXPECT_NEAR(event.at("start").get<double>(), (start->julianDay() - 2440587.5) * 86400, 1);
      EXPECT_NEAR(event.at("end").get<double>(), (end->julianDay() - 2440587.5) * 86400, 1);
    }
  }
  EXPECT_GT(perhaps, 0);
}

TEST(DeltaTUncertainty, TablesGiveTheTimesUncertaintyInUniversalTimeOnly) {
  const std::string universal = succeeded({"list", "-500", "-499"}).out;
  const std::string terrestrial = succeeded({"list", "-500", "-499", "--time", "tt"}).out;
  const double span = 2 * canon::deltaTSigmaSeconds(-500, 6);
  const std::string note =
      "\n            times \xC2\xB1 " + std::to_string(std::lround(span / 60)) + " min";
  EXPECT_NE(universal.find(note), std::string::npos) << universal;
  EXPECT_EQ(terrestrial.find("times \xC2\xB1"), std::string::npos) << terrestrial;
  // One note under each eclipse.
  const std::vector<std::string> lines = linesOf(universal);
  for (std::size_t i = 2; i + 1 < lines.size(); i += 2) {
    EXPECT_EQ(lines[i].front(), '-') << lines[i];
    EXPECT_EQ(lines[i + 1].rfind("            times \xC2\xB1 ", 0), 0u) << lines[i + 1];
  }
  // Today's times are sure to the minute: no note.
  EXPECT_EQ(succeeded({"list", "2020", "2025"}).out.find("times \xC2\xB1"), std::string::npos);
}

}  // namespace
}  // namespace umbrarium::clitest
