// A search by what was seen, through the built program: --min-magnitude
// keeps the eclipses whose magnitude (the umbral one, the penumbral one for
// a penumbral eclipse) is at least the one given, and --seen those seen so
// from the place, each judged here from the full list's own figures and
// compared in every format; --seen without a place, and wrong values, are a
// wrong command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_test_support.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

json jsonOf(const std::vector<std::string>& arguments) {
  const ProgramRun run = runProgram(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return json::parse(run.out);
}

std::vector<std::string> withArguments(std::vector<std::string> arguments,
                                       const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The lines of a text answer that list an eclipse: they begin with its date.
std::size_t eclipseLines(const std::string& text) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    const bool dated = line.size() > 10 && (line[0] == '-' || (line[0] >= '0' && line[0] <= '9')) &&
                       line.find('-', 1) != std::string::npos;
    count += dated;
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return count;
}

// The same eclipses, by their dates, in each format of the arguments' answer.
void expectEveryFormatHolds(const std::vector<std::string>& arguments, const json& expected,
                            bool calendar) {
  std::vector<std::string> dates;
  for (const json& eclipse : expected) dates.push_back(eclipse.at("date"));
  EXPECT_EQ(jsonOf(withArguments(arguments, {"-f", "json"})), expected);
  const ProgramRun csv = runProgram(withArguments(arguments, {"-f", "csv"}));
  const auto records = readCsv(csv.out);
  ASSERT_TRUE(records.has_value()) << csv.out;
  std::vector<std::string> csvDates;
  for (std::size_t i = 1; i < records->size(); ++i) csvDates.push_back((*records)[i][0]);
  EXPECT_EQ(csvDates, dates);
  const ProgramRun text = runProgram(withArguments(arguments, {"-f", "text"}));
  EXPECT_EQ(eclipseLines(text.out), dates.size()) << text.out;
  if (calendar) {
    const ProgramRun ics = runProgram(withArguments(arguments, {"-f", "ics"}));
    std::size_t events = 0;
    for (std::size_t at = ics.out.find("BEGIN:VEVENT"); at != std::string::npos;
         at = ics.out.find("BEGIN:VEVENT", at + 1)) {
      ++events;
    }
    EXPECT_EQ(events, dates.size());
  }
}

// The magnitude that measures an eclipse of its kind.
double measuringMagnitude(const json& eclipse) {
  const std::string kind = eclipse.at("kind");
  return eclipse.at(kind == "total" || kind == "partial" ? "magnitude_umbral"
                                                         : "magnitude_penumbral");
}

TEST(Selection, MinMagnitudeKeepsTheEclipsesOfThatMagnitudeOrMoreInEveryFormat) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> kinds;  // --kind; none for every kind
    std::string least;
  };
  const Case cases[] = {
      {{"list", "1900", "2000"}, {}, "1.5"},
      {{"list", "1900", "2000"}, {}, "0.95"},  // partial and total, and total penumbral
      {{"list", "1900", "2000"}, {"--kind", "penumbral"}, "1.0"},
      {{"list", "1900", "2000"}, {"--kind", "partial,total"}, "0.3"},
      {{"saros", "128"}, {}, "1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.least);
    const json every = jsonOf(withArguments(withArguments(c.arguments, c.kinds), {"-f", "json"}));
    json kept = json::array();
    for (const json& eclipse : every) {
      if (measuringMagnitude(eclipse) >= std::stod(c.least)) kept.push_back(eclipse);
    }
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), every.size());
    const std::vector<std::string> arguments =
        withArguments(withArguments(c.arguments, c.kinds), {"--min-magnitude", c.least});
    if (c.arguments[0] == "saros") {
      // Its heading counts the eclipses listed.
      const ProgramRun text = runProgram(arguments);
      EXPECT_NE(text.out.find(": " + std::to_string(kept.size()) + " eclipses\n"),
                std::string::npos)
          << text.out;
    }
    expectEveryFormatHolds(arguments, kept, false);
  }
}

// How a place saw an eclipse, from the full list's figures: the verdict,
// and the Moon's altitude at the instants that decide it; none when one of
// those altitudes is 0.0 as rounded, whose sign the list does not say.
std::optional<std::set<std::string>> sightingsOf(const json& eclipse) {
  std::set<std::string> seen;
  const std::string verdict = eclipse.at("verdict");
  if (verdict == "whole") seen.insert("whole");
  if (verdict != "part") return seen;
  seen.insert("part");
  std::optional<bool> wasUp;
  for (const char* instant : {"u1", "u2", "max", "u3", "u4"}) {
    if (!eclipse.contains(instant)) continue;
    const double altitude = eclipse.at(instant).at("altitude");
    if (altitude == 0) return std::nullopt;
    const bool up = altitude > 0;
    if (wasUp && *wasUp != up) seen.insert(up ? "rising" : "setting");
    wasUp = up;
  }
  return seen;
}

TEST(Selection, SeenKeepsTheEclipsesSeenSoFromThePlaceInEveryFormat) {
  // No altitude that decides a verdict of these rounds to 0.0.
  const std::vector<std::string> visible = {"visible", "2012", "2060", "--place", "Tokyo"};
  const json every = jsonOf(withArguments(visible, {"--all", "-f", "json"}));
  for (const std::string how : {"whole", "part", "rising", "setting"}) {
    SCOPED_TRACE(how);
    json kept = json::array();
    for (const json& eclipse : every) {
      const auto seen = sightingsOf(eclipse);
      ASSERT_TRUE(seen.has_value()) << eclipse.at("date");
      if (seen->count(how) == 1) kept.push_back(eclipse);
    }
    EXPECT_GT(kept.size(), 2u);
    expectEveryFormatHolds(withArguments(visible, {"--seen", how}), kept, true);
    // --all does not bring back the others.
    EXPECT_EQ(jsonOf(withArguments(visible, {"--seen", how, "--all", "-f", "json"})), kept);
  }

  // next: the next ones seen so, from the date given.
  const json rising = jsonOf({"next", "--place", "Tokyo", "--from", "2012-01-01", "--seen",
                              "rising", "-n", "4", "-f", "json"});
  ASSERT_EQ(rising.size(), 4u);
  json expected = json::array();
  for (const json& eclipse : every) {
    if (expected.size() < 4 && sightingsOf(eclipse)->count("rising") == 1) {
      expected.push_back(eclipse);
    }
  }
  EXPECT_EQ(rising, expected);
}

// The total eclipses of 750 to 500 BC seen whole from Babylon: all of them,
// and they alone.
TEST(Selection, TheTotalEclipsesSeenWholeFromBabylon) {
  const std::vector<std::string> visible = {"visible", "-750", "-500", "--place", "Babylon"};
  const json every = jsonOf(withArguments(visible, {"--all", "-f", "json"}));
  json kept = json::array();
  for (const json& eclipse : every) {
    if (eclipse.at("kind") == "total" && eclipse.at("verdict") == "whole") kept.push_back(eclipse);
  }
  EXPECT_GT(kept.size(), 20u);
  const ProgramRun run = runProgram(
      withArguments(visible, {"--kind", "total", "--seen", "whole", "-f", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(json::parse(run.out), kept);
  for (const json& eclipse : json::parse(run.out)) {
    EXPECT_EQ(eclipse.at("place").at("zone"), "LMT");
  }
}

TEST(Selection, SeenWithoutAPlaceAndWrongValuesAreAWrongCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::string noPlace =
      "umbrarium: --seen needs a place: it is for visible and next, with --place, or --lat and "
      "--lon\n";
  const Case cases[] = {
      {{"list", "2025", "--seen", "whole"}, noPlace},
      {{"saros", "128", "--seen", "part"}, noPlace},
      {{"visible", "2025", "--place", "Tokyo", "--seen", "partly"},
       "umbrarium: invalid --seen 'partly': expected whole, part, rising or setting\n"},
      {{"next", "--place", "Tokyo", "--seen", "Whole"},
       "umbrarium: invalid --seen 'Whole': expected whole, part, rising or setting\n"},
      {{"list", "2025", "--min-magnitude", "big"},
       "umbrarium: invalid --min-magnitude 'big': expected a magnitude, such as 0.5 or 1.2\n"},
      {{"visible", "2025", "--place", "Tokyo", "--min-magnitude", "11"},
       "umbrarium: invalid --min-magnitude '11': expected a magnitude, such as 0.5 or 1.2\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = runProgram(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message + "try 'umbrarium --help'\n");
  }
}

}  // namespace
}  // namespace umbrarium::clitest
