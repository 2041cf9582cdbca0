#include "places/gazetteer.h"

#include <algorithm>
#include <array>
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

constexpr std::string_view kMagic = "UMCITY02";
constexpr std::int64_t kLatitudeLimit = 900000;    // 90 degrees in 1e-4 degree
constexpr std::int64_t kLongitudeLimit = 1800000;  // 180 degrees in 1e-4 degree
constexpr std::size_t kIndexEntrySize = 4;

class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes, std::size_t at = 0)
      : bytes_(bytes), at_(at) {}

  bool atEnd() const { return at_ == bytes_.size(); }
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }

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

// Two capital letters: a country code.
std::string_view countryCode(Reader& reader) {
  const std::string_view code = reader.take(2, "a country code");
  if (!isCapitalLetter(code[0]) || !isCapitalLetter(code[1])) {
    reader.fail("a country code", "is not two capital letters");
  }
  return code;
}

bool isPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// A place's record up to its other names, which `reader` is left before.
Gazetteer::Entry readEntryHead(Reader& reader, const Gazetteer& gazetteer) {
  Gazetteer::Entry entry;
  entry.name = reader.text("a place's name");
  if (entry.name.empty()) reader.fail("a place's name", "is empty");
  const std::size_t asciiLength = reader.count("a place's ASCII name");
  entry.asciiName =
      asciiLength == 0 ? entry.name : reader.take(asciiLength, "a place's ASCII name");
  const std::string_view country = countryCode(reader);
  entry.countryCode[0] = country[0];
  entry.countryCode[1] = country[1];
  entry.division =
      static_cast<std::uint32_t>(reader.numberUpTo(gazetteer.divisions.size(), "a division"));
  entry.latitude = static_cast<std::int32_t>(reader.signedNumber(kLatitudeLimit, "a latitude"));
  entry.longitude = static_cast<std::int32_t>(reader.signedNumber(kLongitudeLimit, "a longitude"));
  entry.population = static_cast<std::int64_t>(reader.numberUpTo(1ULL << 40, "a population"));
  if (gazetteer.zones.empty()) reader.fail("a zone", "is given but there are no zones");
  entry.zone = static_cast<std::uint32_t>(reader.numberUpTo(gazetteer.zones.size() - 1, "a zone"));
  entry.capital = reader.numberUpTo(1, "a place's kind") == 1;
  return entry;
}

// The other names of a record, each handed to `use`.
template <typename Use>
void readOtherNames(Reader& reader, Use&& use) {
  // At most 255: the index numbers a place's names in one byte.
  const std::size_t count = reader.numberUpTo(255, "the number of a place's other names");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view name = reader.text("a place's other name");
    if (name.empty() || !isPrintableAscii(name)) {
      reader.fail("a place's other name", "is not in ASCII letters");
    }
    use(name);
  }
}

Gazetteer::Entry readEntry(Reader& reader, const Gazetteer& gazetteer) {
  Gazetteer::Entry entry = readEntryHead(reader, gazetteer);
  readOtherNames(reader, [&](std::string_view name) { entry.otherNames.push_back(name); });
  return entry;
}

// Every record in order, handed to `use` with its offset and the number of
// its other names (which are not kept).
template <typename Use>
void forEachRecord(const Gazetteer& gazetteer, Use&& use) {
  Reader reader(gazetteer.records);
  for (std::size_t i = 0; i < gazetteer.placeCount; ++i) {
    const auto offset = static_cast<std::uint32_t>(reader.at());
    const Gazetteer::Entry entry = readEntryHead(reader, gazetteer);
    std::size_t otherNames = 0;
    readOtherNames(reader, [&](std::string_view) { ++otherNames; });
    use(offset, entry, otherNames);
  }
  if (!reader.atEnd()) reader.fail("the places' records", "are followed by more bytes");
}

// Every place's name and ASCII name in order, handed to `use` with the
// offset of its record, the rest of the record passed over unchecked.
template <typename Use>
void forEachName(const Gazetteer& gazetteer, Use&& use) {
  Reader reader(gazetteer.records);
  for (std::size_t i = 0; i < gazetteer.placeCount; ++i) {
    const auto offset = static_cast<std::uint32_t>(reader.at());
    const std::string_view name = reader.text("a place's name");
    const std::size_t asciiLength = reader.count("a place's ASCII name");
    use(offset, name, asciiLength == 0 ? name : reader.take(asciiLength, "a place's ASCII name"));
    reader.take(2, "a country code");
    // Its division, latitude, longitude, population, zone and kind.
    for (int field = 0; field < 6; ++field) reader.number("a place's record");
    const std::size_t otherNames = reader.count("the number of a place's other names");
    for (std::size_t j = 0; j < otherNames; ++j) reader.text("a place's other name");
  }
}

// The tables, the records and the index, the records and index unchecked.
Gazetteer openGazetteer(std::span<const unsigned char> bytes) {
  Reader reader(bytes);
  if (reader.left() < kMagic.size() || reader.take(kMagic.size(), "the header") != kMagic) {
    throw GazetteerError("gazetteer file: no UMCITY02 header");
  }
  Gazetteer gazetteer;
  gazetteer.zones.resize(reader.count("the number of zones"));
  for (std::string_view& zone : gazetteer.zones) zone = reader.text("a zone's name");
  // Each country takes at least three bytes.
  gazetteer.countries.resize(reader.count("the number of countries"));
  for (Gazetteer::Country& country : gazetteer.countries) {
    const std::string_view code = countryCode(reader);
    country.code[0] = code[0];
    country.code[1] = code[1];
    country.firstName = static_cast<std::uint32_t>(gazetteer.countryNames.size());
    country.nameCount = static_cast<std::uint32_t>(reader.count("the number of a country's names"));
    for (std::uint32_t i = 0; i < country.nameCount; ++i) {
      gazetteer.countryNames.push_back(reader.text("a country's name"));
    }
  }
  // Each division takes at least three bytes.
  gazetteer.divisions.resize(reader.count("the number of divisions"));
  for (Gazetteer::Division& division : gazetteer.divisions) {
    division.code = reader.text("a division's code");
    division.otherCode = reader.text("a division's other code");
    division.name = reader.text("a division's name");
  }
  gazetteer.placeCount = reader.count("the number of places");
  const std::string_view records = reader.text("the places' records");
  gazetteer.records = {reinterpret_cast<const unsigned char*>(records.data()), records.size()};
  const std::size_t indexEntries = reader.count("the number of index entries");
  if (indexEntries > reader.left() / kIndexEntrySize) {
    reader.fail("the name index", "runs past the end");
  }
  const std::string_view index = reader.take(indexEntries * kIndexEntrySize, "the name index");
  gazetteer.nameIndex = {reinterpret_cast<const unsigned char*>(index.data()), index.size()};
  if (!reader.atEnd()) reader.fail("the end of the file", "is followed by more bytes");
  return gazetteer;
}

// ---- The name index ----

std::size_t indexSize(const Gazetteer& gazetteer) {
  return gazetteer.nameIndex.size() / kIndexEntrySize;
}

// An entry of the index: a place's record and the number of one of its
// names (0 for its ASCII name, n for its nth other name).
struct IndexEntry {
  std::uint32_t offset = 0;
  std::uint32_t name = 0;
};

IndexEntry indexEntry(const Gazetteer& gazetteer, std::size_t i) {
  const unsigned char* bytes = gazetteer.nameIndex.data() + i * kIndexEntrySize;
  const std::uint32_t value =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return {value >> 8, value & 0xff};
}

// The name of an index entry, in ASCII letters.
std::string_view indexedName(const Gazetteer& gazetteer, const IndexEntry& entry) {
  if (entry.offset >= gazetteer.records.size()) {
    throw GazetteerError("gazetteer file: an index entry is past the records");
  }
  Reader reader(gazetteer.records, entry.offset);
  const Gazetteer::Entry head = readEntryHead(reader, gazetteer);
  if (entry.name == 0) return head.asciiName;
  std::string_view name;
  std::uint32_t number = 0;
  readOtherNames(reader, [&](std::string_view other) {
    if (++number == entry.name) name = other;
  });
  if (name.empty()) throw GazetteerError("gazetteer file: an index entry names no name");
  return name;
}

// The search key of an index entry's name, written in `key`.
void indexedKey(const Gazetteer& gazetteer, std::size_t i, std::string& key) {
  key.clear();
  appendSearchKey(indexedName(gazetteer, indexEntry(gazetteer, i)), key);
}

// The first index entry whose key is not before `name`.
std::size_t firstIndexEntry(const Gazetteer& gazetteer, std::string_view name) {
  std::size_t low = 0, high = indexSize(gazetteer);
  std::string key;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    indexedKey(gazetteer, middle, key);
    if (key < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// Every record readable, and the index naming every name of every place
// once, in the order of the names' keys, ties the most populous first.
void checkRecordsAndIndex(const Gazetteer& gazetteer) {
  std::vector<std::pair<std::uint32_t, std::size_t>> records;  // offset, other names
  std::size_t names = 0;
  forEachRecord(gazetteer, [&](std::uint32_t offset, const Gazetteer::Entry&, std::size_t others) {
    records.emplace_back(offset, others);
    names += 1 + others;
  });
  if (indexSize(gazetteer) != names) {
    throw GazetteerError("gazetteer file: the name index does not hold every name once");
  }
  std::string key, previousKey;
  IndexEntry previous;
  for (std::size_t i = 0; i < indexSize(gazetteer); ++i) {
    const IndexEntry entry = indexEntry(gazetteer, i);
    const auto record = std::lower_bound(records.begin(), records.end(),
                                         std::pair<std::uint32_t, std::size_t>(entry.offset, 0));
    if (record == records.end() || record->first != entry.offset || entry.name > record->second) {
      throw GazetteerError("gazetteer file: an index entry names no place's name");
    }
    indexedKey(gazetteer, i, key);
    if (i > 0 && (key < previousKey || (key == previousKey && entry.offset < previous.offset))) {
      throw GazetteerError("gazetteer file: the name index is out of order");
    }
    std::swap(key, previousKey);
    previous = entry;
  }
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

// The places of at least this many people (and the capitals) are taken by
// their own name before any other place: the cities.
constexpr std::int64_t kCityPopulation = 15000;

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

// What the qualifiers of a reading name: for each, the countries (by code
// or name) and the divisions (by name, or by a code with a letter in it:
// "OR" or "ON", not "11").
class Narrowing {
 public:
  Narrowing(const Gazetteer& gazetteer, const std::vector<std::string>& qualifiers) {
    for (const std::string& qualifier : qualifiers) {
      Named named;
      // A two-letter code names its country.
      if (qualifier.size() == 2) named.countries.push_back(qualifier);
      for (const Gazetteer::Country& country : gazetteer.countries) {
        for (std::uint32_t i = 0; i < country.nameCount; ++i) {
          if (searchKey(gazetteer.countryNames[country.firstName + i]) == qualifier) {
            named.countries.push_back(searchKey({country.code, 2}));
            break;
          }
        }
      }
      named.divisions.resize(gazetteer.divisions.size());
      for (std::size_t i = 0; i < gazetteer.divisions.size(); ++i) {
        named.divisions[i] = namesDivision(gazetteer.divisions[i], qualifier);
      }
      named_.push_back(std::move(named));
    }
  }

  // Whether the place is in what every qualifier names.
  bool keeps(const Gazetteer::Entry& entry) const {
    const std::string code = searchKey({entry.countryCode, 2});
    return std::all_of(named_.begin(), named_.end(), [&](const Named& named) {
      const bool inCountry =
          std::find(named.countries.begin(), named.countries.end(), code) != named.countries.end();
      return inCountry || (entry.division != 0 && named.divisions[entry.division - 1]);
    });
  }

 private:
  struct Named {
    std::vector<std::string> countries;  // codes, as keys: "gb"
    std::vector<bool> divisions;         // by index
  };

  static bool namesDivision(const Gazetteer::Division& division, std::string_view qualifier) {
    return searchKey(division.name) == qualifier ||
           (hasLetter(division.code) && searchKey(division.code) == qualifier) ||
           (hasLetter(division.otherCode) && searchKey(division.otherCode) == qualifier);
  }

  std::vector<Named> named_;
};

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A place that a name matches, by its record, and how.
struct Match {
  std::uint32_t offset = 0;
  bool byOtherName = false;
};

// The places whose name (or ASCII name) is `name` or begins with its words,
// and those with another name that is `name`, from the index.
std::vector<Match> indexMatches(const Gazetteer& gazetteer, std::string_view name) {
  std::vector<Match> matches;
  std::string key;
  for (std::size_t i = firstIndexEntry(gazetteer, name); i < indexSize(gazetteer); ++i) {
    indexedKey(gazetteer, i, key);
    if (key.compare(0, name.size(), name) != 0) break;
    const IndexEntry entry = indexEntry(gazetteer, i);
    const bool whole = key.size() == name.size();
    const bool prefix = !whole && key[name.size()] == ' ';
    // The keys that go on with another letter come after every prefix.
    if (!whole && !prefix) break;
    // Another name finds its place whole only.
    if (whole || (prefix && entry.name == 0)) matches.push_back({entry.offset, entry.name != 0});
  }
  return matches;
}

// The places whose own name, in another script, is `name` or begins with
// its words, read from every record (a name in ASCII letters has a key in
// ASCII letters, and is passed over).
std::vector<Match> otherScriptMatches(const Gazetteer& gazetteer, std::string_view name) {
  std::vector<Match> matches;
  forEachName(gazetteer, [&](std::uint32_t offset, std::string_view own, std::string_view) {
    if (!isAscii(own) && matchSearchKey(own, name) != KeyMatch::None) {
      matches.push_back({offset, false});
    }
  });
  return matches;
}

// The places that a reading's name matches, the qualifiers not applied, in
// the order a query takes them: the cities matched by their own name, then
// the others; each the most populous first. A place matched by its own
// name and another counts by its own.
std::vector<Match> nameMatches(const Gazetteer& gazetteer, std::string_view name) {
  std::vector<Match> matches =
      isAscii(name) ? indexMatches(gazetteer, name) : otherScriptMatches(gazetteer, name);
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return a.offset != b.offset ? a.offset < b.offset : !a.byOtherName && b.byOtherName;
  });
  matches.erase(std::unique(matches.begin(), matches.end(),
                            [](const Match& a, const Match& b) { return a.offset == b.offset; }),
                matches.end());
  std::stable_partition(matches.begin(), matches.end(), [&](const Match& match) {
    const Gazetteer::Entry entry = placeAt(gazetteer, match.offset);
    return !match.byOtherName && (entry.population >= kCityPopulation || entry.capital);
  });
  return matches;
}

// The name matches of each reading that has qualifiers; none for the others.
std::vector<std::vector<Match>> qualifiedNameMatches(const Gazetteer& gazetteer,
                                                     const std::vector<Reading>& readings) {
  std::vector<std::vector<Match>> matches;
  for (const Reading& reading : readings) {
    matches.push_back(reading.qualifiers.empty() ? std::vector<Match>()
                                                 : nameMatches(gazetteer, reading.name));
  }
  return matches;
}

std::vector<Match> kept(const Gazetteer& gazetteer, const std::vector<Match>& matches,
                        const Reading& reading) {
  if (reading.qualifiers.empty()) return matches;
  const Narrowing narrowing(gazetteer, reading.qualifiers);
  std::vector<Match> kept;
  for (const Match& match : matches) {
    if (narrowing.keeps(placeAt(gazetteer, match.offset))) kept.push_back(match);
  }
  return kept;
}

// The places a query finds: those of the first reading whose name matches
// a place that its qualifiers keep.
std::vector<Match> foundMatches(const Gazetteer& gazetteer, std::string_view query) {
  for (const Reading& reading : readingsOf(query)) {
    std::vector<Match> found = kept(gazetteer, nameMatches(gazetteer, reading.name), reading);
    if (!found.empty()) return found;
  }
  return {};
}

// A query that takes the place at `offset` first: its name with its
// country's code, its division, or both; empty when none does.
std::string queryTaking(const Gazetteer& gazetteer, std::uint32_t offset) {
  const Gazetteer::Entry entry = placeAt(gazetteer, offset);
  const std::string name(entry.name);
  const std::string country(entry.countryCode, 2);
  std::vector<std::string> queries = {name + ", " + country};
  if (entry.division != 0) {
    const std::string division(gazetteer.divisions[entry.division - 1].name);
    if (division.find(',') == std::string::npos) {
      queries.push_back(name + ", " + division);
      queries.push_back(name + ", " + division + ", " + country);
    }
  }
  for (const std::string& query : queries) {
    const std::vector<Match> found = foundMatches(gazetteer, query);
    if (!found.empty() && found.front().offset == offset) return query;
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

// The bit of each ASCII letter (either case) and digit.
constexpr std::array<std::uint64_t, 256> kCharacterBits = [] {
  std::array<std::uint64_t, 256> bits{};
  for (int c = 'a'; c <= 'z'; ++c) bits[c] = bits[c - 'a' + 'A'] = std::uint64_t{1} << (c - 'a');
  for (int c = '0'; c <= '9'; ++c) bits[c] = std::uint64_t{1} << (26 + c - '0');
  return bits;
}();

// The letters and digits that the key of an ASCII text holds, one bit
// each.
std::uint64_t characterSet(std::string_view text) {
  std::uint64_t set = 0;
  for (const char c : text) set |= kCharacterBits[static_cast<unsigned char>(c)];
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

// "Portland, Maine", or "Gibraltar, GI" for a place without a division (or
// whose division's name holds a comma).
std::string nameWithDivision(const Gazetteer& gazetteer, const Gazetteer::Entry& entry) {
  std::string text(entry.name);
  if (entry.division != 0) {
    const std::string_view division = gazetteer.divisions[entry.division - 1].name;
    if (division.find(',') == std::string_view::npos) return text + ", " + std::string(division);
  }
  return text + ", " + std::string(entry.countryCode, 2);
}

// Names known, but the qualifiers of every reading rule out all their places.
std::vector<std::string> divisionSpellings(const Gazetteer& gazetteer,
                                           const std::vector<Reading>& readings,
                                           const std::vector<std::vector<Match>>& matches,
                                           std::size_t count) {
  std::vector<std::string> spellings;
  for (std::size_t r = 0; r < readings.size(); ++r) {
    if (readings[r].qualifiers.empty()) continue;
    for (const Match& match : matches[r]) {
      addUnique(spellings, nameWithDivision(gazetteer, placeAt(gazetteer, match.offset)), count);
    }
    if (!spellings.empty()) return spellings;
  }
  return spellings;
}

std::vector<std::string> nearSpellings(const Gazetteer& gazetteer, const Reading& reading,
                                       std::size_t count) {
  const std::size_t bound = editBound(reading.name);
  const std::uint64_t nameCharacters = characterSet(reading.name);
  std::vector<std::pair<std::size_t, std::uint32_t>> near;  // distance, offset
  std::vector<std::size_t> rows;
  std::string key;
  forEachName(gazetteer, [&](std::uint32_t offset, std::string_view, std::string_view asciiName) {
    // The key of an ASCII text is no longer than the text.
    if (asciiName.size() + bound < reading.name.size()) return;
    if (!mayBeNear(nameCharacters, characterSet(asciiName), bound)) return;
    key.clear();
    appendSearchKey(asciiName, key);
    const std::size_t distance = boundedDistance(reading.name, key, bound, rows);
    if (distance <= bound) near.emplace_back(distance, offset);
  });
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // With the qualifiers as typed, when some of the near places satisfy them.
  const Narrowing narrowing(gazetteer, reading.qualifiers);
  const auto satisfies = [&](std::uint32_t offset) {
    return narrowing.keeps(placeAt(gazetteer, offset));
  };
  const bool narrowed =
      !reading.qualifiers.empty() &&
      std::any_of(near.begin(), near.end(), [&](const auto& one) { return satisfies(one.second); });
  std::string suffix;
  if (narrowed) {
    for (const std::string_view text : reading.qualifierTexts) suffix += ", " + std::string(text);
  }
  std::vector<std::string> spellings;
  std::vector<std::string> keys;  // one spelling a name
  for (const auto& [distance, offset] : near) {
    if (narrowed && !satisfies(offset)) continue;
    const Gazetteer::Entry entry = placeAt(gazetteer, offset);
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
  Gazetteer gazetteer = openGazetteer(bytes);
  checkRecordsAndIndex(gazetteer);
  return gazetteer;
}

std::span<const unsigned char> builtInGazetteerBytes() {
  return {umbrarium_city_bytes,
          static_cast<std::size_t>(umbrarium_city_bytes_end - umbrarium_city_bytes)};
}

const Gazetteer& builtInGazetteer() {
  static const Gazetteer gazetteer = openGazetteer(builtInGazetteerBytes());
  return gazetteer;
}

Gazetteer::Entry placeAt(const Gazetteer& gazetteer, std::uint32_t offset) {
  if (offset >= gazetteer.records.size()) {
    throw GazetteerError("gazetteer file: no place's record at byte " + std::to_string(offset));
  }
  Reader reader(gazetteer.records, offset);
  return readEntry(reader, gazetteer);
}

std::vector<Gazetteer::Entry> everyPlace(const Gazetteer& gazetteer) {
  std::vector<Gazetteer::Entry> places;
  places.reserve(gazetteer.placeCount);
  Reader reader(gazetteer.records);
  for (std::size_t i = 0; i < gazetteer.placeCount; ++i) {
    places.push_back(readEntry(reader, gazetteer));
  }
  return places;
}

std::vector<City> citiesBeginningWith(const Gazetteer& gazetteer, std::string_view text,
                                      std::size_t count) {
  // The index entries whose key begins with the text's, at most this many
  // read, so that a single letter stays quick.
  constexpr std::size_t kMostEntriesRead = 20000;
  const std::string begun = searchKey(text);
  std::vector<std::uint32_t> offsets;
  if (begun.empty()) return {};
  std::string key;
  const std::size_t first = firstIndexEntry(gazetteer, begun);
  for (std::size_t i = first; i < indexSize(gazetteer) && i - first < kMostEntriesRead; ++i) {
    indexedKey(gazetteer, i, key);
    if (key.compare(0, begun.size(), begun) != 0) break;
    offsets.push_back(indexEntry(gazetteer, i).offset);
  }
  // The records come the most populous first: by offset.
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  if (offsets.size() > count) offsets.resize(count);
  std::vector<City> cities;
  for (const std::uint32_t offset : offsets) cities.push_back(cityOf(gazetteer, placeAt(gazetteer, offset)));
  return cities;
}

std::vector<City> citiesOfZone(const Gazetteer& gazetteer, std::string_view zone,
                               std::size_t count) {
  std::vector<City> cities;
  const auto index = std::find(gazetteer.zones.begin(), gazetteer.zones.end(), zone);
  if (index == gazetteer.zones.end()) return cities;
  const auto zoneIndex = static_cast<std::uint32_t>(index - gazetteer.zones.begin());
  Reader reader(gazetteer.records);
  for (std::size_t i = 0; i < gazetteer.placeCount && cities.size() < count; ++i) {
    const Gazetteer::Entry entry = readEntry(reader, gazetteer);
    if (entry.zone == zoneIndex) cities.push_back(cityOf(gazetteer, entry));
  }
  return cities;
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
  for (const Match& match : foundMatches(gazetteer, query)) {
    cities.push_back(cityOf(gazetteer, placeAt(gazetteer, match.offset)));
  }
  return cities;
}

std::optional<PlaceChoice> choosePlace(const Gazetteer& gazetteer, std::string_view query,
                                       std::size_t mostOthers) {
  const std::vector<Match> found = foundMatches(gazetteer, query);
  if (found.empty()) return std::nullopt;
  PlaceChoice choice;
  const Gazetteer::Entry taken = placeAt(gazetteer, found.front().offset);
  choice.taken = cityOf(gazetteer, taken);
  choice.byOtherName = found.front().byOtherName;
  // When the place was taken by another name, the most populous place
  // called so itself is named, however small.
  std::vector<Match> others;
  bool calledSoNamed = !choice.byOtherName;
  for (std::size_t i = 1; i < found.size(); ++i) {
    const bool calledSo = !calledSoNamed && !found[i].byOtherName;
    calledSoNamed = calledSoNamed || calledSo;
    if (calledSo || 10 * placeAt(gazetteer, found[i].offset).population > taken.population) {
      others.push_back(found[i]);
    }
  }
  // The most populous first.
  std::sort(others.begin(), others.end(),
            [](const Match& a, const Match& b) { return a.offset < b.offset; });
  for (const Match& other : others) {
    if (choice.others.size() == mostOthers) {
      ++choice.moreOthers;
      continue;
    }
    choice.others.push_back({cityOf(gazetteer, placeAt(gazetteer, other.offset)),
                             queryTaking(gazetteer, other.offset)});
  }
  return choice;
}

std::vector<std::string> nearestSpellings(const Gazetteer& gazetteer, std::string_view query,
                                          std::size_t count) {
  const std::vector<Reading> readings = readingsOf(query);
  if (readings.empty() || count == 0) return {};
  std::vector<std::string> spellings =
      divisionSpellings(gazetteer, readings, qualifiedNameMatches(gazetteer, readings), count);
  if (!spellings.empty()) return spellings;
  // The reading with the most qualifiers: for "Pariss, Texas", "Pariss"
  // narrowed by "Texas".
  return nearSpellings(gazetteer, readings.back(), count);
}

std::vector<City> findCities(std::string_view query) {
  return findCities(builtInGazetteer(), query);
}

std::optional<PlaceChoice> choosePlace(std::string_view query, std::size_t mostOthers) {
  return choosePlace(builtInGazetteer(), query, mostOthers);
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
