// The subcommand places: the cities of the gazetteer that a query names,
// the most populous first, as text, CSV or JSON.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/subcommands.h"
#include "places/gazetteer.h"

namespace umbrarium::cli {

// Lists the cities that QUERY names to `out` (the canon is not read).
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
// its names ("taking Kyiv, UA for 'Kiev'"); empty otherwise. Throws
// QueryFailed as citiesNamed does.
struct NamedPlace {
  places::City city;
  std::string note;
};
NamedPlace placeNamed(const std::string& query);

}  // namespace umbrarium::cli
