// The gazetteer: the GeoNames cities (geonames.org, CC BY 4.0) of at least
// 15,000 people and every capital, each with its first-level division and
// IANA time zone, compiled into the program from data/cities.bin (written
// by tools/gazetteer, whose converter documents the file's layout).
//
// A query is a place name, optionally narrowed by what follows commas: a
// country code ("Paris, US"), a first-level division's name ("Portland,
// Maine") or its code ("Portland, OR"), one or more of them. Case, accents
// and punctuation do not matter (see search_key.h): "sao paulo" finds São
// Paulo, "zurich" Zürich. A city matches by its name or its ASCII name;
// when none has the name itself, the cities whose name begins with it as
// whole words match ("New York" finds New York City).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::places {

struct City {
  std::string name;             // UTF-8, as GeoNames spells it: "Zürich"
  std::string asciiName;        // the same in ASCII letters: "Zurich"
  std::string countryCode;      // ISO 3166-1 alpha-2: "CH"
  std::string division;         // first-level division, UTF-8: "Zurich"; empty when unknown
  double latitudeDegrees = 0;   // north positive, to 1e-4 degree
  double longitudeDegrees = 0;  // EAST positive, to 1e-4 degree
  std::int64_t population = 0;
  std::string zone;  // IANA time zone: "Europe/Zurich"
};

// Every city that `query` names, the most populous first; none for a name
// that the gazetteer does not know.
std::vector<City> findCities(std::string_view query);

// For a query that finds nothing, up to `count` queries that find
// something, the likeliest first:
// - when the name is known but the words after a comma rule out all its
//   cities, the name with each city's division (or country code), the
//   most populous first: "Portland, Oregon", "Portland, Maine", ...;
// - otherwise the names nearest in spelling (at most 1 edit for names of up
//   to 4 letters, 2 up to 8, 3 beyond; an edit is a letter added, removed,
//   changed or two swapped), nearest first, then the most populous, with
//   the words after the comma kept when some of those cities satisfy them.
// Empty when nothing is near.
std::vector<std::string> nearestSpellings(std::string_view query, std::size_t count);

// "Portland, Maine, US": the name, the division when known, the country code.
std::string placeTitle(const City& city);

// ---- The gazetteer file ----

// A gazetteer file that cannot be read: what() says where it breaks.
class GazetteerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A gazetteer file, decoded: views into the file's bytes, which must outlive it.
struct Gazetteer {
  struct Division {
    std::string_view code;  // GeoNames admin1 code: "ME", "11"
    std::string_view name;  // "Maine", "Île-de-France"
  };
  struct Entry {
    std::string_view name, asciiName;
    char countryCode[2] = {};
    std::uint32_t division = 0;  // 1 + its index in `divisions`; 0 for none
    std::int32_t latitude = 0;   // 1e-4 degree, north positive
    std::int32_t longitude = 0;  // 1e-4 degree, east positive
    std::int64_t population = 0;
    std::uint32_t zone = 0;  // index in `zones`
  };
  std::vector<std::string_view> zones;
  std::vector<Division> divisions;
  std::vector<Entry> cities;  // the most populous first
};

// Decodes a gazetteer file; throws GazetteerError when it is not one (a
// wrong header, a count or string running past the end, an index out of
// range, bytes left over).
Gazetteer decodeGazetteer(std::span<const unsigned char> bytes);

// The gazetteer compiled into the program, decoded on first use.
const Gazetteer& builtInGazetteer();

// The bytes of the file compiled into the program (data/cities.bin).
std::span<const unsigned char> builtInGazetteerBytes();

City cityOf(const Gazetteer& gazetteer, const Gazetteer::Entry& entry);

// findCities and nearestSpellings on a gazetteer of one's own.
std::vector<City> findCities(const Gazetteer& gazetteer, std::string_view query);
std::vector<std::string> nearestSpellings(const Gazetteer& gazetteer, std::string_view query,
                                          std::size_t count);

}  // namespace umbrarium::places
