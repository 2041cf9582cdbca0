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

// Every city that `query` names, the most populous first. Throws
// QueryFailed when there is none: "no place named 'Xyzzy'", with the nearest
// spellings.
std::vector<places::City> citiesNamed(const std::string& query);

}  // namespace umbrarium::cli
