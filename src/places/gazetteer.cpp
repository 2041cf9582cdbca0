#include "places/gazetteer.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>

#include "places/search_key.h"

// data/cities.bin, from city_bytes.S.
extern "C" const unsigned char umbrarium_city_bytes[];
extern "C" const unsigned char umbrarium_city_bytes_end[];

namespace umbrarium::places {

namespace {

// ---- Decoding (the layout is described in tools/gazetteer/convert.mjs) ----

constexpr std::string_view kMagic = "UMCITY01";
constexpr std::int64_t kLatitudeLimit = 900000;    // 90 degrees in 1e-4 degree
constexpr std::int64_t kLongitudeLimit = 1800000;  // 180 degrees in 1e-4 degree

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  bool atEnd() const { return at_ == bytes_.size(); }
  std::size_t left() const { return bytes_.size() - at_; }

  std::string_view take(std::size_t count, const char* what) {
    if (count > left()) fail(what, "runs past the end");
    const auto* first = reinterpret_cast<const char*>(bytes_.data() + at_);
    at_ += count;
    return {first, count};
  }

  // An unsigned LEB128 number.
  std::uint64_t number(const char* what) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (atEnd()) fail(what, "runs past the end");
      const unsigned char byte = bytes_[at_++];
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) return value;
    }
    fail(what, "is too long a number");
  }

  std::uint64_t numberUpTo(std::uint64_t limit, const char* what) {
    const std::uint64_t value = number(what);
    if (value > limit) fail(what, "is out of range");
    return value;
  }

  // A zigzag-encoded number from -limit to limit.
  std::int64_t signedNumber(std::int64_t limit, const char* what) {
    const std::uint64_t zigzag = number(what);
    const auto magnitude = static_cast<std::int64_t>(zigzag >> 1);
    const std::int64_t value = (zigzag & 1) != 0 ? -magnitude - 1 : magnitude;
    if (value < -limit || value > limit) fail(what, "is out of range");
    return value;
  }

  // A string: its length, then its bytes.
  std::string_view text(const char* what) {
    return take(static_cast<std::size_t>(numberUpTo(left(), what)), what);
  }

  // A count of items that take at least one byte each.
  std::size_t count(const char* what) { return static_cast<std::size_t>(numberUpTo(left(), what)); }

  [[noreturn]] void fail(const char* what, const char* problem) const {
    throw GazetteerError("gazetteer file: " + std::string(what) + " before byte " +
                         std::to_string(at_) + " " + problem);
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

bool isCapitalLetter(char c) {
  return c >= 'A' && c <= 'Z';
}

Gazetteer::Entry readEntry(Reader& reader, const Gazetteer& gazetteer) {
  Gazetteer::Entry entry;
  entry.name = reader.text("a city's name");
  if (entry.name.empty()) reader.fail("a city's name", "is empty");
  const std::size_t asciiLength = reader.count("a city's ASCII name");
  entry.asciiName = asciiLength == 0 ? entry.name : reader.take(asciiLength, "a city's ASCII name");
  const std::string_view country = reader.take(2, "a country code");
  if (!isCapitalLetter(country[0]) || !isCapitalLetter(country[1])) {
    reader.fail("a country code", "is not two capital letters");
  }
  entry.countryCode[0] = country[0];
  entry.countryCode[1] = country[1];
  entry.division =
      static_cast<std::uint32_t>(reader.numberUpTo(gazetteer.divisions.size(), "a division"));
  entry.latitude = static_cast<std::int32_t>(reader.signedNumber(kLatitudeLimit, "a latitude"));
  entry.longitude = static_cast<std::int32_t>(reader.signedNumber(kLongitudeLimit, "a longitude"));
  entry.population = static_cast<std::int64_t>(reader.numberUpTo(1ULL << 40, "a population"));
  if (gazetteer.zones.empty()) reader.fail("a zone", "is given but there are no zones");
  entry.zone = static_cast<std::uint32_t>(reader.numberUpTo(gazetteer.zones.size() - 1, "a zone"));
  return entry;
}

// ---- Queries ----

// A query read one way: the place's name and the words that narrow it, as
// search keys, and those words as typed.
struct Reading {
  std::string name;
  std::vector<std::string> qualifiers;
  std::vector<std::string_view> qualifierTexts;
};

// At most this many parts after commas narrow a name.
constexpr std::size_t kMostQualifiers = 3;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The readings of a query, the whole text as a name first (a name may hold
// a comma: "Washington, D.C."), then with one, two or three of its last
// comma-separated parts as qualifiers.
std::vector<Reading> readingsOf(std::string_view query) {
  std::vector<std::size_t> commas;
  for (std::size_t i = 0; i < query.size(); ++i) {
    if (query[i] == ',') commas.push_back(i);
  }
  std::vector<Reading> readings;
  for (std::size_t taken = 0; taken <= std::min(commas.size(), kMostQualifiers); ++taken) {
    const std::size_t nameEnd = taken == 0 ? query.size() : commas[commas.size() - taken];
    Reading reading;
    reading.name = searchKey(query.substr(0, nameEnd));
    if (reading.name.empty()) continue;
    for (std::size_t part = commas.size() - taken; part < commas.size(); ++part) {
      const std::size_t from = commas[part] + 1;
      const std::size_t to = part + 1 < commas.size() ? commas[part + 1] : query.size();
      std::string key = searchKey(query.substr(from, to - from));
      if (key.empty()) continue;  // "Paris," narrows nothing
      reading.qualifiers.push_back(std::move(key));
      reading.qualifierTexts.push_back(trimmed(query.substr(from, to - from)));
    }
    readings.push_back(std::move(reading));
  }
  return readings;
}

bool hasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Whether a city is in what each qualifier names: its country by code, its
// division by name or by a code with a letter in it ("OR", not "11").
bool satisfies(const Gazetteer& gazetteer, const Gazetteer::Entry& entry,
               const std::vector<std::string>& qualifiers) {
  for (const std::string& qualifier : qualifiers) {
    bool named = qualifier.size() == 2 &&
                 qualifier[0] == static_cast<char>(entry.countryCode[0] - 'A' + 'a') &&
                 qualifier[1] == static_cast<char>(entry.countryCode[1] - 'A' + 'a');
    if (!named && entry.division != 0) {
      const Gazetteer::Division& division = gazetteer.divisions[entry.division - 1];
      named = searchKey(division.name) == qualifier ||
              (hasLetter(division.code) && searchKey(division.code) == qualifier);
    }
    if (!named) return false;
  }
  return true;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The cities whose name is each reading's name (whole), or begins with it
// (prefix), by index, the most populous first; the qualifiers not applied.
struct NameMatches {
  std::vector<std::vector<std::size_t>> whole, prefix;  // one list a reading
};

NameMatches nameMatches(const Gazetteer& gazetteer, const std::vector<Reading>& readings) {
  NameMatches matches;
  matches.whole.resize(readings.size());
  matches.prefix.resize(readings.size());
  for (std::size_t r = 0; r < readings.size(); ++r) {
    const std::string& name = readings[r].name;
    // A name in another script is compared with the cities' own names too.
    const bool otherScript = !isAscii(name);
    for (std::size_t index = 0; index < gazetteer.cities.size(); ++index) {
      const Gazetteer::Entry& entry = gazetteer.cities[index];
      KeyMatch match = matchSearchKey(entry.asciiName, name);
      if (match == KeyMatch::None && otherScript && entry.asciiName.data() != entry.name.data()) {
        match = matchSearchKey(entry.name, name);
      }
      if (match == KeyMatch::Whole) matches.whole[r].push_back(index);
      if (match == KeyMatch::Prefix) matches.prefix[r].push_back(index);
    }
  }
  return matches;
}

std::vector<std::size_t> satisfying(const Gazetteer& gazetteer,
                                    const std::vector<std::size_t>& indices,
                                    const Reading& reading) {
  std::vector<std::size_t> kept;
  for (const std::size_t index : indices) {
    if (satisfies(gazetteer, gazetteer.cities[index], reading.qualifiers)) kept.push_back(index);
  }
  return kept;
}

// The cities a query finds, by index: the first reading whose name matches
// a city whole and whose qualifiers keep some; else the same with names
// that begin with the reading's name.
std::vector<std::size_t> foundCities(const Gazetteer& gazetteer, std::string_view query) {
  const std::vector<Reading> readings = readingsOf(query);
  const NameMatches matches = nameMatches(gazetteer, readings);
  for (const auto* lists : {&matches.whole, &matches.prefix}) {
    for (std::size_t r = 0; r < readings.size(); ++r) {
      std::vector<std::size_t> found = satisfying(gazetteer, (*lists)[r], readings[r]);
      if (!found.empty()) return found;
    }
  }
  return {};
}

// ---- Spellings ----

// The optimal string alignment distance between a and b (letters added,
// removed, changed, or two neighbours swapped), or bound + 1 when it is
// more than bound.
std::size_t boundedDistance(std::string_view a, std::string_view b, std::size_t bound,
                            std::vector<std::size_t>& rows) {
  const std::size_t longer = std::max(a.size(), b.size());
  if (longer - std::min(a.size(), b.size()) > bound) return bound + 1;
  const std::size_t width = b.size() + 1;
  rows.resize(3 * width);             // each cell is written before it is read
  std::size_t* before = rows.data();  // row i - 2
  std::size_t* previous = before + width;
  std::size_t* current = previous + width;
  for (std::size_t j = 0; j < width; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    std::size_t rowLeast = current[0];
    for (std::size_t j = 1; j < width; ++j) {
      const std::size_t change = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        current[j] = std::min(current[j], before[j - 2] + 1);
      }
      rowLeast = std::min(rowLeast, current[j]);
    }
    if (rowLeast > bound) return bound + 1;
    std::swap(before, previous);  // previous becomes before, and so on
    std::swap(previous, current);
  }
  return std::min(previous[b.size()], bound + 1);
}

// The letters and digits a key holds, one bit each.
std::uint64_t characterSet(std::string_view key) {
  std::uint64_t set = 0;
  for (const char c : key) {
    if (c >= 'a' && c <= 'z') set |= std::uint64_t{1} << (c - 'a');
    if (c >= '0' && c <= '9') set |= std::uint64_t{1} << (26 + c - '0');
  }
  return set;
}

// Each edit takes away at most one character that a has and b has not, and
// brings at most one that b has and a has not: the larger count of those
// is no more than the distance.
bool mayBeNear(std::uint64_t a, std::uint64_t b, std::size_t bound) {
  return static_cast<std::size_t>(std::popcount(a & ~b)) <= bound &&
         static_cast<std::size_t>(std::popcount(b & ~a)) <= bound;
}

std::size_t editBound(std::string_view name) {
  return name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3;
}

void addUnique(std::vector<std::string>& list, std::string text, std::size_t count) {
  if (list.size() < count && std::find(list.begin(), list.end(), text) == list.end()) {
    list.push_back(std::move(text));
  }
}

// "Portland, Maine", or "Gibraltar, GI" for a city without a division (or
// whose division's name holds a comma).
std::string nameWithDivision(const Gazetteer& gazetteer, const Gazetteer::Entry& entry) {
  std::string text(entry.name);
  if (entry.division != 0) {
    const std::string_view division = gazetteer.divisions[entry.division - 1].name;
    if (division.find(',') == std::string_view::npos) return text + ", " + std::string(division);
  }
  return text + ", " + std::string(entry.countryCode, 2);
}

// Names known, but the qualifiers of every reading rule out all their cities.
std::vector<std::string> divisionSpellings(const Gazetteer& gazetteer,
                                           const std::vector<Reading>& readings,
                                           const NameMatches& matches, std::size_t count) {
  std::vector<std::string> spellings;
  for (const auto* lists : {&matches.whole, &matches.prefix}) {
    for (std::size_t r = 0; r < readings.size(); ++r) {
      if (readings[r].qualifiers.empty()) continue;
      for (const std::size_t index : (*lists)[r]) {
        addUnique(spellings, nameWithDivision(gazetteer, gazetteer.cities[index]), count);
      }
      if (!spellings.empty()) return spellings;
    }
  }
  return spellings;
}

std::vector<std::string> nearSpellings(const Gazetteer& gazetteer, const Reading& reading,
                                       std::size_t count) {
  const std::size_t bound = editBound(reading.name);
  const std::uint64_t nameCharacters = characterSet(reading.name);
  std::vector<std::pair<std::size_t, std::size_t>> near;  // distance, index
  std::vector<std::size_t> rows;
  std::string key;
  for (std::size_t index = 0; index < gazetteer.cities.size(); ++index) {
    // The key of an ASCII text is no longer than the text.
    const std::string_view ascii = gazetteer.cities[index].asciiName;
    if (ascii.size() + bound < reading.name.size()) continue;
    key.clear();
    appendSearchKey(ascii, key);
    if (!mayBeNear(nameCharacters, characterSet(key), bound)) continue;
    const std::size_t distance = boundedDistance(reading.name, key, bound, rows);
    if (distance <= bound) near.emplace_back(distance, index);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // With the qualifiers as typed, when some of the near cities satisfy them.
  const bool narrowed =
      !reading.qualifiers.empty() && std::any_of(near.begin(), near.end(), [&](const auto& one) {
        return satisfies(gazetteer, gazetteer.cities[one.second], reading.qualifiers);
      });
  std::string suffix;
  if (narrowed) {
    for (const std::string_view text : reading.qualifierTexts) suffix += ", " + std::string(text);
  }
  std::vector<std::string> spellings;
  std::vector<std::string> keys;  // one spelling a name
  for (const auto& [distance, index] : near) {
    const Gazetteer::Entry& entry = gazetteer.cities[index];
    if (narrowed && !satisfies(gazetteer, entry, reading.qualifiers)) continue;
    std::string nameKey = searchKey(entry.asciiName);
    if (std::find(keys.begin(), keys.end(), nameKey) != keys.end()) continue;
    keys.push_back(std::move(nameKey));
    addUnique(spellings, std::string(entry.name) + suffix, count);
    if (spellings.size() == count) break;
  }
  return spellings;
}

}  // namespace

Gazetteer decodeGazetteer(std::span<const unsigned char> bytes) {
  Reader reader(bytes);
  if (reader.left() < kMagic.size() || reader.take(kMagic.size(), "the header") != kMagic) {
    throw GazetteerError("gazetteer file: no UMCITY01 header");
  }
  Gazetteer gazetteer;
  gazetteer.zones.resize(reader.count("the number of zones"));
  for (std::string_view& zone : gazetteer.zones) zone = reader.text("a zone's name");
  // Each division takes at least two bytes.
  gazetteer.divisions.resize(reader.count("the number of divisions"));
  for (Gazetteer::Division& division : gazetteer.divisions) {
    division.code = reader.text("a division's code");
    division.name = reader.text("a division's name");
  }
  gazetteer.cities.resize(reader.count("the number of cities"));
  for (Gazetteer::Entry& entry : gazetteer.cities) entry = readEntry(reader, gazetteer);
  if (!reader.atEnd()) reader.fail("the end of the file", "is followed by more bytes");
  return gazetteer;
}

std::span<const unsigned char> builtInGazetteerBytes() {
  return {umbrarium_city_bytes,
          static_cast<std::size_t>(umbrarium_city_bytes_end - umbrarium_city_bytes)};
}

const Gazetteer& builtInGazetteer() {
  static const Gazetteer gazetteer = decodeGazetteer(builtInGazetteerBytes());
  return gazetteer;
}

City cityOf(const Gazetteer& gazetteer, const Gazetteer::Entry& entry) {
  City city;
  city.name = entry.name;
  city.asciiName = entry.asciiName;
  city.countryCode.assign(entry.countryCode, 2);
  if (entry.division != 0) city.division = gazetteer.divisions[entry.division - 1].name;
  city.latitudeDegrees = entry.latitude / 1e4;
  city.longitudeDegrees = entry.longitude / 1e4;
  city.population = entry.population;
  city.zone = gazetteer.zones[entry.zone];
  return city;
}

std::vector<City> findCities(const Gazetteer& gazetteer, std::string_view query) {
  std::vector<City> cities;
  for (const std::size_t index : foundCities(gazetteer, query)) {
    cities.push_back(cityOf(gazetteer, gazetteer.cities[index]));
  }
  return cities;
}

std::vector<std::string> nearestSpellings(const Gazetteer& gazetteer, std::string_view query,
                                          std::size_t count) {
  const std::vector<Reading> readings = readingsOf(query);
  if (readings.empty() || count == 0) return {};
  std::vector<std::string> spellings =
      divisionSpellings(gazetteer, readings, nameMatches(gazetteer, readings), count);
  if (!spellings.empty()) return spellings;
  // The reading with the most qualifiers: for "Pariss, Texas", "Pariss"
  // narrowed by "Texas".
  return nearSpellings(gazetteer, readings.back(), count);
}

std::vector<City> findCities(std::string_view query) {
  return findCities(builtInGazetteer(), query);
}

std::vector<std::string> nearestSpellings(std::string_view query, std::size_t count) {
  return nearestSpellings(builtInGazetteer(), query, count);
}

std::string placeTitle(const City& city) {
  std::string title = city.name;
  if (!city.division.empty()) title += ", " + city.division;
  return title + ", " + city.countryCode;
}

}  // namespace umbrarium::places
