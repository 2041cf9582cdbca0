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
  throw ArgumentError("invalid --format '" + text + "': expected text, csv or json");
}

std::optional<std::size_t> countOf(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || count > 1000000) {
      throw ArgumentError("invalid -n '" + text + "': expected a whole number from 1");
    }
    count = 10 * count + static_cast<std::size_t>(c - '0');
  }
  if (count == 0) throw ArgumentError("invalid -n '" + text + "': expected a whole number from 1");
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

// Control characters of the query, shown as '?'.
std::string printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

// A table that fits 80 columns: the place, then its coordinates, zone and
// population; a place too long for its column has a line of its own.
std::string formatText(const std::string& query, const std::vector<places::City>& cities,
                       std::size_t found) {
  std::size_t zoneWidth = 4;
  std::size_t placeWidth = 5;
  for (const places::City& city : cities) {
    zoneWidth = std::max(zoneWidth, places::displayWidth(city.zone));
    placeWidth = std::max(placeWidth, places::displayWidth(places::placeTitle(city)));
  }
  const std::size_t rest =
      kGap + kLatitudeWidth + kGap + kLongitudeWidth + kGap + zoneWidth + kGap + kPopulationWidth;
  placeWidth = std::min(placeWidth, kLineWidth > rest + 12 ? kLineWidth - rest : 12);

  std::string text = "Places named '" + printable(query) + "': " + std::to_string(found);
  if (found > 1) text += ", the most populous first";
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

}  // namespace

std::vector<places::City> citiesNamed(const std::string& query) {
  std::vector<places::City> cities = places::findCities(query);
  if (cities.empty()) {
    std::string message = "no place named '" + query + "'";
    const std::vector<std::string> spellings = places::nearestSpellings(query, kSpellingCount);
    if (!spellings.empty()) message += "; did you mean " + alternatives(spellings) + "?";
    throw QueryFailed(message);
  }
  return cities;
}

void runPlacesCommand(const SubcommandArguments& arguments, const CanonSource&,
                      std::ostream& out) {
  const std::string query = queryOf(arguments.query);
  if (query.empty() && !arguments.zone.empty()) {
    // The cities of a time zone, the most populous first (the web page's
    // first guess of the browser's city).
    const PlacesFormat format = formatOf(arguments.format);
    const std::size_t count = countOf(arguments.count).value_or(1);
    const places::Gazetteer& gazetteer = places::builtInGazetteer();
    std::vector<places::City> cities;
    for (const places::Gazetteer::Entry& entry : gazetteer.cities) {
      if (cities.size() == count) break;
      if (gazetteer.zones[entry.zone] == arguments.zone) {
        cities.push_back(places::cityOf(gazetteer, entry));
      }
    }
    if (cities.empty()) throw QueryFailed("no place in the time zone '" + arguments.zone + "'");
    out << (format == PlacesFormat::Csv ? formatCsv(cities) : formatJson(cities));
    return;
  }
  if (query.empty()) {
    throw ArgumentError("QUERY is missing: a place name, such as Tokyo or \"Portland, Maine\"");
  }
  if (places::searchKey(query).empty()) {
    throw ArgumentError("invalid QUERY '" + query + "': expected a place name");
  }
  const PlacesFormat format = formatOf(arguments.format);
  const std::optional<std::size_t> count = countOf(arguments.count);

  std::vector<places::City> cities = citiesNamed(query);
  const std::size_t found = cities.size();
  if (count && *count < cities.size()) cities.resize(*count);
  switch (format) {
    case PlacesFormat::Csv:
      out << formatCsv(cities);
      return;
    case PlacesFormat::Json:
      out << formatJson(cities);
      return;
    case PlacesFormat::Text:
      out << formatText(query, cities, found);
      return;
  }
}

}  // namespace umbrarium::cli
