// The gazetteer: what a query finds (accents, ambiguous names, narrowing by
// country and division, names that begin a place's name, other names), what
// a name takes and what else it may mean, the spellings offered for an
// unknown name, the search key, and the data file itself: its counts, its
// order, its names, its index, every zone loadable from the system's zone
// database by Howard Hinnant's date/tz and every place in a zone of its own
// country by tzdata's zone.tab.
#include "places/gazetteer.h"

#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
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
    {"Zuerich", "Zürich, Zurich, CH", "Europe/Zurich", 47.37, 8.55},  // GeoNames' ASCII name
    {"Lodz", "Łódź, Łódź Voivodeship, PL", "Europe/Warsaw", 51.77, 19.47},
    {"malmo", "Malmö, Skåne, SE", "Europe/Stockholm", 55.61, 13.00},
    {"Saint Etienne", "Saint-Étienne, Auvergne-Rhône-Alpes, FR", "Europe/Paris", 45.43, 4.39},
    {"Ndjamena", "N'Djamena, N’Djaména, TD", "Africa/Ndjamena", 12.11, 15.04},
    // Ambiguous: the most populous first.
    {"Portland", "Portland, Oregon, US", "America/Los_Angeles", 45.52, -122.68, 3},
    {"Springfield", "Springfield, Missouri, US", "America/Chicago", 37.22, -93.30, 7},
    {"London", "London, England, GB", "Europe/London", 51.51, -0.13, 2},
    // A name that a larger city's name begins with, as whole words.
    {"Washington", "Washington, District of Columbia, US", "America/New_York", 38.90, -77.04, 3},
    {"Mexico", "Mexico City, Mexico City, MX", "America/Mexico_City", 19.43, -99.13, 2},
    {"Halle", "Halle (Saale), Saxony-Anhalt, DE", "Europe/Berlin", 51.48, 11.98, 3},
    // Narrowed by a division's name or code, or a country's code or name.
    {"Portland, Maine", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"portland, me", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"Portland, OR", "Portland, Oregon, US", "America/Los_Angeles", 45.52, -122.68},
    {"Portland, Maine, US", "Portland, Maine, US", "America/New_York", 43.66, -70.26},
    {"London, CA", "London, Ontario, CA", "America/Toronto", 42.98, -81.23},
    {"London, Ontario", "London, Ontario, CA", "America/Toronto", 42.98, -81.23},
    {"London, ON", "London, Ontario, CA", "America/Toronto", 42.98, -81.23},
    {"London, UK", "London, England, GB", "Europe/London", 51.51, -0.13},
    {"London, United Kingdom", "London, England, GB", "Europe/London", 51.51, -0.13},
    {"Paris, France", "Paris, Île-de-France, FR", "Europe/Paris", 48.85, 2.35},
    {"Cordoba, Spain", "Córdoba, Andalusia, ES", "Europe/Madrid", 37.89, -4.78},
    {"Córdoba, ES", "Córdoba, Andalusia, ES", "Europe/Madrid", 37.89, -4.78},
    {"Villa Presidente Frei, Chile", "Villa Presidente Frei, Santiago Metropolitan, CL",
     "America/Santiago", -33.46, -70.58},
    // A name with a comma of its own; names that begin a city's name.
    {"Washington, D.C.", "Washington, District of Columbia, US", "America/New_York", 38.90, -77.04},
    {"New York", "New York City, New York, US", "America/New_York", 40.71, -74.01},
    {"Mexico, MX", "Mexico City, Mexico City, MX", "America/Mexico_City", 19.43, -99.13},
    // Other names of large cities, in English; a city's own name first.
    {"Kiev", "Kyiv, Kyiv City, UA", "Europe/Kyiv", 50.45, 30.52},
    {"Cologne", "Köln, North Rhine-Westphalia, DE", "Europe/Berlin", 50.93, 6.95, 2},
    {"Ulan Bator", "Ulan Bator, Ulaanbaatar, MN", "Asia/Ulaanbaatar", 47.91, 106.88},
    {"Peking", "Beijing, Beijing, CN", "Asia/Shanghai", 39.91, 116.40},
    {"Bombay", "Mumbai, Maharashtra, IN", "Asia/Kolkata", 19.07, 72.88},
    {"Dili", "Dili, Dili Municipality, TL", "Asia/Dili", -8.56, 125.57},
    // Each in its own country's zone.
    {"Dandong", "Dandong, Liaoning, CN", "Asia/Shanghai", 40.13, 124.39},
    {"Jayapura", "Jayapura, Papua, ID", "Asia/Jayapura", -2.53, 140.72},
    {"Chaman", "Chaman, Balochistan, PK", "Asia/Karachi", 30.92, 66.45},
    {"Geneina", "Geneina, Western Darfur, SD", "Africa/Khartoum", 13.45, 22.45},
    {"Hanoi", "Hanoi, Hanoi, VN", "Asia/Ho_Chi_Minh", 21.02, 105.84},
    {"Kuril'sk", "Kuril’sk, Sakhalin Oblast, RU", "Asia/Sakhalin", 45.23, 147.88},
    // Capitals of fewer than 15,000 people, and towns.
    {"Vaduz", "Vaduz, Vaduz, LI", "Europe/Vaduz", 47.14, 9.52},
    {"Funafuti", "Funafuti, Funafuti, TV", "Pacific/Funafuti", -8.52, 179.19},
    {"Zermatt", "Zermatt, Valais, CH", "Europe/Zurich", 46.02, 7.75},
    {"Grindelwald", "Grindelwald, Bern, CH", "Europe/Zurich", 46.62, 8.04},
    {"Taos", "Taos, New Mexico, US", "America/Denver", 36.41, -105.57, 2},
    {"Tokyo", "Tokyo, Tokyo, JP", "Asia/Tokyo", 35.69, 139.69},
    {"Nairobi", "Nairobi, Nairobi County, KE", "Africa/Nairobi", -1.28, 36.82},
    // Unknown.
    {"Xyzzyq", nullptr, nullptr},
    {"Pariss", nullptr, nullptr},
    {"Paris, Germany", nullptr, nullptr},
};

// The places a query finds come in two runs, each the most populous first:
// the cities called so, then the rest.
bool inTwoRunsByPopulation(const std::vector<City>& cities) {
  std::size_t drops = 0;
  for (std::size_t i = 1; i < cities.size(); ++i) {
    drops += cities[i - 1].population < cities[i].population;
  }
  return drops <= 1;
}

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
    EXPECT_TRUE(inTwoRunsByPopulation(cities));
    const std::optional<PlaceChoice> choice = choosePlace(one.query, 3);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(placeTitle(choice->taken), one.first);
  }
}

struct ChoiceCase {
  const char* query;
  const char* taken;
  bool byOtherName;
  // The others named, as "title <- query".
  std::vector<std::string> others;
  std::size_t moreOthers = 0;
};

std::vector<std::string> othersOf(const PlaceChoice& choice) {
  std::vector<std::string> others;
  for (const PlaceChoice::Other& other : choice.others) {
    others.push_back(placeTitle(other.city) + " <- " + other.query);
  }
  return others;
}

TEST(ChoosePlace, NamesTheOthersThatANameMayMean) {
  const ChoiceCase cases[] = {
      // Others of more than a tenth of the people of the one taken.
      {"Washington",
       "Washington, District of Columbia, US",
       false,
       {"Washington Heights, New York, US <- Washington Heights, US"}},
      {"Portland", "Portland, Oregon, US", false, {"Portland, Maine, US <- Portland, Maine"}},
      {"Halle",
       "Halle (Saale), Saxony-Anhalt, DE",
       false,
       {"Halle Neustadt, Saxony-Anhalt, DE <- Halle Neustadt, DE",
        "Halle, Flanders, BE <- Halle, BE"}},
      // A larger city by another name, after the city called so.
      {"Dili", "Dili, Dili Municipality, TL", false, {"Delhi, Delhi, IN <- Delhi, IN"}},
      // Taken by another name: the place called so itself, however small.
      {"Cologne",
       "Köln, North Rhine-Westphalia, DE",
       true,
       {"Cologne, Lombardy, IT <- Cologne, IT"}},
      {"Kiev", "Kyiv, Kyiv City, UA", true, {}},
      // One place, or none of the others large enough.
      {"Tokyo", "Tokyo, Tokyo, JP", false, {}},
      {"Paris", "Paris, Île-de-France, FR", false, {}},
      {"Portland, Maine", "Portland, Maine, US", false, {}},
      // At most three named, the most populous first.
      {"Springfield",
       "Springfield, Missouri, US",
       false,
       {"Springfield, Massachusetts, US <- Springfield, Massachusetts",
        "Springfield, Illinois, US <- Springfield, Illinois",
        "Springfield, Oregon, US <- Springfield, Oregon"},
       5},
  };
  for (const ChoiceCase& one : cases) {
    SCOPED_TRACE(one.query);
    const std::optional<PlaceChoice> choice = choosePlace(one.query, 3);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(placeTitle(choice->taken), one.taken);
    EXPECT_EQ(choice->byOtherName, one.byOtherName);
    EXPECT_EQ(othersOf(*choice), one.others);
    EXPECT_EQ(choice->moreOthers, one.moreOthers);
    // Each query offered takes its place.
    for (const PlaceChoice::Other& other : choice->others) {
      ASSERT_FALSE(other.query.empty()) << other.city.name;
      EXPECT_EQ(placeTitle(findCities(other.query).front()), placeTitle(other.city));
    }
  }
  EXPECT_FALSE(choosePlace("Xyzzyq", 3).has_value());
  EXPECT_EQ(choosePlace("Springfield", 1)->moreOthers, 7u);
}

struct SpellingCase {
  const char* query;
  std::vector<std::string> leading;  // the first spellings offered
};

TEST(NearestSpellings, OfferQueriesThatFindPlaces) {
  const SpellingCase cases[] = {
      {"Pariss", {"Paris"}},
      {"Zurrich", {"Zürich"}},
      {"Nairobbi", {"Nairobi"}},
      {"Portland, Mane", {"Portland, Oregon", "Portland, Maine", "Portland, Texas"}},
      {"Paris, Germany", {"Paris, Île-de-France", "Paris, Texas", "Paris, Ontario"}},
      {"Pariss, Texas", {"Paris, Texas"}},
      {"Gibraltar, ES", {"Gibraltar, GI", "Gibraltar, Michigan"}},  // no division: the code
      {"Xyzzyq", {}},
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
      {"Ak”yar", "akyar"},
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

TEST(PrintableText, ShowsWhatATerminalShowsAndCutsLongTexts) {
  const struct {
    std::string text;
    std::size_t most;
    const char* shown;
  } cases[] = {
      {"São Paulo", 80, "São Paulo"},
      {"Tab\there", 80, "Tab?here"},
      {"abc\u202edef", 80, "abc?def"},             // right-to-left override
      {"\u2066x\u2069\u200f\u061c", 80, "?x???"},  // isolates, marks
      {"a\u2028b\u00adc", 80, "a?b?c"},            // line separator, soft hyphen
      {"\x1b[31mred", 80, "?[31mred"},
      {"\u009b2J", 80, "?2J"},     // C1 control sequence introducer
      {"\xff\xfeok", 80, "??ok"},  // not UTF-8
      {"東京都", 2, "東京…"},
      {std::string(100000, 'x'), 80, nullptr},
  };
  for (const auto& one : cases) {
    const std::string shown = printableText(one.text, one.most);
    if (one.shown != nullptr) {
      EXPECT_EQ(shown, one.shown) << one.text;
    } else {
      EXPECT_EQ(shown, std::string(80, 'x') + "…");
    }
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

TEST(GazetteerFile, DecodesToThePlacesOfTheProgram) {
  // The program holds the committed file, byte for byte.
  const std::vector<unsigned char> bytes = committedFile();
  const std::span<const unsigned char> builtIn = builtInGazetteerBytes();
  ASSERT_EQ(builtIn.size(), bytes.size());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), builtIn.begin()));
  const Gazetteer file = decodeGazetteer(bytes);  // every record and index entry checked
  const std::vector<Gazetteer::Entry> places = everyPlace(file);
  EXPECT_EQ(places.size(), builtInGazetteer().placeCount);

  // GeoNames' places of at least 1,000 people (118,525 in cities500.txt),
  // and the capitals below that.
  EXPECT_GT(places.size(), 115000u);
  EXPECT_LT(places.size(), 125000u);
  const auto small = std::count_if(places.begin(), places.end(),
                                   [](const Gazetteer::Entry& e) { return e.population < 1000; });
  EXPECT_GT(small, 5);
  EXPECT_LT(small, 30);
  EXPECT_GT(file.zones.size(), 300u);
  EXPECT_GT(file.divisions.size(), 3000u);

  std::set<std::string> countries;
  std::size_t capitals = 0, otherNames = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const Gazetteer::Entry& entry = places[i];
    const City city = cityOf(file, entry);
    SCOPED_TRACE(city.name);
    if (i > 0) {
      EXPECT_GE(places[i - 1].population, city.population);
    }
    EXPECT_TRUE(entry.population >= 1000 || entry.capital);
    EXPECT_TRUE(isUtf8(city.name));
    EXPECT_TRUE(isUtf8(city.division));
    EXPECT_TRUE(std::all_of(city.asciiName.begin(), city.asciiName.end(),
                            [](char c) { return c >= 0x20 && c < 0x7f; }));
    EXPECT_LE(std::fabs(city.latitudeDegrees), 90.0);
    EXPECT_LE(std::fabs(city.longitudeDegrees), 180.0);
    // Found by its ASCII name as by its own, but for a name in another script.
    const std::string key = searchKey(city.name);
    if (key != searchKey(city.asciiName)) {
      EXPECT_FALSE(std::all_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) << city.asciiName;
    }
    countries.insert(city.countryCode);
    capitals += entry.capital;
    otherNames += entry.otherNames.size();
  }
  EXPECT_GT(countries.size(), 230u);  // every country has a capital
  EXPECT_GT(capitals, 230u);
  EXPECT_GT(otherNames, 30000u);
  EXPECT_GT(file.countries.size(), 230u);
}

// tzdata's table of zones by country (zone.tab): each zone, the country
// whose zone it is.
std::map<std::string, std::string> zoneCountries() {
  std::ifstream table("/usr/share/zoneinfo/zone.tab");
  std::map<std::string, std::string> countries;
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t first = line.find('\t'), second = line.find('\t', first + 1);
    const std::size_t third = line.find('\t', second + 1);
    countries[line.substr(second + 1, third - second - 1)] = line.substr(0, first);
  }
  return countries;
}

// tzdata's table of countries (iso3166.tab): their codes.
std::set<std::string> tzdataCountries() {
  std::ifstream table("/usr/share/zoneinfo/iso3166.tab");
  std::set<std::string> codes;
  std::string line;
  while (std::getline(table, line)) {
    if (!line.empty() && line[0] != '#') codes.insert(line.substr(0, 2));
  }
  return codes;
}

TEST(GazetteerFile, EveryPlaceIsInAZoneOfItsOwnCountry) {
  const std::map<std::string, std::string> zoneCountry = zoneCountries();
  const std::set<std::string> listed = tzdataCountries();
  ASSERT_GT(zoneCountry.size(), 300u);
  ASSERT_GT(listed.size(), 240u);
  std::size_t foreign = 0;
  std::map<std::string, std::size_t> unlisted;  // countries tzdata does not list
  for (const Gazetteer::Entry& entry : everyPlace(builtInGazetteer())) {
    const City city = cityOf(builtInGazetteer(), entry);
    if (listed.count(city.countryCode) == 0) {
      ++unlisted[city.countryCode + " " + city.zone];
      continue;
    }
    const auto zone = zoneCountry.find(city.zone);
    if (zone == zoneCountry.end() || zone->second != city.countryCode) {
      if (++foreign <= 10) {
        ADD_FAILURE() << placeTitle(city) << " is in " << city.zone << ", a zone of "
                      << (zone == zoneCountry.end() ? "no country" : zone->second);
      }
    }
  }
  EXPECT_EQ(foreign, 0u);
  // Kosovo has GeoNames' user-assigned code XK, which tzdata leaves out;
  // its places keep GeoNames' zone, that of Serbia's clocks.
  ASSERT_EQ(unlisted.size(), 1u);
  EXPECT_EQ(unlisted.begin()->first, "XK Europe/Belgrade");
}

TEST(GazetteerFile, EveryZoneIsInTheSystemsZoneDatabase) {
  const Gazetteer& gazetteer = builtInGazetteer();
  ASSERT_GT(gazetteer.zones.size(), 300u);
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

// A file written by the layout that tools/gazetteer/convert.mjs documents.
class LayoutWriter {
 public:
  std::vector<unsigned char> bytes;

  void number(std::uint64_t value) {  // unsigned LEB128
    do {
      bytes.push_back(static_cast<unsigned char>((value & 0x7f) | (value > 0x7f ? 0x80 : 0)));
      value >>= 7;
    } while (value > 0);
  }
  void zigzag(std::int64_t value) {
    number(value >= 0 ? 2 * static_cast<std::uint64_t>(value)
                      : 2 * static_cast<std::uint64_t>(-value) - 1);
  }
  void text(std::string_view value) {
    number(value.size());
    bytes.insert(bytes.end(), value.begin(), value.end());
  }
  void raw(std::string_view value) { bytes.insert(bytes.end(), value.begin(), value.end()); }
  void littleEndian(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
};

// Two places: Évry-Courcouronnes (offset 0 in the records, another name
// "Evry"), Ōtara (its ASCII name written as the name itself: not true here,
// a test of the rule); the index in the order of the names' keys.
std::vector<unsigned char> documentedFile(const std::vector<std::uint32_t>& index) {
  LayoutWriter records;
  records.text("Évry-Courcouronnes");
  records.text("Evry-Courcouronnes");
  records.raw("FR");
  records.number(1);
  records.zigzag(486294);
  records.zigzag(24290);
  records.number(67000);
  records.number(0);
  records.number(0);  // not a capital
  records.number(1);
  records.text("Evry");
  const std::uint32_t otara = static_cast<std::uint32_t>(records.bytes.size());
  records.text("Ōtara");
  records.number(0);
  records.raw("NZ");
  records.number(0);
  records.zigzag(-369500);
  records.zigzag(1748833);
  records.number(16000);
  records.number(1);
  records.number(1);  // a capital
  records.number(0);

  LayoutWriter file;
  file.raw("UMCITY02");
  file.number(2);  // zones
  file.text("Europe/Paris");
  file.text("Pacific/Auckland");
  file.number(1);  // countries
  file.raw("FR");
  file.number(2);
  file.text("France");
  file.text("FRA");
  file.number(1);  // divisions
  file.text("11");
  file.text("IDF");
  file.text("Île-de-France");
  file.number(2);  // places
  file.number(records.bytes.size());
  file.bytes.insert(file.bytes.end(), records.bytes.begin(), records.bytes.end());
  file.number(index.size());
  for (const std::uint32_t entry : index) file.littleEndian(entry == 2 ? otara * 256 : entry);
  return file.bytes;
}

// "evry", "evry courcouronnes", "otara": the index entries, Ōtara's as 2.
const std::vector<std::uint32_t> kDocumentedIndex = {0 * 256 + 1, 0 * 256 + 0, 2};

TEST(GazetteerFile, DecodesTheDocumentedLayout) {
  const std::vector<unsigned char> bytes = documentedFile(kDocumentedIndex);
  const Gazetteer gazetteer = decodeGazetteer(bytes);
  ASSERT_EQ(gazetteer.placeCount, 2u);
  ASSERT_EQ(gazetteer.countries.size(), 1u);
  EXPECT_EQ(gazetteer.countryNames.size(), 2u);
  const std::vector<Gazetteer::Entry> places = everyPlace(gazetteer);
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].otherNames, std::vector<std::string_view>{"Evry"});
  EXPECT_FALSE(places[0].capital);
  EXPECT_TRUE(places[1].capital);
  const City evry = cityOf(gazetteer, places[0]);
  EXPECT_EQ(evry.name, "Évry-Courcouronnes");
  EXPECT_EQ(evry.asciiName, "Evry-Courcouronnes");
  EXPECT_EQ(evry.countryCode, "FR");
  EXPECT_EQ(evry.division, "Île-de-France");
  EXPECT_DOUBLE_EQ(evry.latitudeDegrees, 48.6294);
  EXPECT_DOUBLE_EQ(evry.longitudeDegrees, 2.429);
  EXPECT_EQ(evry.population, 67000);
  EXPECT_EQ(evry.zone, "Europe/Paris");
  const City otara = cityOf(gazetteer, places[1]);
  EXPECT_EQ(otara.asciiName, "Ōtara");
  EXPECT_EQ(otara.division, "");
  EXPECT_DOUBLE_EQ(otara.latitudeDegrees, -36.95);
  EXPECT_DOUBLE_EQ(otara.longitudeDegrees, 174.8833);
  EXPECT_EQ(otara.zone, "Pacific/Auckland");

  EXPECT_EQ(findCities(gazetteer, "evry courcouronnes, ile-de-france").size(), 1u);
  EXPECT_EQ(findCities(gazetteer, "Evry, France").size(), 1u);  // its other name, a country
  EXPECT_EQ(findCities(gazetteer, "Evry courcouronnes, IDF").size(), 1u);  // the other code
  EXPECT_EQ(findCities(gazetteer, "otara, nz").size(), 1u);
  EXPECT_EQ(findCities(gazetteer, "Ōtara").size(), 1u);  // its own name in the record
  EXPECT_TRUE(findCities(gazetteer, "Paris").empty());
}

TEST(GazetteerFile, AnIndexThatDoesNotNameEveryNameInOrderIsRefused) {
  const std::vector<std::vector<std::uint32_t>> wrong = {
      {0 * 256 + 0, 0 * 256 + 1, 2},     // out of order
      {0 * 256 + 1, 0 * 256 + 0},        // a name left out
      {0 * 256 + 1, 0 * 256 + 0, 2, 2},  // a name twice
      {0 * 256 + 1, 1 * 256 + 0, 2},     // not the start of a record
      {0 * 256 + 2, 0 * 256 + 0, 2},     // a name that the place does not have
  };
  for (const std::vector<std::uint32_t>& index : wrong) {
    EXPECT_THROW(decodeGazetteer(documentedFile(index)), GazetteerError);
  }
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
  renamed[7] = '1';  // the layout before other names and the index
  EXPECT_THROW(decodeGazetteer(renamed), GazetteerError);
}

}  // namespace
}  // namespace umbrarium::places
