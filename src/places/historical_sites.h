// The historical observing sites: places where ancient and medieval eclipse
// records were made (Babylon, Alexandria, Chang'an, Kyoto, ...), each with
// its coordinates and where they come from. The table is data/sites.csv,
// compiled into the program by tools/sites/embed_sites.cmake.
//
// A site has no time zone: its clock is the local mean time of its
// longitude. A name that a site and a city of the gazetteer both bear
// ("Rome", "Memphis", "Alexandria") means the site for the years before the
// site's `cityFromYear` and the city from then on; the command line decides
// (cli/places_command.h).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::places {

struct HistoricalSite {
  std::string_view name;        // UTF-8, as the lists show it: "Córdoba"
  std::string_view asciiName;   // in ASCII letters: "Cordoba"
  std::string_view otherNames;  // its other names, '|' between them: "Corduba|Qurtuba"
  std::string_view region;      // the historical region: "al-Andalus"
  std::string_view countryCode;  // ISO 3166-1 alpha-2 of the country it lies in now
  double latitudeDegrees = 0;   // north positive
  double longitudeDegrees = 0;  // EAST positive
  // Where the coordinates come from: "Pleiades" (the place's own, see
  // `pleiadesId`), "GeoNames: Luxor, EG" (the gazetteer's place that the
  // query after the colon takes), "Wikipedia: Memphis, Egypt".
  std::string_view coordinatesFrom;
  std::string_view pleiadesId;  // "893951"; empty for a place Pleiades does not hold
  // From this year on (astronomical numbering) the name means the city of
  // the gazetteer that bears it too, if there is one: 500 for the sites of
  // antiquity, 1600 for those whose records are medieval.
  int cityFromYear = 500;
  std::string_view note;  // what was recorded there
};

// Every site, in the order of data/sites.csv.
std::span<const HistoricalSite> historicalSites();

// The site's source as a reader can follow it: its Pleiades URI
// ("https://pleiades.stoa.org/places/893951") where it has one, otherwise
// where its coordinates come from ("GeoNames: Luxor, EG").
std::string siteSource(const HistoricalSite& site);

// "Babylon, Babylonia, IQ": the name, the region and the country code.
std::string siteTitle(const HistoricalSite& site);

// The words after a comma that ask for the sites alone: "Rome, site".
inline constexpr std::string_view kSiteQualifier = "site";

// How a query names sites.
struct SiteQuery {
  std::vector<const HistoricalSite*> sites;  // those it names, the likeliest first
  bool sitesOnly = false;  // it ends in ", site" (or ", historical site")
  std::string nameKey;     // the search key of the name it asks for: "rome"
};

// The sites a query names: those whose name or other name is the query's
// (compared on their search keys, so that case, accents and punctuation do
// not matter), then those whose name begins with it as whole words
// ("Chichen" for Chichen Itza); each group in the table's order. A query
// narrowed after a comma names sites only when it is narrowed by "site" or
// "historical site" ("Rome, site"); a country or a division ("Rome, IT")
// narrows it to the gazetteer's cities.
SiteQuery findSites(std::string_view query);

}  // namespace umbrarium::places
