// The subcommand places: the cities of the gazetteer that a query names,
// the most populous first, then the historical sites it names, as text, CSV
// or JSON.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "places/gazetteer.h"
#include "places/historical_sites.h"

namespace umbrarium::cli {

// Lists the cities and the historical sites that QUERY names to `out` (the
// canon is not read).
// Throws ArgumentError for a wrong argument and QueryFailed for a name the
// gazetteer does not know ("no place named 'Xyzzy'", with the nearest
// spellings).
void runPlacesCommand(const SubcommandArguments& arguments, const CanonSource&,
                      std::ostream& out);

// Every place that `query` names, in the order a query takes them (see
// places/gazetteer.h). Throws QueryFailed when there is none: "no place
// named 'Xyzzy'", with the nearest spellings.
std::vector<places::City> citiesNamed(const std::string& query);

// The place that a name such as --place's takes, and a note that says which
// it took and how to ask for the others it may mean, when it may mean
// others with more than a tenth of its people ("taking Washington, US;
// also Washington, GB: say 'Washington, GB'") or was taken by another of
// its names ("taking Kyiv, UA for 'Kiev'"); empty otherwise.
//
// A historical site (places/historical_sites.h) is taken by its name for
// `year` (astronomical) before the site's cityFromYear, a city that bears
// the name too from that year on, and the note says so and how to ask for
// the other ("taking the historical site Rome, Latium, IT for a year before
// 500; the city Rome, IT: say 'Rome, IT'"); "NAME, site" takes the site
// for any year. Throws QueryFailed as citiesNamed does, or for "NAME, site"
// when no site bears NAME.
struct NamedPlace {
  // The place taken; for a historical site its name, region (as the
  // division), country and coordinates, without zone or population.
  places::City city;
  const places::HistoricalSite* site = nullptr;  // the historical site taken, if one is
  std::string note;
};
NamedPlace placeNamed(const std::string& query, int year);

}  // namespace umbrarium::cli
