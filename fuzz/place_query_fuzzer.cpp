// Fuzz target: any bytes as a place query, and as a gazetteer file.
// - The search key of the bytes is its own key, with no space at either end
//   nor two in a row, and the quick matcher agrees with it: the bytes match
//   their key whole, and with a word added they begin with it.
// - What the query finds comes in two runs, each the most populous first
//   (the cities called so, then the rest), the first of them what the
//   query takes; for a query that finds nothing, every spelling offered
//   finds something. Whatever it shows is printable and cut to length.
// - The historical sites it names are each named once, and each is the
//   first that its own name finds; it names none without a name.
// - As a gazetteer file the bytes are refused (GazetteerError) or read into
//   tables whose indices are all in range.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/gazetteer.h"
#include "places/historical_sites.h"
#include "places/search_key.h"

namespace {

namespace places = umbrarium::places;

void checkKey(std::string_view bytes) {
  const std::string key = places::searchKey(bytes);
  if (places::searchKey(key) != key) __builtin_trap();
  if (!key.empty() && (key.front() == ' ' || key.back() == ' ')) __builtin_trap();
  if (key.find("  ") != std::string::npos) __builtin_trap();
  if (places::displayWidth(bytes) > bytes.size() + 1) __builtin_trap();
  if (key.empty()) return;
  if (places::matchSearchKey(bytes, key) != places::KeyMatch::Whole) __builtin_trap();
  if (places::matchSearchKey(std::string(bytes) + " x", key) != places::KeyMatch::Prefix) {
    __builtin_trap();
  }
}

void checkQuery(std::string_view query) {
  const std::string shown = places::printableText(query, 80);
  if (shown.size() > 80 * 4 + 3) __builtin_trap();
  const std::vector<places::City> cities = places::findCities(query);
  std::size_t drops = 0;
  for (std::size_t i = 1; i < cities.size(); ++i) {
    drops += cities[i - 1].population < cities[i].population;
  }
  if (drops > 1) __builtin_trap();
  const std::optional<places::PlaceChoice> choice = places::choosePlace(query, 3);
  if (choice.has_value() != !cities.empty()) __builtin_trap();
  if (choice && choice->taken.name != cities.front().name) __builtin_trap();
  if (!cities.empty()) return;
  const std::vector<std::string> spellings = places::nearestSpellings(query, 3);
  if (spellings.size() > 3) __builtin_trap();
  for (const std::string& spelling : spellings) {
    if (places::findCities(spelling).empty()) __builtin_trap();
  }
}

void checkSites(std::string_view query) {
  const places::SiteQuery found = places::findSites(query);
  if (found.nameKey.empty() && !found.sites.empty()) __builtin_trap();
  for (const places::HistoricalSite* site : found.sites) {
    if (std::count(found.sites.begin(), found.sites.end(), site) != 1) __builtin_trap();
    const places::SiteQuery again = places::findSites(site->name);
    if (again.sites.empty() || again.sites.front() != site) __builtin_trap();
  }
}

void checkFile(const std::uint8_t* data, std::size_t size) {
  try {
    const places::Gazetteer gazetteer = places::decodeGazetteer({data, size});
    for (const places::Gazetteer::Entry& entry : places::everyPlace(gazetteer)) {
      if (entry.zone >= gazetteer.zones.size()) __builtin_trap();
      if (entry.division > gazetteer.divisions.size()) __builtin_trap();
      (void)places::cityOf(gazetteer, entry);
    }
    (void)places::findCities(gazetteer, "a, b");
    (void)places::choosePlace(gazetteer, "a", 2);
    (void)places::nearestSpellings(gazetteer, "ab", 2);
  } catch (const places::GazetteerError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkKey(bytes);
  checkQuery(bytes);
  checkSites(bytes);
  checkFile(data, size);
  return 0;
}
