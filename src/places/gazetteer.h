// The gazetteer: the GeoNames places (geonames.org, CC BY 4.0) of at least
// 1,000 people and every capital, each with its first-level division, its
// IANA time zone and its other names, compiled into the program from
// data/cities.bin (written by tools/gazetteer, whose converter documents
// the file's layout).
//
// A query is a place name, optionally narrowed by what follows commas: a
// country's code or name ("Paris, US", "Paris, France"), a first-level
// division's name ("Portland, Maine") or its code ("Portland, OR", "London,
// ON"), one or more of them. Case, accents and punctuation do not matter
// (see search_key.h): "sao paulo" finds São Paulo, "zurich" Zürich.
//
// A place matches by its own name (or its ASCII spelling), whole or as the
// first words of its name ("Mexico" matches Mexico City), or by one of its
// other names, whole ("Kiev" matches Kyiv). The places found come in the
// order a query takes them: first the cities, places of 15,000 people or
// more and capitals, that match by their own name; then every other place
// found (towns by their own name, any place by another name); each group
// the most populous first. So "Washington" takes Washington, D.C. before
// Washington, England, "Cologne" Köln before a village of Italy called
// Cologne, and "Dili" Dili before Delhi (Dili in Hindi).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Every place that `query` names, in the order a query takes them (see
// above); none for a name that the gazetteer does not know.
std::vector<City> findCities(std::string_view query);

// What a query takes, and the other places it names that one may have
// meant.
struct PlaceChoice {
  City taken;
  bool byOtherName = false;  // taken by another of its names ("Kiev")
  struct Other {
    City city;
    // A query that takes this place: "Washington, GB", "Portland, Maine";
    // empty when no name with a division or country does.
    std::string query;
  };
  // The others with more than a tenth of the people of the one taken, and,
  // when that one was taken by another name, the most populous place that
  // is called so itself; the most populous first, at most `mostOthers`.
  std::vector<Other> others;
  std::size_t moreOthers = 0;  // those of that kind left out
};

// The choice for a query that finds something; none for a name that the
// gazetteer does not know.
std::optional<PlaceChoice> choosePlace(std::string_view query, std::size_t mostOthers);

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

// A gazetteer file, opened: its tables decoded, its places' records and
// its name index as views into the file's bytes, which must outlive it.
struct Gazetteer {
  struct Country {
    char code[2] = {};            // ISO 3166-1 alpha-2: "GB"
    std::uint32_t firstName = 0;  // its names: `countryNames` from here
    std::uint32_t nameCount = 0;  // "Britain (UK)", "UK", "United Kingdom", "GBR", ...
  };
  struct Division {
    std::string_view code;       // GeoNames admin1 code: "ME", "11", "08"
    std::string_view otherCode;  // its ISO 3166-2 code where GeoNames' is a number: "ON"
    std::string_view name;       // "Maine", "Île-de-France", "Ontario"
  };
  // A place's record, decoded.
  struct Entry {
    std::string_view name, asciiName;
    char countryCode[2] = {};
    std::uint32_t division = 0;  // 1 + its index in `divisions`; 0 for none
    std::int32_t latitude = 0;   // 1e-4 degree, north positive
    std::int32_t longitude = 0;  // 1e-4 degree, east positive
    std::int64_t population = 0;
    std::uint32_t zone = 0;  // index in `zones`
    bool capital = false;
    std::vector<std::string_view> otherNames;  // in ASCII letters: "Kiev", "Cologne"
  };
  std::vector<std::string_view> zones;
  std::vector<Country> countries;
  std::vector<std::string_view> countryNames;
  std::vector<Division> divisions;
  std::size_t placeCount = 0;
  // The records of the places, the most populous first; a place is known
  // by the offset of its record in these bytes.
  std::span<const unsigned char> records;
  // The name index: 4 bytes an entry (see tools/gazetteer/convert.mjs).
  std::span<const unsigned char> nameIndex;
};

// Decodes a gazetteer file and checks every record and every entry of its
// index; throws GazetteerError when it is not one (a wrong header, a count
// or string running past the end, an index out of range, another name not
// in ASCII, an index entry that is not a name or out of order, bytes left
// over).
Gazetteer decodeGazetteer(std::span<const unsigned char> bytes);

// The gazetteer compiled into the program, opened on first use. Its
// records are read as they are needed (a test checks the file whole).
const Gazetteer& builtInGazetteer();

// The bytes of the file compiled into the program (data/cities.bin).
std::span<const unsigned char> builtInGazetteerBytes();

// The place whose record begins `offset` bytes into the records; throws
// GazetteerError where none can be read.
Gazetteer::Entry placeAt(const Gazetteer& gazetteer, std::uint32_t offset);

// Every place, the most populous first.
std::vector<Gazetteer::Entry> everyPlace(const Gazetteer& gazetteer);

City cityOf(const Gazetteer& gazetteer, const Gazetteer::Entry& entry);

// The `count` most populous places one of whose names (its own, its ASCII
// spelling or another) begins with `text`, in any case and with or without
// accents: the suggestions as a name is typed ("lond" finds London).
std::vector<City> citiesBeginningWith(const Gazetteer& gazetteer, std::string_view text,
                                      std::size_t count);

// The `count` most populous places of a time zone ("Europe/Paris"); none
// for a zone no place has.
std::vector<City> citiesOfZone(const Gazetteer& gazetteer, std::string_view zone,
                               std::size_t count);

// findCities, choosePlace and nearestSpellings on a gazetteer of one's own.
std::vector<City> findCities(const Gazetteer& gazetteer, std::string_view query);
std::optional<PlaceChoice> choosePlace(const Gazetteer& gazetteer, std::string_view query,
                                       std::size_t mostOthers);
std::vector<std::string> nearestSpellings(const Gazetteer& gazetteer, std::string_view query,
                                          std::size_t count);

}  // namespace umbrarium::places
