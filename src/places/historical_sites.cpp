#include "places/historical_sites.h"

#include "places/search_key.h"

namespace umbrarium::places {

namespace {

// The search keys of the words after a comma that ask for the sites alone.
bool asksForSites(std::string_view key) {
  return key == kSiteQualifier || key == "historical site";
}

// How a site's names stand to a query's key: the best of its own name
// (whole or by its first words) and its other names (whole).
KeyMatch siteMatch(const HistoricalSite& site, std::string_view key) {
  KeyMatch best = matchSearchKey(site.name, key);
  if (best == KeyMatch::None) best = matchSearchKey(site.asciiName, key);
  if (best == KeyMatch::Whole) return best;
  std::string_view names = site.otherNames;
  while (!names.empty()) {
    const std::size_t bar = names.find('|');
    const std::string_view name = names.substr(0, bar);
    if (matchSearchKey(name, key) == KeyMatch::Whole) return KeyMatch::Whole;
    names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
  }
  return best;
}

}  // namespace

std::string siteSource(const HistoricalSite& site) {
  if (!site.pleiadesId.empty()) {
    return "https://pleiades.stoa.org/places/" + std::string(site.pleiadesId);
  }
  return std::string(site.coordinatesFrom);
}

std::string siteTitle(const HistoricalSite& site) {
  return std::string(site.name) + ", " + std::string(site.region) + ", " +
         std::string(site.countryCode);
}

SiteQuery findSites(std::string_view query) {
  SiteQuery found;
  std::string_view name = query;
  const std::size_t comma = query.rfind(',');
  if (comma != std::string_view::npos) {
    const std::string qualifier = searchKey(query.substr(comma + 1));
    // "Rome," narrows nothing; "Rome, IT" narrows to the cities.
    if (asksForSites(qualifier)) {
      found.sitesOnly = true;
      name = query.substr(0, comma);
    } else if (!qualifier.empty()) {
      return found;
    } else {
      name = query.substr(0, comma);
    }
  }
  found.nameKey = searchKey(name);
  const std::string& key = found.nameKey;
  if (key.empty()) return found;
  std::vector<const HistoricalSite*> byFirstWords;
  for (const HistoricalSite& site : historicalSites()) {
    switch (siteMatch(site, key)) {
      case KeyMatch::Whole:
        found.sites.push_back(&site);
        break;
      case KeyMatch::Prefix:
        byFirstWords.push_back(&site);
        break;
      case KeyMatch::None:
        break;
    }
  }
  found.sites.insert(found.sites.end(), byFirstWords.begin(), byFirstWords.end());
  return found;
}

}  // namespace umbrarium::places
