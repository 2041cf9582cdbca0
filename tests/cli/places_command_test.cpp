// The subcommand places through the built program: its CSV and JSON read
// back with real parsers and agreeing with the gazetteer, its text table
// within 80 columns, an unknown name with its nearest spellings (status 1)
// and a wrong command line (status 2); what --place says it took on
// standard error; arguments quoted printable and cut in messages.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_test_support.h"
#include "places/gazetteer.h"

namespace umbrarium::clitest {
namespace {

using nlohmann::json;

const std::vector<std::string> kFields = {"name", "ascii_name", "division",   "country", "lat",
                                          "lon",  "zone",       "population", "kind",    "source"};

// The lines of a text, without their line ends.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// Characters, not bytes: UTF-8 continuation bytes do not count.
std::size_t characterCount(const std::string& line) {
  std::size_t count = 0;
  for (const char c : line) count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return count;
}

TEST(PlacesCommand, CsvHoldsEveryMatchAsTheGazetteerHasIt) {
  const ProgramRun run = runProgram({"places", "Portland", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto records = readCsv(run.out);
  ASSERT_TRUE(records.has_value()) << run.out;
  ASSERT_FALSE(records->empty());
  EXPECT_EQ(records->front(), kFields);
  const std::vector<places::City> cities = places::findCities("Portland");
  ASSERT_EQ(records->size(), cities.size() + 1);
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const std::vector<std::string>& row = (*records)[i + 1];
    ASSERT_EQ(row.size(), kFields.size());
    EXPECT_EQ(row[0], cities[i].name);
    EXPECT_EQ(row[2], cities[i].division);
    EXPECT_EQ(row[3], cities[i].countryCode);
    EXPECT_NEAR(std::stod(row[4]), cities[i].latitudeDegrees, 5e-5);
    EXPECT_NEAR(std::stod(row[5]), cities[i].longitudeDegrees, 5e-5);
    EXPECT_EQ(row[6], cities[i].zone);
    EXPECT_EQ(std::stoll(row[7]), cities[i].population);
    EXPECT_EQ(row[8], "city");
    EXPECT_EQ(row[9], "GeoNames");
  }
  EXPECT_EQ((*records)[1][2], "Oregon");
}

TEST(PlacesCommand, JsonIsAnArrayOfPlaces) {
  // "Gibraltar" has no division: null.
  for (const char* query : {"Sao Paulo", "Gibraltar", "Paris"}) {
    SCOPED_TRACE(query);
    const ProgramRun run = runProgram({"places", query, "-f", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json places = json::parse(run.out);
    ASSERT_TRUE(places.is_array());
    const std::vector<places::City> cities = places::findCities(query);
    ASSERT_EQ(places.size(), cities.size());
    for (std::size_t i = 0; i < cities.size(); ++i) {
      const json& place = places[i];
      ASSERT_EQ(place.size(), kFields.size());
      EXPECT_EQ(place.at("name").get<std::string>(), cities[i].name);
      EXPECT_EQ(place.at("ascii_name").get<std::string>(), cities[i].asciiName);
      if (cities[i].division.empty()) {
        EXPECT_TRUE(place.at("division").is_null());
      } else {
        EXPECT_EQ(place.at("division").get<std::string>(), cities[i].division);
      }
      EXPECT_EQ(place.at("country").get<std::string>(), cities[i].countryCode);
      EXPECT_NEAR(place.at("lat").get<double>(), cities[i].latitudeDegrees, 5e-5);
      EXPECT_NEAR(place.at("lon").get<double>(), cities[i].longitudeDegrees, 5e-5);
      EXPECT_EQ(place.at("zone").get<std::string>(), cities[i].zone);
      EXPECT_EQ(place.at("population").get<std::int64_t>(), cities[i].population);
      EXPECT_EQ(place.at("kind").get<std::string>(), "city");
      EXPECT_EQ(place.at("source").get<std::string>(), "GeoNames");
    }
  }
  const ProgramRun first = runProgram({"places", "Paris", "-n", "1", "-f", "json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const json one = json::parse(first.out);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].at("country").get<std::string>(), "FR");
}

TEST(PlacesCommand, TextFitsEightyColumns) {
  // A long zone, and a long name that takes a line of its own.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"places", "Paris"},
        std::vector<std::string>{"places", "buenos", "aires"},
        std::vector<std::string>{"places", "Villa Presidente Frei, Chile"},
        std::vector<std::string>{"places", "Springfield", "-n", "3"}}) {
    SCOPED_TRACE(arguments[1]);
    const ProgramRun run = runProgram(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Places named '", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Place ", 0), 0u) << lines[1];
    for (const std::string& line : lines) {
      EXPECT_LE(characterCount(line), 80u) << line;
      EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
    }
  }
  const ProgramRun paris = runProgram({"places", "Paris"});
  EXPECT_NE(paris.out.find("\nParis, Île-de-France, FR   48.85°N     2.35°E  Europe/Paris "),
            std::string::npos)
      << paris.out;
  const ProgramRun springfield = runProgram({"places", "Springfield", "-n", "3"});
  // One line of coordinates a place.
  std::size_t placesShown = 0;
  for (const std::string& line : linesOf(springfield.out)) {
    placesShown += line.find("°N ") != std::string::npos;
  }
  EXPECT_EQ(placesShown, 3u) << springfield.out;
  EXPECT_NE(springfield.out.find(" (3 shown)\n"), std::string::npos) << springfield.out;
}

TEST(PlacesCommand, UnknownNameOffersTheNearestSpellings) {
  const ProgramRun unknown = runProgram({"places", "Xyzzyq"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "umbrarium: no place named 'Xyzzyq'\n");

  const ProgramRun misspelt = runProgram({"places", "Pariss", "-f", "json"});
  EXPECT_EQ(misspelt.status, 1);
  EXPECT_EQ(misspelt.out, "");
  EXPECT_EQ(misspelt.err.rfind("umbrarium: no place named 'Pariss'; did you mean 'Paris'", 0), 0u)
      << misspelt.err;

  const ProgramRun narrowed = runProgram({"places", "Portland, Mane"});
  EXPECT_EQ(narrowed.status, 1);
  EXPECT_NE(narrowed.err.find("'Portland, Maine'"), std::string::npos) << narrowed.err;
}

TEST(PlacesCommand, WrongCommandLineGivesStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {{"places"},
                                                       {"places", ","},
                                                       {"places", "Paris", "-n", "0"},
                                                       {"places", "Paris", "-n", "x"},
                                                       {"places", "Paris", "-f", "xml"},
                                                       {"places", "Paris", "--umbral"}};
  for (const std::vector<std::string>& arguments : cases) {
    const ProgramRun run = runProgram(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("umbrarium: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\ntry 'umbrarium --help'\n"), std::string::npos) << run.err;
  }
  const ProgramRun help = runProgram({"help", "places"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: umbrarium places QUERY", 0), 0u) << help.out;
  EXPECT_EQ(runProgram({"places", "--help"}).out, help.out);
}

TEST(PlacesCommand, TheHeadingSaysWhenTheCitiesCalledSoComeFirst) {
  // Dili, 150,000 people, before Delhi, called Dili in some languages.
  const ProgramRun dili = runProgram({"places", "Dili"});
  ASSERT_EQ(dili.status, 0) << dili.err;
  EXPECT_EQ(linesOf(dili.out).front(), "Places named 'Dili': 2, the cities called so first");
  EXPECT_EQ(linesOf(dili.out)[2].rfind("Dili, Dili Municipality, TL ", 0), 0u) << dili.out;
  // Of all those found, when some are left out.
  EXPECT_EQ(linesOf(runProgram({"places", "Dili", "-n", "1"}).out).front(),
            "Places named 'Dili': 2, the cities called so first (1 shown)");
  const ProgramRun paris = runProgram({"places", "Paris", "-n", "2"});
  EXPECT_EQ(linesOf(paris.out).front().rfind("Places named 'Paris': ", 0), 0u);
  EXPECT_NE(paris.out.find(", the most populous first (2 shown)\n"), std::string::npos);
}

struct NoteCase {
  std::vector<std::string> place;  // --place and its name, or --lat and --lon
  const char* title;               // what the heading names
  const char* note;                // standard error; empty for none
};

TEST(PlacesCommand, PlaceSaysOnStandardErrorWhichPlaceItTook) {
  const NoteCase cases[] = {
      {{"--place", "Washington"},
       "Washington, District of Columbia, US",
       "umbrarium: taking Washington, US; also Washington Heights, US: say "
       "'Washington Heights, US'\n"},
      {{"--place", "Portland"},
       "Portland, Oregon, US",
       "umbrarium: taking Portland, Oregon, US; also Portland, Maine, US: say "
       "'Portland, Maine'\n"},
      {{"--place", "Cologne"},
       "Köln, North Rhine-Westphalia, DE",
       "umbrarium: taking Köln, DE for 'Cologne'; also Cologne, IT: say 'Cologne, IT'\n"},
      {{"--place", "Kiev"}, "Kyiv, Kyiv City, UA", "umbrarium: taking Kyiv, UA for 'Kiev'\n"},
      {{"--place", "Springfield"},
       "Springfield, Missouri, US",
       "umbrarium: taking Springfield, Missouri, US; also Springfield, Massachusetts, US: say "
       "'Springfield, Massachusetts'; also Springfield, Illinois, US: say 'Springfield, "
       "Illinois'; also Springfield, Oregon, US: say 'Springfield, Oregon'; 5 more: umbrarium "
       "places 'Springfield'\n"},
      // What the notes offer takes the other place, without a note.
      {{"--place", "Portland, Maine"}, "Portland, Maine, US", ""},
      {{"--place", "Cologne, IT"}, "Cologne, Lombardy, IT", ""},
      {{"--place", "London, ON"}, "London, Ontario, CA", ""},
      {{"--place", "Tokyo"}, "Tokyo, JP", ""},  // a division of its name left out
      {{"--place", "39"}, "TOKYO", ""},
  };
  for (const NoteCase& one : cases) {
    SCOPED_TRACE(one.place[1]);
    std::vector<std::string> arguments = {"next", "--from", "2025-01-01", "--count", "1"};
    arguments.insert(arguments.end(), one.place.begin(), one.place.end());
    const ProgramRun run = runProgram(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, one.note);
    EXPECT_EQ(linesOf(run.out).front().rfind(std::string("Lunar eclipses visible from ") + one.title,
                                              0),
              0u)
        << run.out;
  }
  // The map and the list of a period say it too; the places list does not.
  EXPECT_EQ(runProgram({"visible", "2025", "--place", "Kiev"}).err,
            "umbrarium: taking Kyiv, UA for 'Kiev'\n");
  EXPECT_EQ(runProgram({"places", "Kiev"}).err, "");
}

// ---- The historical sites ----

TEST(PlacesCommand, HistoricalSitesComeAfterTheCitiesMarkedAsSites) {
  // Babylon, New York, then the site.
  const ProgramRun text = runProgram({"places", "Babylon"});
  ASSERT_EQ(text.status, 0) << text.err;
  const std::vector<std::string> lines = linesOf(text.out);
  ASSERT_EQ(lines.size(), 4u) << text.out;
  EXPECT_EQ(lines[0], "Places named 'Babylon': 2, the historical site last");
  EXPECT_EQ(lines[2].rfind("Babylon, New York, US ", 0), 0u) << text.out;
  EXPECT_EQ(lines[3],
            "Babylon, Babylonia, IQ   32.54°N    44.43°E  LMT                     site");
  EXPECT_EQ(linesOf(runProgram({"places", "Nineveh"}).out).front(),
            "Places named 'Nineveh': 1, a historical site");
  EXPECT_EQ(linesOf(runProgram({"places", "Rome", "-n", "1"}).out).front(),
            "Places named 'Rome': 9, the cities called so first, the historical site last "
            "(1 shown)");

  const ProgramRun csv = runProgram({"places", "Babylon", "-f", "csv"});
  const auto records = readCsv(csv.out);
  ASSERT_TRUE(records.has_value()) << csv.out;
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ(records->front(), kFields);
  EXPECT_EQ((*records)[1][8], "city");
  EXPECT_EQ((*records)[2],
            (std::vector<std::string>{"Babylon", "Babylon", "Babylonia", "IQ", "32.5373", "44.4250",
                                      "", "", "site",
                                      "https://pleiades.stoa.org/places/893951"}));

  // A site without a Pleiades place gives the source of its coordinates;
  // its zone and population are null.
  const ProgramRun json = runProgram({"places", "Kyoto", "-f", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json kyoto = nlohmann::json::parse(json.out);
  ASSERT_EQ(kyoto.size(), 2u);
  EXPECT_EQ(kyoto[0].at("kind"), "city");
  EXPECT_EQ(kyoto[0].at("zone"), "Asia/Tokyo");
  const nlohmann::json& site = kyoto[1];
  ASSERT_EQ(site.size(), kFields.size());
  EXPECT_EQ(site.at("name"), "Kyoto");
  EXPECT_EQ(site.at("division"), "Yamashiro");
  EXPECT_EQ(site.at("kind"), "site");
  EXPECT_EQ(site.at("source"), "GeoNames: Kyoto, JP");
  EXPECT_TRUE(site.at("zone").is_null());
  EXPECT_TRUE(site.at("population").is_null());

  // "NAME, site" lists the sites alone, a country the cities alone; a site
  // is found by another of its names and without its accents.
  const ProgramRun sitesOnly = runProgram({"places", "Rome, site", "-f", "json"});
  ASSERT_EQ(sitesOnly.status, 0) << sitesOnly.err;
  EXPECT_EQ(nlohmann::json::parse(sitesOnly.out).size(), 1u);
  const ProgramRun citiesOnly = runProgram({"places", "Rome, IT", "-f", "json"});
  for (const nlohmann::json& place : nlohmann::json::parse(citiesOnly.out)) {
    EXPECT_EQ(place.at("kind"), "city");
  }
  for (const auto& [query, name] : std::vector<std::pair<std::string, std::string>>{
           {"Heian-kyo", "Kyoto"}, {"cordoba, historical site", "Córdoba"},
           {"Chichen", "Chichen Itza"}, {"Pataliputra", "Pataliputra"}}) {
    const ProgramRun found = runProgram({"places", query, "-f", "json"});
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(nlohmann::json::parse(found.out).back().at("name"), name) << query;
  }
  const ProgramRun none = runProgram({"places", "Paris, site"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "umbrarium: no historical site named 'Paris, site'\n");
}

// A name that a site and a city both bear means the site for a year before
// the site's own (500, or 1600 for the medieval sites) and the city from
// then on; the run says which it took and how to ask for the other. A site's
// clock is local mean time.
TEST(PlacesCommand, ANameOfASiteAndACityTakesTheSiteBeforeItsYearAndTheCityFrom) {
  struct Case {
    std::vector<std::string> arguments;
    const char* title;  // what the heading names
    const char* clock;  // the heading's second line
    const char* note;
  };
  const char* siteClock = "Instants in local mean time (LMT, ";
  const Case cases[] = {
      {{"visible", "-500", "--place", "Rome"}, "Rome, Latium, IT, 41.890°N 12.491°E", siteClock,
       "umbrarium: taking the historical site Rome, Latium, IT for a year before 500; the city "
       "Rome, IT: say 'Rome, IT'\n"},
      {{"visible", "-500", "--place", "Rome, IT"}, "Rome, Lazio, IT",
       "Instants in the local time of Europe/Rome", ""},
      {{"visible", "2025", "--place", "Rome, site"}, "Rome, Latium, IT", siteClock, ""},
      {{"next", "--place", "Memphis", "--from", "-0400-01-01", "-n", "1"},
       "Memphis, Egypt, EG", siteClock,
       "umbrarium: taking the historical site Memphis, Egypt, EG for a year before 500; the city "
       "Memphis, US: say 'Memphis, US'\n"},
      {{"next", "--place", "Memphis", "--from", "2025-01-01", "-n", "1"},
       "Memphis, Tennessee, US", "Instants in the local time of America/Chicago",
       "umbrarium: taking Memphis, US for a year from 500; the historical site: say "
       "'Memphis, site'\n"},
      {{"visible", "1000", "--place", "Kyoto"}, "Kyoto, Yamashiro, JP", siteClock,
       "umbrarium: taking the historical site Kyoto, Yamashiro, JP for a year before 1600; the "
       "city Kyoto, JP: say 'Kyoto, JP'\n"},
      {{"visible", "300", "--place", "Byzantium"}, "Constantinople, Thrace, TR", siteClock,
       "umbrarium: taking the historical site Constantinople, Thrace, TR for a year before 1600; "
       "the city Istanbul, TR: say 'Istanbul, TR'\n"},
      {{"visible", "900", "--place", "Heian-kyo"}, "Kyoto, Yamashiro, JP", siteClock,
       "umbrarium: taking the historical site Kyoto, Yamashiro, JP for 'Heian-kyo'\n"},
      {{"visible", "2025", "--place", "Nineveh", "--tz", "local"}, "Nineveh, Assyria, IQ",
       siteClock, ""},
      {{"visible", "-500", "--place", "Uruk", "--tz", "utc"}, "Uruk, Babylonia, IQ",
       "Instants in UT", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--all");
    if (arguments.front() == "next") arguments.pop_back();
    SCOPED_TRACE(arguments[1] + " " + arguments[3]);
    const ProgramRun run = runProgram(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0].rfind(std::string("Lunar eclipses visible from ") + c.title, 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind(c.clock, 0), 0u) << lines[1];
    EXPECT_EQ(run.err, c.note);
  }
  // The offset of a site's clock is its longitude's, 4 minutes a degree:
  // Babylon at 44.425°E is 2 h 58 min ahead of UT.
  const ProgramRun babylon =
      runProgram({"visible", "-500", "--place", "Babylon", "-f", "json", "--all"});
  ASSERT_EQ(babylon.status, 0) << babylon.err;
  const nlohmann::json first = nlohmann::json::parse(babylon.out).front();
  EXPECT_EQ(first.at("place").at("zone"), "LMT");
  EXPECT_EQ(first.at("place").at("division"), "Babylonia");
  EXPECT_NE(first.at("max").at("time").get<std::string>().find("+02:58"), std::string::npos)
      << first.at("max");

  // The map marks the site for an eclipse before its year.
  const testing::WorkFolder folder("umbrarium-site-map", testing::WorkFolder::Current::Stay);
  const std::string file = (folder.path() / "map.svg").string();
  const ProgramRun map =
      runProgram({"map", "-0500-11-08", "--place", "Alexandria", "-o", file, "--size", "640x360"});
  ASSERT_EQ(map.status, 0) << map.err;
  EXPECT_EQ(map.err.rfind("umbrarium: taking the historical site Alexandria, Egypt, EG", 0), 0u)
      << map.err;
  EXPECT_NE(readBytes(file).find(">Alexandria<"), std::string::npos);
  const ProgramRun modern =
      runProgram({"map", "2025-09-07", "--place", "Alexandria", "-o", file, "--size", "640x360"});
  ASSERT_EQ(modern.status, 0) << modern.err;
  EXPECT_EQ(modern.err.rfind("umbrarium: taking Alexandria, EG for a year from 500", 0), 0u)
      << modern.err;
}

TEST(PlacesCommand, MessagesQuoteAtMostEightyCharactersOfAnArgument) {
  const std::string huge(100000, 'q');
  const std::string shown = "'" + std::string(80, 'q') + "…'";
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"places", huge}, std::vector<std::string>{"next", "--place", huge},
        std::vector<std::string>{"list", huge}, std::vector<std::string>{"places", "x", "-f", huge},
        std::vector<std::string>{"map", "2007-08-28", "-o", huge},
        std::vector<std::string>{"show", "2007-08-28", "--tz", huge},
        std::vector<std::string>{"list", "2007", huge}}) {
    SCOPED_TRACE(arguments.front() + " " + arguments[arguments.size() - 2]);
    const ProgramRun run = runProgram(arguments);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(shown), std::string::npos) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 300);
  }
}

TEST(PlacesCommand, ControlAndBidirectionalCharactersNeverReachTheTerminal) {
  // U+202E (right-to-left override), U+2066 (left-to-right isolate), an
  // escape, a C1 control and U+2028 (line separator) in a query.
  const std::vector<std::string> actors = {"\u202e", "\u2066", "\x1b[2J", "\u009b", "\u2028",
                                           "\u200f"};
  for (const std::string& actor : actors) {
    for (const std::string& query : {"Paris" + actor, "Xyzzyq" + actor + "q"}) {
      for (const std::vector<std::string>& arguments :
           {std::vector<std::string>{"places", query},
            std::vector<std::string>{"next", "--place", query, "--from", "2025-01-01"}}) {
        const ProgramRun run = runProgram(arguments);
        for (const std::string* text : {&run.out, &run.err}) {
          EXPECT_EQ(text->find(actor), std::string::npos) << *text;
          EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
        }
      }
    }
  }
  const ProgramRun paris = runProgram({"places", "Paris\u202e"});
  EXPECT_EQ(linesOf(paris.out).front().rfind("Places named 'Paris?': ", 0), 0u) << paris.out;
  const ProgramRun unknown = runProgram({"places", "Xyzzyq\u202eq"});
  EXPECT_EQ(unknown.err, "umbrarium: no place named 'Xyzzyq?q'\n");
}

}  // namespace
}  // namespace umbrarium::clitest
