// The gazetteer: what a query finds (accents, ambiguous names, narrowing by
// country and division, names that begin a city's name), the spellings
// offered for an unknown name, the search key, and the data file itself:
// its counts, its order, its names and every zone loadable from the
// system's zone database by Howard Hinnant's date/tz.
#include "places/gazetteer.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "places/search_key.h"
#include "support/test_support.h"

namespace umbrarium::places {
namespace {

// ---- Queries ----

struct QueryCase {
  const char* query;
  const char* first;      // the title of the first city found
  const char* zone;       // its zone
  double latitude = 0;    // its place, north positive
  double longitude = 0;   // east positive
  std::size_t least = 1;  // at least this many found
};

// The places as published by GeoNames (geonames.org), to 0.01 degree.
const QueryCase kFound[] = {
    {"Paris", "Paris, Île-de-France, FR", "Europe/Paris", 48.85, 2.35, 2},
    {"PARIS, us", "Paris, Texas, US", "America/Chicago", 33.66, -95.56},
    {"Paris, Texas", "Paris, Texas, US", "America/Chicago", 33.66, -95.56},
    {"Sao Paulo", "São Paulo, São Paulo, BR", "America/Sao_Paulo", -23.55, -46.64},
    {"são paulo", "São Paulo, São Paulo, BR", "America/Sao_Paulo", -23.55, -46.64},
    {"zurich", "Zürich, Zurich, CH", "Europe/Zurich", 47.37, 8.55},
    {"Lodz", "Łódź, Łódź Voivodeship, PL", "Europe/Warsaw", 51.77, 19.47},
    {"malmo", "Malmö, Skåne, SE", "Europe/Stockholm", 55.61, 13.00},
    {"Saint Etienne", "Saint-Étienne, Auvergne-Rhône-Alpes, FR", "Europe/Paris", 45.43, 4.39},
    {"Ndjamena", "N'Djamena, N’Djaména, TD", "Africa/Ndjamena", 12.11, 15.04},
    // Ambiguous: the most populous first.
    {"Portland", "Portland, Oregon, US", "America/Los_Angeles", 45.52, -122.68, 3},
    {"Springfield", "Springfield, Missouri, US", "America/Chicago", 37.22, -93.30, 7},
    {"London", "London, England, GB", "Europe/London", 51.51, -0.13, 2},
    // Narrowed by a division's name or code, or a country code.
    {"Portland, Maine", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"portland, me", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"Portland, OR", "Portland, Oregon, US", "America/Los_Angeles", 45.52, -122.68},
    {"Portland, Maine, US", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"London, CA", "London, Ontario, CA", "America/Toronto", 42.98, -81.23},
    {"Cordoba, Spain", nullptr, nullptr},  // not a country code: nothing
    {"Córdoba, ES", "Córdoba, Andalusia, ES", "Europe/Madrid", 37.89, -4.78},
    // A name with a comma of its own; names that begin a city's name.
    {"Washington, D.C.", "Washington, D.C., District of Columbia, US", "America/New_York", 38.90,
     -77.04},
    {"New York", "New York City, New York, US", "America/New_York", 40.71, -74.01},
    {"Mexico, MX", "Mexico City, Mexico City, MX", "America/Mexico_City", 19.43, -99.13},
    // Capitals of fewer than 15,000 people.
    {"Vaduz", "Vaduz, Vaduz, LI", "Europe/Vaduz", 47.14, 9.52},
    {"Funafuti", "Funafuti, Funafuti, TV", "Pacific/Funafuti", -8.52, 179.19},
    {"Tokyo", "Tokyo, Tokyo, JP", "Asia/Tokyo", 35.69, 139.69},
    {"Nairobi", "Nairobi, Nairobi County, KE", "Africa/Nairobi", -1.28, 36.82},
    // Unknown.
    {"Xyzzy", nullptr, nullptr},
    {"Pariss", nullptr, nullptr},
    {"Paris, Germany", nullptr, nullptr},
};

TEST(FindCities, FindsTheMostPopulousFirstWithAccentsAndCaseIgnored) {
  for (const QueryCase& one : kFound) {
    SCOPED_TRACE(one.query);
    const std::vector<City> cities = findCities(one.query);
    if (one.first == nullptr) {
      EXPECT_TRUE(cities.empty()) << placeTitle(cities.front());
      continue;
    }
    ASSERT_GE(cities.size(), one.least);
    const City& city = cities.front();
    EXPECT_EQ(placeTitle(city), one.first);
    EXPECT_EQ(city.zone, one.zone);
    EXPECT_NEAR(city.latitudeDegrees, one.latitude, 0.01);
    EXPECT_NEAR(city.longitudeDegrees, one.longitude, 0.01);
    for (std::size_t i = 1; i < cities.size(); ++i) {
      EXPECT_GE(cities[i - 1].population, cities[i].population) << placeTitle(cities[i]);
    }
  }
}

struct SpellingCase {
  const char* query;
  std::vector<std::string> leading;  // the first spellings offered
};

TEST(NearestSpellings, OfferQueriesThatFindPlaces) {
  const SpellingCase cases[] = {
      {"Pariss", {"Paris"}},
      {"Zuerich", {"Zürich"}},
      {"Nairobbi", {"Nairobi"}},
      {"Portland, Mane", {"Portland, Oregon", "Portland, Maine", "Portland, Texas"}},
      {"Paris, Germany", {"Paris, Île-de-France", "Paris, Texas"}},
      {"Pariss, Texas", {"Paris, Texas"}},
      {"Gibraltar, ES", {"Gibraltar, GI"}},  // no division: the country code
      {"Xyzzy", {}},
  };
  for (const SpellingCase& one : cases) {
    SCOPED_TRACE(one.query);
    EXPECT_TRUE(findCities(one.query).empty());
    const std::vector<std::string> spellings = nearestSpellings(one.query, 5);
    ASSERT_GE(spellings.size(), one.leading.size());
    if (one.leading.empty()) {
      EXPECT_TRUE(spellings.empty()) << spellings.front();
    }
    for (std::size_t i = 0; i < one.leading.size(); ++i) EXPECT_EQ(spellings[i], one.leading[i]);
    EXPECT_LE(spellings.size(), 5u);
    for (const std::string& spelling : spellings) {
      EXPECT_FALSE(findCities(spelling).empty()) << spelling;
    }
    EXPECT_EQ(nearestSpellings(one.query, 1).size(), std::min<std::size_t>(spellings.size(), 1));
  }
}

// ---- The search key ----

TEST(SearchKey, FoldsCaseAccentsAndPunctuation) {
  const struct {
    const char* text;
    const char* key;
  } cases[] = {
      {"Zürich", "zurich"},
      {"  São   Paulo ", "sao paulo"},
      {"Saint-Étienne", "saint etienne"},
      {"ŁÓDŹ", "lodz"},
      {"Straße", "strasse"},
      {"Ærøskøbing", "aeroskobing"},
      {"N'Djamena", "ndjamena"},
      {"Ma’anshan", "maanshan"},
      {"İstanbul", "istanbul"},
      {"Gəncə", "gence"},
      {"Ðakovo", "dakovo"},
      {"Washington, D.C.", "washington d c"},
      {"\xef\xac\x81nale", "finale"},  // the ligature fi
      {"Зуунмод", "зуунмод"},          // another script: case-folded, kept
      {"\xff"
       "Paris\xc3",
       "paris"},  // bytes that are not UTF-8: separators
      {",.-", ""},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(searchKey(one.text), one.key) << one.text;
    EXPECT_EQ(searchKey(searchKey(one.text)), searchKey(one.text)) << one.text;
  }
}

TEST(SearchKey, MatchesWholeNamesAndNamesThatBeginWithWords) {
  const struct {
    const char* text;
    const char* key;
    KeyMatch match;
  } cases[] = {
      {"New York City", "new york", KeyMatch::Prefix},
      {"New York", "new york", KeyMatch::Whole},
      {"New Yorker", "new york", KeyMatch::None},
      {"  new-york ", "new york", KeyMatch::Whole},
      {"St. John's", "st johns", KeyMatch::Whole},
      {"Newark", "new york", KeyMatch::None},
      {"Zürich (Kreis 11)", "zurich", KeyMatch::Prefix},
      {"Zürich", "zurich", KeyMatch::Whole},
      {"New", "new york", KeyMatch::None},
  };
  for (const auto& one : cases) {
    EXPECT_EQ(matchSearchKey(one.text, one.key), one.match) << one.text;
  }
}

// ---- The data file ----

std::vector<unsigned char> committedFile() {
  const std::string bytes =
      testing::readBytes(std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data/cities.bin");
  return {bytes.begin(), bytes.end()};
}

bool isUtf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();  // throws on bytes that are not UTF-8
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

TEST(GazetteerFile, DecodesToTheCitiesOfTheProgram) {
  // The program holds the committed file, byte for byte.
  const std::vector<unsigned char> bytes = committedFile();
  const std::span<const unsigned char> builtIn = builtInGazetteerBytes();
  ASSERT_EQ(builtIn.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), builtIn.begin()));
  const Gazetteer file = decodeGazetteer(bytes);
  EXPECT_EQ(file.cities.size(), builtInGazetteer().cities.size());

  // The cities of at least 15,000 people, and the capitals below that.
  EXPECT_GT(file.cities.size(), 24000u);
  EXPECT_LT(file.cities.size(), 26000u);
  const auto small = std::count_if(file.cities.begin(), file.cities.end(),
                                   [](const Gazetteer::Entry& e) { return e.population < 15000; });
  EXPECT_GT(small, 20);
  EXPECT_LT(small, 80);
  EXPECT_GT(file.zones.size(), 300u);
  EXPECT_GT(file.divisions.size(), 2000u);

  std::set<std::string> countries;
  std::size_t otherScripts = 0;
  for (std::size_t i = 0; i < file.cities.size(); ++i) {
    const City city = cityOf(file, file.cities[i]);
    SCOPED_TRACE(city.name);
    if (i > 0) {
      EXPECT_GE(file.cities[i - 1].population, city.population);
    }
    EXPECT_TRUE(isUtf8(city.name));
    EXPECT_TRUE(isUtf8(city.division));
    EXPECT_TRUE(std::all_of(city.asciiName.begin(), city.asciiName.end(),
                            [](char c) { return c >= 0x20 && c < 0x7f; }));
    EXPECT_LE(std::fabs(city.latitudeDegrees), 90.0);
    EXPECT_LE(std::fabs(city.longitudeDegrees), 180.0);
    // Found by its ASCII name as by its own, but for a name in another script.
    if (searchKey(city.name) != searchKey(city.asciiName)) ++otherScripts;
    countries.insert(city.countryCode);
  }
  EXPECT_LE(otherScripts, 2u);
  EXPECT_GT(countries.size(), 230u);  // every country has a capital
}

TEST(GazetteerFile, EveryZoneIsInTheSystemsZoneDatabase) {
  const Gazetteer& gazetteer = builtInGazetteer();
  const auto now = std::chrono::system_clock::now();
  for (const std::string_view zone : gazetteer.zones) {
    try {
      const date::time_zone* found = date::locate_zone(std::string(zone));
      const auto offset = found->get_info(now).offset;
      EXPECT_LE(std::chrono::abs(offset), std::chrono::hours(14)) << zone;
    } catch (const std::exception& error) {
      ADD_FAILURE() << zone << ": " << error.what();
    }
  }
}

// A file written here by the layout that tools/gazetteer/convert.mjs
// documents, read back.
TEST(GazetteerFile, DecodesTheDocumentedLayout) {
  std::vector<unsigned char> bytes;
  const auto number = [&](std::uint64_t value) {  // unsigned LEB128
    do {
      bytes.push_back(static_cast<unsigned char>((value & 0x7f) | (value > 0x7f ? 0x80 : 0)));
      value >>= 7;
    } while (value > 0);
  };
  const auto zigzag = [&](std::int64_t value) {
    number(value >= 0 ? 2 * static_cast<std::uint64_t>(value)
                      : 2 * static_cast<std::uint64_t>(-value) - 1);
  };
  const auto text = [&](std::string_view value) {
    number(value.size());
    bytes.insert(bytes.end(), value.begin(), value.end());
  };
  bytes = {'U', 'M', 'C', 'I', 'T', 'Y', '0', '1'};
  number(2);  // zones
  text("Europe/Paris");
  text("Pacific/Auckland");
  number(1);  // divisions
  text("11");
  text("Île-de-France");
  number(2);  // cities
  text("Évry-Courcouronnes");
  text("Evry-Courcouronnes");
  bytes.insert(bytes.end(), {'F', 'R'});
  number(1);
  zigzag(486294);
  zigzag(24290);
  number(67000);
  number(0);
  text("Ōtara");
  number(0);  // its ASCII name: the name itself (not true here: a test of the rule)
  bytes.insert(bytes.end(), {'N', 'Z'});
  number(0);
  zigzag(-369500);
  zigzag(1748833);
  number(16000);
  number(1);

  const Gazetteer gazetteer = decodeGazetteer(bytes);
  ASSERT_EQ(gazetteer.cities.size(), 2u);
  const City evry = cityOf(gazetteer, gazetteer.cities[0]);
  EXPECT_EQ(evry.name, "Évry-Courcouronnes");
  EXPECT_EQ(evry.asciiName, "Evry-Courcouronnes");
  EXPECT_EQ(evry.countryCode, "FR");
  EXPECT_EQ(evry.division, "Île-de-France");
  EXPECT_DOUBLE_EQ(evry.latitudeDegrees, 48.6294);
  EXPECT_DOUBLE_EQ(evry.longitudeDegrees, 2.429);
  EXPECT_EQ(evry.population, 67000);
  EXPECT_EQ(evry.zone, "Europe/Paris");
  const City otara = cityOf(gazetteer, gazetteer.cities[1]);
  EXPECT_EQ(otara.asciiName, "Ōtara");
  EXPECT_EQ(otara.division, "");
  EXPECT_DOUBLE_EQ(otara.latitudeDegrees, -36.95);
  EXPECT_DOUBLE_EQ(otara.longitudeDegrees, 174.8833);
  EXPECT_EQ(otara.zone, "Pacific/Auckland");

  EXPECT_EQ(findCities(gazetteer, "evry courcouronnes, ile-de-france").size(), 1u);
  EXPECT_EQ(findCities(gazetteer, "Evry").size(), 1u);  // the first words of its name
  EXPECT_EQ(findCities(gazetteer, "otara, nz").size(), 1u);
  EXPECT_TRUE(findCities(gazetteer, "Paris").empty());
}

TEST(GazetteerFile, ABrokenFileIsRefused) {
  const std::vector<unsigned char> bytes = committedFile();
  const std::span<const unsigned char> whole(bytes);
  // Cut anywhere, it runs past its end.
  for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 61) {
    EXPECT_THROW(decodeGazetteer(whole.first(cut)), GazetteerError) << cut;
  }
  std::vector<unsigned char> longer = bytes;
  longer.push_back(0);
  EXPECT_THROW(decodeGazetteer(longer), GazetteerError);
  std::vector<unsigned char> renamed = bytes;
  renamed[7] = '2';
  EXPECT_THROW(decodeGazetteer(renamed), GazetteerError);
}

}  // namespace
}  // namespace umbrarium::places
