#include "cli/places_command.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "cli/writers.h"
#include "places/gazetteer.h"
#include "places/search_key.h"

namespace umbrarium::cli {

namespace {

// How many spellings an unknown name offers.
constexpr std::size_t kSpellingCount = 3;

// How many other places a note names, beside the one taken.
constexpr std::size_t kMostOthersNoted = 3;

// Coordinates to 1e-4 degree (11 m) in CSV and JSON, as the gazetteer holds
// them; to 0.01 degree (1 km) in the text table.
constexpr int kCoordinateDecimals = 4;
constexpr int kTextCoordinateDecimals = 2;

// The columns of the text table.
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kGap = 2;
constexpr std::size_t kLatitudeWidth = 8;     // "Latitude", " 48.85°N"
constexpr std::size_t kLongitudeWidth = 9;    // "Longitude", " 180.00°W"
constexpr std::size_t kPopulationWidth = 10;  // "Population", "22,315,474"

enum class PlacesFormat { Text, Csv, Json };

// A place of the list: a city of the gazetteer, or a historical site (its
// region as the division, without zone or population).
struct ListedPlace {
  places::City city;
  const places::HistoricalSite* site = nullptr;
};

// The clock and the population columns of a site in the text table.
constexpr std::string_view kSiteClock = "LMT";
constexpr std::string_view kSiteMark = "site";

// What the source column says of a city.
constexpr std::string_view kCitySource = "GeoNames";

places::City cityOfSite(const places::HistoricalSite& site) {
  places::City city;
  city.name = site.name;
  city.asciiName = site.asciiName;
  city.countryCode = site.countryCode;
  city.division = site.region;
  city.latitudeDegrees = site.latitudeDegrees;
  city.longitudeDegrees = site.longitudeDegrees;
  return city;
}

std::vector<ListedPlace> listed(const std::vector<places::City>& cities,
                                const std::vector<const places::HistoricalSite*>& sites) {
  std::vector<ListedPlace> list;
  for (const places::City& city : cities) list.push_back({city, nullptr});
  for (const places::HistoricalSite* site : sites) list.push_back({cityOfSite(*site), site});
  return list;
}

PlacesFormat formatOf(const std::string& text) {
  if (text == "text") return PlacesFormat::Text;
  if (text == "csv") return PlacesFormat::Csv;
  if (text == "json") return PlacesFormat::Json;
  throw ArgumentError("invalid --format " + quotedArgument(text) + ": expected text, csv or json");
}

std::optional<std::size_t> countOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || count > 1000000) {
      throw ArgumentError("invalid -n " + quotedArgument(text) +
                          ": expected a whole number from 1");
    }
    count = 10 * count + static_cast<std::size_t>(c - '0');
  }
  if (count == 0) {
    throw ArgumentError("invalid -n " + quotedArgument(text) + ": expected a whole number from 1");
  }
  return count;
}

std::string queryOf(const std::vector<std::string>& words) {
  std::string query;
  for (const std::string& word : words) {
    if (!query.empty()) query += ' ';
    query += word;
  }
  return query;
}

// "'Paris' or 'Parys'", "'A', 'B' or 'C'".
std::string alternatives(const std::vector<std::string>& spellings) {
  std::string text;
  for (std::size_t i = 0; i < spellings.size(); ++i) {
    if (i > 0) text += i + 1 == spellings.size() ? " or " : ", ";
    text += "'" + spellings[i] + "'";
  }
  return text;
}

// ---- Text ----

// 2138551 -> "2,138,551".
std::string groupedDigits(std::int64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') text += ',';
    text += digits[i];
  }
  return text;
}

std::string degreesText(double degrees, const char* positive, const char* negative) {
  return decimalText(std::fabs(degrees), kTextCoordinateDecimals) + "°" +
         (degrees < 0 ? negative : positive);
}

std::string padded(std::string text, std::size_t width) {
  const std::size_t columns = places::displayWidth(text);
  if (columns < width) text.append(width - columns, ' ');
  return text;
}

std::string rightAligned(const std::string& text, std::size_t width) {
  const std::size_t columns = places::displayWidth(text);
  return columns < width ? std::string(width - columns, ' ') + text : text;
}

// Whether the places come the most populous first, as they do unless a
// city called so comes before a larger place found by another name or a
// larger town.
bool mostPopulousFirst(const std::vector<places::City>& cities) {
  for (std::size_t i = 1; i < cities.size(); ++i) {
    if (cities[i - 1].population < cities[i].population) return false;
  }
  return true;
}

// What a list of places says of its order.
struct ListOrder {
  std::size_t found = 0;          // places found, shown or not
  bool mostPopulousFirst = true;  // of all the cities found
  std::size_t sites = 0;          // historical sites found, after the cities
};

// ", the historical site last", ", 2 historical sites" (when there is no
// city).
std::string sitesPhrase(std::size_t sites, std::size_t cities) {
  if (sites == 0) return {};
  if (cities == 0) {
    return sites == 1 ? ", a historical site" : ", " + std::to_string(sites) + " historical sites";
  }
  return sites == 1 ? ", the historical site last"
                    : ", the " + std::to_string(sites) + " historical sites last";
}

// A table that fits 80 columns: the place, then its coordinates, zone and
// population; a place too long for its column has a line of its own. A
// historical site has its clock, LMT, as its zone, and "site" for its
// population.
std::string formatText(const std::string& query, const std::vector<ListedPlace>& places,
                       const ListOrder& order) {
  const std::size_t found = order.found;
  const auto zoneOf = [](const ListedPlace& place) {
    return place.site != nullptr ? std::string(kSiteClock) : place.city.zone;
  };
  std::size_t zoneWidth = 4;
  std::size_t placeWidth = 5;
  for (const ListedPlace& place : places) {
    zoneWidth = std::max(zoneWidth, places::displayWidth(zoneOf(place)));
    placeWidth = std::max(placeWidth, places::displayWidth(places::placeTitle(place.city)));
  }
  const std::size_t rest =
      kGap + kLatitudeWidth + kGap + kLongitudeWidth + kGap + zoneWidth + kGap + kPopulationWidth;
  placeWidth = std::min(placeWidth, kLineWidth > rest + 12 ? kLineWidth - rest : 12);

  const std::size_t cities = found - order.sites;
  std::string text = "Places named " + quotedArgument(query) + ": " + std::to_string(found);
  if (cities > 1) {
    text += order.mostPopulousFirst ? ", the most populous first" : ", the cities called so first";
  }
  text += sitesPhrase(order.sites, cities);
  if (places.size() < found) text += " (" + std::to_string(places.size()) + " shown)";
  text += "\n";
  const auto line = [&](const std::string& place, const std::string& latitude,
                        const std::string& longitude, const std::string& zone,
                        const std::string& population) {
    std::string row = padded(place, placeWidth) + std::string(kGap, ' ') +
                      rightAligned(latitude, kLatitudeWidth) + std::string(kGap, ' ') +
                      rightAligned(longitude, kLongitudeWidth) + std::string(kGap, ' ') +
                      padded(zone, zoneWidth) + std::string(kGap, ' ') +
                      rightAligned(population, kPopulationWidth);
    return row + "\n";
  };
  text += line("Place", "Latitude", "Longitude", "Zone", "Population");
  for (const ListedPlace& place : places) {
    const places::City& city = place.city;
    std::string title = places::placeTitle(city);
    if (places::displayWidth(title) > placeWidth) {
      text += title + "\n";
      title.clear();
    }
    text += line(title, degreesText(city.latitudeDegrees, "N", "S"),
                 degreesText(city.longitudeDegrees, "E", "W"), zoneOf(place),
                 place.site != nullptr ? std::string(kSiteMark) : groupedDigits(city.population));
  }
  return text;
}

// ---- CSV and JSON ----

std::string formatCsv(const std::vector<ListedPlace>& places) {
  std::string text = csvRecord({"name", "ascii_name", "division", "country", "lat", "lon", "zone",
                                "population", "kind", "source"});
  for (const ListedPlace& place : places) {
    const places::City& city = place.city;
    const bool site = place.site != nullptr;
    text += csvRecord({city.name, city.asciiName, city.division, city.countryCode,
                       decimalText(city.latitudeDegrees, kCoordinateDecimals),
                       decimalText(city.longitudeDegrees, kCoordinateDecimals), city.zone,
                       site ? std::string() : std::to_string(city.population),
                       site ? "site" : "city",
                       site ? places::siteSource(*place.site) : std::string(kCitySource)});
  }
  return text;
}

// An array with one place a line, as the other subcommands write theirs. A
// historical site has no zone and no population (null).
std::string formatJson(const std::vector<ListedPlace>& places) {
  if (places.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < places.size(); ++i) {
    const places::City& city = places[i].city;
    const places::HistoricalSite* site = places[i].site;
    nlohmann::ordered_json object;
    object["name"] = city.name;
    object["ascii_name"] = city.asciiName;
    object["division"] =
        city.division.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(city.division);
    object["country"] = city.countryCode;
    object["lat"] = roundedTo(city.latitudeDegrees, kCoordinateDecimals);
    object["lon"] = roundedTo(city.longitudeDegrees, kCoordinateDecimals);
    object["zone"] = site != nullptr ? nlohmann::ordered_json() : nlohmann::ordered_json(city.zone);
    object["population"] =
        site != nullptr ? nlohmann::ordered_json() : nlohmann::ordered_json(city.population);
    object["kind"] = site != nullptr ? "site" : "city";
    object["source"] = site != nullptr ? places::siteSource(*site) : std::string(kCitySource);
    text += object.dump();
    text += i + 1 < places.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

// Cities alone.
std::string formatCsv(const std::vector<places::City>& cities) {
  return formatCsv(listed(cities, {}));
}
std::string formatJson(const std::vector<places::City>& cities) {
  return formatJson(listed(cities, {}));
}

[[noreturn]] void refuseUnknownName(const std::string& query) {
  std::string message = "no place named " + quotedArgument(query);
  const std::vector<std::string> spellings = places::nearestSpellings(query, kSpellingCount);
  if (!spellings.empty()) message += "; did you mean " + alternatives(spellings) + "?";
  throw QueryFailed(message);
}

// How a note names a place: "Washington, US", with its division where
// another place named in the same note has the same name and country
// ("Portland, Oregon, US").
std::string shortTitle(const places::City& city, const places::PlaceChoice& choice) {
  const auto twin = [&](const places::City& other) {
    return &other != &city && other.countryCode == city.countryCode &&
           places::searchKey(other.name) == places::searchKey(city.name);
  };
  bool needsDivision = twin(choice.taken);
  for (const places::PlaceChoice::Other& other : choice.others) {
    needsDivision = needsDivision || twin(other.city);
  }
  std::string title = city.name;
  if (needsDivision && !city.division.empty()) title += ", " + city.division;
  return title + ", " + city.countryCode;
}

// "taking Köln, DE for 'Cologne'; also Cologne, IT: say 'Cologne, IT'";
// empty when the name means one place and that by its own name, and
// nothing is said of it (`said`, after the place taken: "for a year from
// 500; ...").
std::string choiceNote(const std::string& query, const places::PlaceChoice& choice,
                       const std::string& said = {}) {
  if (choice.others.empty() && !choice.byOtherName && said.empty()) return {};
  std::string note = "taking " + places::printableText(shortTitle(choice.taken, choice), 200);
  if (choice.byOtherName) note += " for " + quotedArgument(query);
  note += said;
  for (const places::PlaceChoice::Other& other : choice.others) {
    note += "; also " + places::printableText(shortTitle(other.city, choice), 200) + ": say ";
    if (!other.query.empty()) {
      note += quotedArgument(other.query);
    } else {
      note += "--lat " + decimalText(other.city.latitudeDegrees, kCoordinateDecimals) + " --lon " +
              decimalText(other.city.longitudeDegrees, kCoordinateDecimals);
    }
  }
  if (choice.moreOthers > 0) {
    note += "; " + std::to_string(choice.moreOthers) + " more: umbrarium places " +
            quotedArgument(query);
  }
  return note;
}

bool samePlace(const places::City& a, const places::City& b) {
  return a.latitudeDegrees == b.latitudeDegrees && a.longitudeDegrees == b.longitudeDegrees &&
         a.name == b.name;
}

// A query that takes `city` and no historical site: its name with its
// country's code, or with its division too; its coordinates otherwise.
std::string queryTakingCity(const places::City& city) {
  for (const std::string& query :
       {city.name + ", " + city.countryCode,
        city.name + ", " + city.division + ", " + city.countryCode}) {
    const std::optional<places::PlaceChoice> choice = places::choosePlace(query, 0);
    if (choice && samePlace(choice->taken, city)) return quotedArgument(query);
  }
  return "--lat " + decimalText(city.latitudeDegrees, kCoordinateDecimals) + " --lon " +
         decimalText(city.longitudeDegrees, kCoordinateDecimals);
}

NamedPlace siteTaken(const places::HistoricalSite& site, std::string note) {
  return {cityOfSite(site), &site, std::move(note)};
}

// "taking the historical site Kyoto, Yamashiro, JP for 'Heian-kyo'" when a
// site is taken by another of its names; empty otherwise.
std::string siteNote(const places::HistoricalSite& site, const places::SiteQuery& sites,
                     const std::string& query) {
  if (places::searchKey(site.name) == sites.nameKey) return {};
  return "taking the historical site " + places::siteTitle(site) + " for " +
         quotedArgument(query);
}

}  // namespace

std::vector<places::City> citiesNamed(const std::string& query) {
  std::vector<places::City> cities = places::findCities(query);
  if (cities.empty()) refuseUnknownName(query);
  return cities;
}

NamedPlace placeNamed(const std::string& query, int year) {
  const places::SiteQuery sites = places::findSites(query);
  if (sites.sitesOnly) {
    if (sites.sites.empty()) throw QueryFailed("no historical site named " + quotedArgument(query));
    return siteTaken(*sites.sites.front(), siteNote(*sites.sites.front(), sites, query));
  }
  const std::optional<places::PlaceChoice> choice = places::choosePlace(query, kMostOthersNoted);
  if (sites.sites.empty()) {
    if (!choice) refuseUnknownName(query);
    return {choice->taken, nullptr, choiceNote(query, *choice)};
  }
  const places::HistoricalSite& site = *sites.sites.front();
  if (!choice) return siteTaken(site, siteNote(site, sites, query));
  // A name that a site and a city both bear.
  const std::string from = std::to_string(site.cityFromYear);
  const std::string siteQuery = quotedArgument(std::string(site.name) + ", site");
  if (year < site.cityFromYear) {
    return siteTaken(site, "taking the historical site " + places::siteTitle(site) +
                               " for a year before " + from + "; the city " +
                               places::printableText(shortTitle(choice->taken, *choice), 200) +
                               ": say " + queryTakingCity(choice->taken));
  }
  return {choice->taken, nullptr,
          choiceNote(query, *choice,
                     " for a year from " + from + "; the historical site: say " + siteQuery)};
}

void runPlacesCommand(const SubcommandArguments& arguments, const CanonSource&,
                      std::ostream& out) {
  const std::string query = queryOf(arguments.query);
  if (arguments.beginning) {
    // The places whose names begin with the text typed so far (the web
    // page's suggestions): none found is an empty list, not a failure.
    const PlacesFormat format = formatOf(arguments.format);
    const std::vector<places::City> cities = places::citiesBeginningWith(
        places::builtInGazetteer(), query, countOf(arguments.count).value_or(10));
    out << (format == PlacesFormat::Csv ? formatCsv(cities) : formatJson(cities));
    return;
  }
  if (query.empty() && !arguments.zone.empty()) {
    // The cities of a time zone, the most populous first (the web page's
    // first guess of the browser's city).
    const PlacesFormat format = formatOf(arguments.format);
    const std::size_t count = countOf(arguments.count).value_or(1);
    const std::vector<places::City> cities =
        places::citiesOfZone(places::builtInGazetteer(), arguments.zone, count);
    if (cities.empty()) throw QueryFailed("no place in the time zone '" + arguments.zone + "'");
    out << (format == PlacesFormat::Csv ? formatCsv(cities) : formatJson(cities));
    return;
  }
  if (query.empty()) {
    throw ArgumentError("QUERY is missing: a place name, such as Tokyo or \"Portland, Maine\"");
  }
  if (places::searchKey(query).empty()) {
    throw ArgumentError("invalid QUERY " + quotedArgument(query) + ": expected a place name");
  }
  const PlacesFormat format = formatOf(arguments.format);
  const std::optional<std::size_t> count = countOf(arguments.count);

  // The cities, then the historical sites.
  const places::SiteQuery sites = places::findSites(query);
  std::vector<places::City> cities;
  if (sites.sitesOnly) {
    if (sites.sites.empty()) throw QueryFailed("no historical site named " + quotedArgument(query));
  } else {
    cities = places::findCities(query);
    if (cities.empty() && sites.sites.empty()) refuseUnknownName(query);
  }
  std::vector<ListedPlace> list = listed(cities, sites.sites);
  const ListOrder order{list.size(), mostPopulousFirst(cities), sites.sites.size()};
  if (count && *count < list.size()) list.resize(*count);
  switch (format) {
    case PlacesFormat::Csv:
      out << formatCsv(list);
      return;
    case PlacesFormat::Json:
      out << formatJson(list);
      return;
    case PlacesFormat::Text:
      out << formatText(query, list, order);
      return;
  }
}

}  // namespace umbrarium::cli
