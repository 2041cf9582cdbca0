// The historical observing sites: the table compiled into the program is
// data/sites.csv as Python's csv module reads it, row for row and field for
// field; every site the records name is there with plausible coordinates,
// each from its source (a GeoNames source is checked against the gazetteer
// it names); and what a query finds.
#include "places/historical_sites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "places/gazetteer.h"
#include "places/search_key.h"
#include "support/program_run.h"

namespace umbrarium::places {
namespace {

const std::string kSitesFile = std::string(UMBRARIUM_SOURCE_DIR) + "/data/sites.csv";

// The rows of data/sites.csv as Python's csv.DictReader reads them.
nlohmann::json rowsOfTheFile() {
  testing::Command command;
  command.arguments = {"/usr/bin/python3", "-c",
                       "import csv, json, sys\n"
                       "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
                       "    print(json.dumps(list(csv.DictReader(f))))\n",
                       kSitesFile};
  const testing::ProgramRun run = testing::run(command);
  EXPECT_EQ(run.status, 0) << run.err;
  return nlohmann::json::parse(run.out);
}

TEST(HistoricalSites, TheCompiledTableIsTheDataFile) {
  const nlohmann::json rows = rowsOfTheFile();
  const std::span<const HistoricalSite> sites = historicalSites();
  ASSERT_EQ(rows.size(), sites.size());
  for (std::size_t i = 0; i < sites.size(); ++i) {
    const nlohmann::json& row = rows[i];
    const HistoricalSite& site = sites[i];
    SCOPED_TRACE(row.at("name").get<std::string>());
    EXPECT_EQ(site.name, row.at("name").get<std::string>());
    const std::string ascii = row.at("ascii_name").get<std::string>();
    EXPECT_EQ(site.asciiName, ascii.empty() ? row.at("name").get<std::string>() : ascii);
    EXPECT_EQ(site.otherNames, row.at("other_names").get<std::string>());
    EXPECT_EQ(site.region, row.at("region").get<std::string>());
    EXPECT_EQ(site.countryCode, row.at("country").get<std::string>());
    EXPECT_EQ(site.latitudeDegrees, std::stod(row.at("lat").get<std::string>()));
    EXPECT_EQ(site.longitudeDegrees, std::stod(row.at("lon").get<std::string>()));
    EXPECT_EQ(site.coordinatesFrom, row.at("coordinates").get<std::string>());
    EXPECT_EQ(site.pleiadesId, row.at("pleiades").get<std::string>());
    EXPECT_EQ(site.cityFromYear, std::stoi(row.at("city_from").get<std::string>()));
    EXPECT_EQ(site.note, row.at("note").get<std::string>());
  }
}

// The places where the records this program is checked against, and those
// of the other great traditions, were made.
TEST(HistoricalSites, HoldTheSitesOfTheRecordsEachOnceWithItsSource) {
  const std::span<const HistoricalSite> sites = historicalSites();
  EXPECT_GE(sites.size(), 40u);
  std::set<std::string> keys;
  for (const HistoricalSite& site : sites) {
    SCOPED_TRACE(std::string(site.name));
    // Each name once.
    EXPECT_TRUE(keys.insert(searchKey(site.name)).second);
    EXPECT_LE(std::fabs(site.latitudeDegrees), 90.0);
    EXPECT_LE(std::fabs(site.longitudeDegrees), 180.0);
    EXPECT_TRUE(site.cityFromYear == 500 || site.cityFromYear == 1600) << site.cityFromYear;
    const std::string source = siteSource(site);
    if (!site.pleiadesId.empty()) {
      EXPECT_EQ(source, "https://pleiades.stoa.org/places/" + std::string(site.pleiadesId));
    } else {
      EXPECT_EQ(source, site.coordinatesFrom);
      EXPECT_NE(site.coordinatesFrom, "Pleiades");
    }
  }
  for (const char* name :
       {"Babylon", "Nineveh", "Uruk", "Nippur", "Susa", "Alexandria", "Athens", "Rhodes",
        "Syracuse", "Rome", "Jerusalem", "Memphis", "Thebes", "Anyang", "Luoyang", "Chang'an",
        "Kaifeng", "Hangzhou", "Nara", "Kyoto", "Gyeongju", "Ujjain", "Pataliputra",
        "Constantinople", "Baghdad", "Damascus", "Cairo", "Córdoba", "Samarkand", "Maragheh",
        "Toledo", "Tenochtitlan", "Chichen Itza", "Kath", "Arbela"}) {
    const SiteQuery found = findSites(name);
    ASSERT_FALSE(found.sites.empty()) << name;
    EXPECT_EQ(found.sites.front()->name, name);
  }
}

// A site whose coordinates come from GeoNames has those of the place that
// the query after "GeoNames: " takes in the gazetteer.
TEST(HistoricalSites, CoordinatesFromGeoNamesAreTheGazetteers) {
  std::size_t checked = 0;
  for (const HistoricalSite& site : historicalSites()) {
    const std::string_view from = site.coordinatesFrom;
    if (!from.starts_with("GeoNames: ")) continue;
    const std::string query(from.substr(10));
    const std::vector<City> cities = findCities(query);
    ASSERT_FALSE(cities.empty()) << query;
    EXPECT_NEAR(cities.front().latitudeDegrees, site.latitudeDegrees, 0.5e-4) << query;
    EXPECT_NEAR(cities.front().longitudeDegrees, site.longitudeDegrees, 0.5e-4) << query;
    EXPECT_EQ(cities.front().countryCode, site.countryCode) << query;
    ++checked;
  }
  EXPECT_GE(checked, 20u);
}

// The ancient sites lie where their modern neighbours do: within a few
// kilometres of the town of today beside them (a check on a sign or a
// swapped pair).
TEST(HistoricalSites, AncientSitesLieBesideTheirModernTowns) {
  struct Near {
    const char* site;
    const char* town;
    double kilometres;  // at most
  };
  const Near nears[] = {{"Babylon", "Al Hillah", 10},     {"Nineveh", "Mosul", 6},
                        {"Susa", "Shush, IR", 3},         {"Alexandria", "Alexandria, EG", 2},
                        {"Rome", "Rome, IT", 3},          {"Jerusalem", "Jerusalem, IL", 3},
                        {"Antioch", "Antakya", 2},        {"Damascus", "Damascus, SY", 3},
                        {"Memphis", "Giza", 25},          {"Maragheh", "Bonab", 16},
                        {"Uruk", "As Samawah", 40},       {"Ur", "Nasiriyah", 25}};
  for (const Near& near : nears) {
    const HistoricalSite& site = *findSites(near.site).sites.front();
    const std::vector<City> towns = findCities(near.town);
    ASSERT_FALSE(towns.empty()) << near.town;
    const City& town = towns.front();
    const double radians = M_PI / 180;
    const double dLatitude = (site.latitudeDegrees - town.latitudeDegrees) * radians;
    const double dLongitude = (site.longitudeDegrees - town.longitudeDegrees) * radians *
                              std::cos(site.latitudeDegrees * radians);
    const double kilometres = 6371 * std::hypot(dLatitude, dLongitude);
    EXPECT_LT(kilometres, near.kilometres) << near.site << " from " << near.town;
  }
}

TEST(HistoricalSites, AQueryFindsASiteByItsNamesAndAsksForTheSitesAlone) {
  struct Case {
    const char* query;
    const char* first;  // the first site found; empty for none
    bool sitesOnly;
  };
  const Case cases[] = {
      {"Babylon", "Babylon", false},
      {"BABYLON", "Babylon", false},
      {"cordoba", "Córdoba", false},            // without the accent
      {"Heian-kyo", "Kyoto", false},            // another name
      {"heiankyo", "Kyoto", false},
      {"Byzantium", "Constantinople", false},
      {"Chichen", "Chichen Itza", false},       // the first words of its name
      {"Rome, site", "Rome", true},             // the sites alone
      {"Rome, historical site", "Rome", true},
      {"Rome,", "Rome", false},                 // a comma that narrows nothing
      {"Rome, IT", "", false},                  // a country narrows to the cities
      {"Rome, Latium", "", false},
      {"Paris", "", false},
      {"Paris, site", "", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    const SiteQuery found = findSites(c.query);
    EXPECT_EQ(found.sitesOnly, c.sitesOnly) << c.query;
    if (std::string(c.first).empty()) {
      EXPECT_TRUE(found.sites.empty()) << c.query;
    } else {
      ASSERT_FALSE(found.sites.empty()) << c.query;
      EXPECT_EQ(found.sites.front()->name, c.first) << c.query;
    }
  }
  const HistoricalSite& babylon = *findSites("Babylon").sites.front();
  EXPECT_EQ(siteTitle(babylon), "Babylon, Babylonia, IQ");
  EXPECT_EQ(siteSource(babylon), "https://pleiades.stoa.org/places/893951");
  EXPECT_EQ(siteSource(*findSites("Maragheh").sites.front()), "Wikipedia: Maragheh observatory");
}

}  // namespace
}  // namespace umbrarium::places
