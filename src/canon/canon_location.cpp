// Finding the canon file the program reads.
#include "canon/canon_location.h"

#include <system_error>

#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

namespace fs = std::filesystem;

std::vector<fs::path> canonPlaces(const std::optional<fs::path>& given,
                                  const std::optional<fs::path>& executable) {
  if (given) return {*given};
  std::vector<fs::path> places{fs::path(kCanonFileName)};
  // bin/umbrarium -> share/umbrarium/TENEBRA.TXT, both under the same prefix.
  if (executable && executable->has_parent_path()) {
    const fs::path prefix = executable->parent_path().parent_path();
    places.push_back((prefix / kInstalledDataFolder / kCanonFileName).lexically_normal());
  }
  return places;
}

CanonLocation locateCanon(const std::vector<fs::path>& places) {
  CanonLocation location;
  location.placesLookedIn = places;
  for (const fs::path& place : places) {
    std::error_code error;
    if (fs::exists(place, error)) {
      location.path = place;
      location.found = true;
      return location;
    }
  }
  if (!places.empty()) location.path = places.front();
  return location;
}

std::optional<fs::path> runningExecutable() {
  std::error_code error;
  fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return std::nullopt;
  return executable;
}

std::string placesText(const std::vector<fs::path>& places) {
  std::string text;
  for (const fs::path& place : places) {
    if (!text.empty()) text += ", ";
    std::error_code error;
    const fs::path shown = fs::absolute(place, error);
    text += (error ? place : shown).string();
  }
  return text;
}

std::optional<CanonSummary> summarizeCanon(const fs::path& path) {
  CanonSummary summary;
  try {
    CanonFile file;
    file.open(path);
    CanonChecker checker;
    std::string line;
    while (!summary.fault && !file.atEnd()) {
      file.readLine(line);
      summary.fault = checker.check(line, file.lineNumber());
    }
    if (!summary.fault) summary.fault = checker.finish();
    summary.eclipseCount = checker.eclipseCount();
    summary.firstYear = checker.firstYear();
    summary.lastYear = checker.lastYear();
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return summary;
}

}  // namespace umbrarium::canon
