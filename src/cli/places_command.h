// The subcommand places: the cities of the gazetteer that a query names,
// the most populous first, as text, CSV or JSON.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "places/gazetteer.h"

namespace CLI {
class App;
}

namespace umbrarium::cli {

// The arguments of places, as typed; they are checked when it runs.
struct PlacesArguments {
  std::vector<std::string> query;  // the words of QUERY, read as one text
  std::string format = "text";
  std::string count;  // -n: how many matches to list; all when empty
  bool help = false;
};

// Declares places and its options on `app`; the subcommand.
CLI::App* addPlacesCommand(CLI::App& app, PlacesArguments& arguments);

// Lists the matches to `out`, or the help for --help. Throws ArgumentError
// for a wrong argument and QueryFailed for a name the gazetteer does not
// know ("no place named 'Xyzzy'", with the nearest spellings).
void runPlacesCommand(const PlacesArguments& arguments, std::ostream& out);

// Every city that `query` names, the most populous first. Throws
// QueryFailed when there is none: "no place named 'Xyzzy'", with the nearest
// spellings.
std::vector<places::City> citiesNamed(const std::string& query);

// The help of places.
std::string placesHelp();

}  // namespace umbrarium::cli
