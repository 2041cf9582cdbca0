// The clocks of the gazetteer's time zones against Python's zoneinfo, a
// reader of the same zone files of its own: for every zone, its offset and
// abbreviation at each change that zoneinfo finds from 1900 to 2100 and in
// a sample of years to 4000 (the second before and the second of the
// change), and on a grid of instants between. After the last transition a
// zone file lists, both read the POSIX rule of its last line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/local_time.h"
#include "cli/posix_rule.h"
#include "places/gazetteer.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace umbrarium::cli {
namespace {

constexpr double kUnixEpochJulianDay = 2440587.5;

struct Step {
  std::int64_t seconds = 0;  // since 1970, UT
  int offset = 0;            // seconds east
  std::string abbreviation;
};

// The steps of each zone in each span, as zoneinfo_offsets.py gives them.
using Reference = std::map<std::pair<std::string, std::string>, std::vector<Step>>;

Reference readReference(const std::string& text) {
  Reference reference;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string zone, span, seconds, offset, abbreviation;
    std::getline(fields, zone, '\t');
    std::getline(fields, span, '\t');
    std::getline(fields, seconds, '\t');
    std::getline(fields, offset, '\t');
    std::getline(fields, abbreviation, '\t');
    reference[{zone, span}].push_back({std::stoll(seconds), std::stoi(offset), abbreviation});
  }
  return reference;
}

// Compares the clock with the reference at instants and keeps the first
// differences.
class Comparison {
 public:
  void check(const LocalClock& clock, std::int64_t seconds, const Step& expected) {
    ++compared_;
    const LocalOffset offset = offsetAt(clock, kUnixEpochJulianDay + seconds / 86400.0);
    if (offset.seconds == expected.offset && offset.abbreviation == expected.abbreviation) return;
    if (differences_.size() < 20) {
      differences_.push_back(clock.name + " at " + std::to_string(seconds) + ": " +
                             std::to_string(offset.seconds) + " " + offset.abbreviation +
                             ", zoneinfo " + std::to_string(expected.offset) + " " +
                             expected.abbreviation);
    }
    ++differing_;
  }
  // The clock says it reads the same until its next change: no change that
  // the reference finds (at `nextChange`, seconds since 1970) comes sooner.
  void checkSteadiness(const LocalClock& clock, std::int64_t seconds, std::int64_t nextChange) {
    const double changesAt =
        clockReadingAt(clock, kUnixEpochJulianDay + seconds / 86400.0).changesAt;
    const double nextChangeDay = kUnixEpochJulianDay + nextChange / 86400.0;
    if (changesAt <= nextChangeDay + 0.5 / 86400) return;
    if (differences_.size() < 20) {
      differences_.push_back(clock.name + " at " + std::to_string(seconds) +
                             ": steady past the change at " + std::to_string(nextChange));
    }
    ++differing_;
  }
  long compared() const { return compared_; }
  long differing() const { return differing_; }
  const std::vector<std::string>& differences() const { return differences_; }

 private:
  long compared_ = 0, differing_ = 0;
  std::vector<std::string> differences_;
};

std::int64_t yearStart(int year) {
  // Days from 1970-01-01 to January 1 of `year` (Gregorian).
  const auto daysBefore = [](std::int64_t y) { return y * 365 + y / 4 - y / 100 + y / 400; };
  return (daysBefore(year - 1) - daysBefore(1969)) * 86400;
}

// The steps of the zones (names; "=RULE" for a POSIX rule alone, "TZ=RULE"
// for the C library's reading of it) in the spans of years, as Python's
// zoneinfo reads them, looked for every `stepDays` days.
Reference zoneinfoSteps(const std::vector<std::string>& zones,
                        const std::vector<std::string>& spans, int stepDays) {
  const testing::WorkFolder folder("zone-offsets", testing::WorkFolder::Current::Stay);
  {
    std::ofstream list(folder.path() / "zones.txt");
    for (const std::string& zone : zones) list << zone << "\n";
  }
  testing::Command python;
  python.arguments = {"/usr/bin/python3",
                      std::string(UMBRARIUM_SOURCE_DIR) + "/tests/cli/zoneinfo_offsets.py",
                      "--step-days", std::to_string(stepDays),
                      (folder.path() / "zones.txt").string()};
  python.arguments.insert(python.arguments.end(), spans.begin(), spans.end());
  python.environment = {{"PYTHONTZPATH", kZoneFolder}};
  const testing::ProgramRun run = testing::run(python);
  EXPECT_EQ(run.status, 0) << run.err;
  return readReference(run.out);
}

// Compares the clock with zoneinfo's steps in a span: at each change, the
// second before it and its own; between them, every 2 days and 7 hours, at
// changing times of day, the offset and the next change the clock foresees.
void compareSpan(Comparison& comparison, const LocalClock& clock, const std::vector<Step>& steps,
                 const std::string& span) {
  for (std::size_t i = 1; i < steps.size(); ++i) {
    comparison.check(clock, steps[i].seconds - 1, steps[i - 1]);
    comparison.check(clock, steps[i].seconds, steps[i]);
  }
  const int last = std::stoi(span.substr(span.rfind('-') + 1));
  const std::int64_t end = yearStart(last + 1);
  for (std::int64_t seconds = steps.front().seconds; seconds < end;
       seconds += 2 * 86400 + 7 * 3600) {
    const auto after =
        std::upper_bound(steps.begin(), steps.end(), seconds,
                         [](std::int64_t value, const Step& step) { return value < step.seconds; });
    comparison.check(clock, seconds, *(after - 1));
    if (after != steps.end()) comparison.checkSteadiness(clock, seconds, after->seconds);
  }
}

// Compares every clock in every span; `clocks[i]` is the clock of `zones[i]`.
Comparison compareWithZoneinfo(const std::vector<std::string>& zones,
                               const std::vector<LocalClock>& clocks,
                               const std::vector<std::string>& spans, int stepDays) {
  const Reference reference = zoneinfoSteps(zones, spans, stepDays);
  Comparison comparison;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    for (const std::string& span : spans) {
      const auto found = reference.find({zones[i], span});
      if (found == reference.end()) {
        ADD_FAILURE() << "zoneinfo gave nothing for " << zones[i] << " " << span;
        continue;
      }
      compareSpan(comparison, clocks[i], found->second, span);
    }
  }
  return comparison;
}

void expectNoDifference(const Comparison& comparison) {
  EXPECT_EQ(comparison.differing(), 0) << [&] {
    std::string text;
    for (const std::string& difference : comparison.differences()) text += difference + "\n";
    return text;
  }();
}

TEST(ZoneOffsets, AgreeWithPythonsZoneinfoForEveryZoneOfTheGazetteer) {
  const std::set<std::string_view> names(places::builtInGazetteer().zones.begin(),
                                         places::builtInGazetteer().zones.end());
  ASSERT_GT(names.size(), 300u);
  std::vector<std::string> zones;
  std::vector<LocalClock> clocks;
  for (const std::string_view name : names) {
    std::optional<LocalClock> clock = zoneClock(name);
    ASSERT_TRUE(clock.has_value()) << name;
    zones.emplace_back(name);
    clocks.push_back(*std::move(clock));
  }
  // The century around today whole, then years to the canon's end: common
  // and leap years, the turns of centuries that are not leap years. The
  // zones' times last a week or more.
  const Comparison comparison = compareWithZoneinfo(
      zones, clocks,
      {"1900-2100", "2150-2150", "2300-2300", "2400-2400", "2555-2556", "3000-3000", "3210-3210",
       "3999-4000"},
      7);
  std::cout << "Offsets compared with zoneinfo: " << comparison.compared() << " in "
            << zones.size() << " zones; differing: " << comparison.differing() << "\n";
  ::testing::Test::RecordProperty("offsets_compared", std::to_string(comparison.compared()));
  expectNoDifference(comparison);
  EXPECT_GT(comparison.compared(), 1000000);
}

// A POSIX rule given alone (TZ=JST-9, --tz 'EST5EDT,M3.2.0,M11.1.0') against
// the C library's reading of TZ and zoneinfo's of the same rule at the end
// of a zone file: summer time in the north and the south, a negative
// summer time (Dublin's), dates by week and by day of the year with and
// without February 29, times of day before midnight (Greenland's -1) and
// past it (26, 50, 90 hours; 167 hours, the most there is, and the days of
// the year counted from 0 with the C library alone: Debian's Python 3.11
// refuses the one and reads the other a day early). From 1970: the C
// library takes the dates of 1970 for every year before.
TEST(ZoneOffsets, PosixRulesAgreeWithTheCLibraryAndPythonsZoneinfo) {
  struct Case {
    std::string rule;
    bool zoneinfo = true;
  };
  const std::vector<Case> cases = {
      {"JST-9"},
      {"<+0330>-3:30"},
      {"<-0930>9:30"},
      {"EST5EDT,M3.2.0,M11.1.0"},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0"},
      {"IST-1GMT0,M10.5.0,M3.5.0/1"},
      {"<-03>3<-02>,M10.1.0/0,M2.3.0/0"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3"},
      {"IST-2IDT,M3.4.4/26,M10.5.0"},
      {"EET-2EEST,M3.4.4/50,M10.4.4/50"},
      {"AAA3BBB,J60/1:30,J300/25"},
      {"EEE4FFF3:30:15,M4.1.6/-20:15,M9.5.3/-3"},
      {"GGG-12HHH-14,M1.1.0/90,M12.5.6/-1:30"},
      {"GGG-12HHH-14,M1.1.0/167,M12.5.6/90", false},
      {"CCC-5:30DDD-6:45,10/0,365/23:59:59", false},
      {"CCC-5:30DDD-6:45,59/0,70/0", false},
  };
  std::vector<std::string> zones;
  std::vector<LocalClock> clocks;
  for (const Case& c : cases) {
    std::optional<LocalClock> clock = clockOfZoneText(c.rule);
    ASSERT_TRUE(clock.has_value()) << c.rule;
    EXPECT_EQ(clock->name, c.rule);
    zones.push_back("TZ=" + c.rule);
    clocks.push_back(*clock);
    if (c.zoneinfo) {
      zones.push_back("=" + c.rule);
      clocks.push_back(*std::move(clock));
    }
  }
  const Comparison comparison =
      compareWithZoneinfo(zones, clocks, {"1970-2040", "2100-2101", "3999-4000"}, 1);
  std::cout << "Offsets of POSIX rules compared with the C library and zoneinfo: "
            << comparison.compared() << "; differing: " << comparison.differing() << "\n";
  expectNoDifference(comparison);
  EXPECT_GT(comparison.compared(), 100000);
}

TEST(ZoneOffsets, TextsThatAreNeitherAZoneNorARuleAreRefused) {
  for (const char* text :
       {"", "Mars/Olympus", ":Mars/Olympus", ":JST-9", ":/etc/passwd", ":/nowhere", "JS-9", "JST",
        "JST-25", "JST-9:60", "JST-9:5", "JST-9x", "JST-9\n", "<AB>5", "<ABC5", "<A/C>5",
        "EST5EDT4", "CET-1CEST", "EST5EDT,M3.2.0", "EST5EDT,M3.2.0,", "EST5EDT,M13.2.0,M11.1.0",
        "EST5EDT,M0.2.0,M11.1.0", "EST5EDT,M3.6.0,M11.1.0", "EST5EDT,M3.0.0,M11.1.0",
        "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J365", "EST5EDT,J366,J1", "EST5EDT,366,1",
        "EST5EDT,M3.2.0/168,M11.1.0", "EST5EDT,M3.2.0/-168,M11.1.0", "JST-9,M3.2.0,M11.1.0"}) {
    EXPECT_FALSE(clockOfZoneText(text).has_value()) << text;
  }
}

TEST(ZoneOffsets, ZoneFilesAreNamedByTheirZone) {
  const std::string folder = kZoneFolder;
  for (const std::string& text :
       std::vector<std::string>{":" + folder + "/Asia/Tokyo", folder + "/Asia/Tokyo", ":Asia/Tokyo", "Asia/Tokyo",
        ":" + folder + "/posix/Asia/Tokyo"}) {
    const std::optional<LocalClock> clock = clockOfZoneText(text);
    ASSERT_TRUE(clock.has_value()) << text;
    EXPECT_EQ(clock->name, "Asia/Tokyo") << text;
  }
}

TEST(ZoneOffsets, TheRuleOfAZoneFileIsItsLastLine) {
  const std::string head = "TZif2" + std::string(39, '\0');
  EXPECT_EQ(zoneFileFooter(head + "data\nJST-9\n"), "JST-9");
  EXPECT_EQ(zoneFileFooter(head + "da\nta\n<+0330>-3:30\n"), "<+0330>-3:30");
  EXPECT_EQ(zoneFileFooter(head + "data\n\n"), std::nullopt);  // no rule
  EXPECT_EQ(zoneFileFooter(head + "data\nJST-9"), std::nullopt);  // cut short
  EXPECT_EQ(zoneFileFooter("TZif" + std::string(40, '\0') + "\nJST-9\n"), std::nullopt);
  EXPECT_EQ(zoneFileFooter("JST-9\n"), std::nullopt);
  const std::string tokyo = testing::readBytes(std::string(kZoneFolder) + "/Asia/Tokyo");
  EXPECT_EQ(zoneFileFooter(tokyo), "JST-9");
}

}  // namespace
}  // namespace umbrarium::cli
