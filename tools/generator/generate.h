// The whole canon, computed by worker processes (the Swiss Ephemeris keeps
// global state and is not thread-safe, so each worker is a forked process with
// its own session) and merged in chronological order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "generator/ephemeris.h"

namespace umbrarium::generator {

struct GeneratorOptions {
  std::string ephemerisPath = kDefaultEphemerisPath;
  int firstYear = -1999;
  int lastYear = 4000;
  int workers = 2;
};

// Raised when the ephemeris files cannot be used: missing folder or files, or
// a first position that does not come from them.
class MissingEphemeris : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks that the folder holds the ephemeris files and that positions at both
// ends of the years come from them; throws MissingEphemeris otherwise.
void checkEphemeris(const std::string& path, int firstYear, int lastYear);

// Called now and then with the fraction done (0 to 1) and the eclipses found.
using ProgressReport = std::function<void(double fraction, std::size_t eclipses)>;

// The canon lines (without line ends) of the years, in chronological order.
// Throws MissingEphemeris, or std::runtime_error when a worker fails.
std::vector<std::string> generateCanon(const GeneratorOptions& options,
                                       const ProgressReport& progress);

// The lines joined, each ended by CR LF.
std::string canonFileText(const std::vector<std::string>& lines);

}  // namespace umbrarium::generator
