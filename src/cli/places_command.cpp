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
  bool mostPopulousFirst = true;  // of all those found
};

// A table that fits 80 columns: the place, then its coordinates, zone and
// population; a place too long for its column has a line of its own.
std::string formatText(const std::string& query, const std::vector<places::City>& cities,
                       const ListOrder& order) {
  const std::size_t found = order.found;
  std::size_t zoneWidth = 4;
  std::size_t placeWidth = 5;
  for (const places::City& city : cities) {
    zoneWidth = std::max(zoneWidth, places::displayWidth(city.zone));
    placeWidth = std::max(placeWidth, places::displayWidth(places::placeTitle(city)));
  }
  const std::size_t rest =
      kGap + kLatitudeWidth + kGap + kLongitudeWidth + kGap + zoneWidth + kGap + kPopulationWidth;
  placeWidth = std::min(placeWidth, kLineWidth > rest + 12 ? kLineWidth - rest : 12);

  std::string text = "Places named " + quotedArgument(query) + ": " + std::to_string(found);
  if (found > 1) {
    text += order.mostPopulousFirst ? ", the most populous first" : ", the cities called so first";
  }
  if (cities.size() < found) text += " (" + std::to_string(cities.size()) + " shown)";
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
  for (const places::City& city : cities) {
    std::string title = places::placeTitle(city);
    if (places::displayWidth(title) > placeWidth) {
      text += title + "\n";
      title.clear();
    }
    text += line(title, degreesText(city.latitudeDegrees, "N", "S"),
                 degreesText(city.longitudeDegrees, "E", "W"), city.zone,
                 groupedDigits(city.population));
  }
  return text;
}

// ---- CSV and JSON ----

std::string formatCsv(const std::vector<places::City>& cities) {
  std::string text =
      csvRecord({"name", "ascii_name", "division", "country", "lat", "lon", "zone", "population"});
  for (const places::City& city : cities) {
    text += csvRecord({city.name, city.asciiName, city.division, city.countryCode,
                       decimalText(city.latitudeDegrees, kCoordinateDecimals),
                       decimalText(city.longitudeDegrees, kCoordinateDecimals), city.zone,
                       std::to_string(city.population)});
  }
  return text;
}

// An array with one place a line, as the other subcommands write theirs.
std::string formatJson(const std::vector<places::City>& cities) {
  if (cities.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const places::City& city = cities[i];
    nlohmann::ordered_json object;
    object["name"] = city.name;
    object["ascii_name"] = city.asciiName;
    object["division"] =
        city.division.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(city.division);
    object["country"] = city.countryCode;
    object["lat"] = roundedTo(city.latitudeDegrees, kCoordinateDecimals);
    object["lon"] = roundedTo(city.longitudeDegrees, kCoordinateDecimals);
    object["zone"] = city.zone;
    object["population"] = city.population;
    text += object.dump();
    text += i + 1 < cities.size() ? ",\n" : "\n";
  }
  return text + "]\n";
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
// empty when the name means one place and that by its own name.
std::string choiceNote(const std::string& query, const places::PlaceChoice& choice) {
  if (choice.others.empty() && !choice.byOtherName) return {};
  std::string note = "taking " + places::printableText(shortTitle(choice.taken, choice), 200);
  if (choice.byOtherName) note += " for " + quotedArgument(query);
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

}  // namespace

std::vector<places::City> citiesNamed(const std::string& query) {
  std::vector<places::City> cities = places::findCities(query);
  if (cities.empty()) refuseUnknownName(query);
  return cities;
}

NamedPlace placeNamed(const std::string& query) {
  const std::optional<places::PlaceChoice> choice = places::choosePlace(query, kMostOthersNoted);
  if (!choice) refuseUnknownName(query);
  return {choice->taken, choiceNote(query, *choice)};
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

  std::vector<places::City> cities = citiesNamed(query);
  const ListOrder order{cities.size(), mostPopulousFirst(cities)};
  if (count && *count < cities.size()) cities.resize(*count);
  switch (format) {
    case PlacesFormat::Csv:
      out << formatCsv(cities);
      return;
    case PlacesFormat::Json:
      out << formatJson(cities);
      return;
    case PlacesFormat::Text:
      out << formatText(query, cities, order);
      return;
  }
}

}  // namespace umbrarium::cli
