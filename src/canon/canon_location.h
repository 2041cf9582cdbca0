// Which canon file the program reads: the one named on the command line,
// else TENEBRA.TXT in the current folder, else the copy installed with the
// program in share/umbrarium/, found from the executable's own location so
// that a relocated install or an unpacked package finds its canon too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "canon/canon_check.h"

namespace umbrarium::canon {

// The folder of the installed data files, relative to the folder above the
// one that holds the executable (bin/).
inline constexpr const char* kInstalledDataFolder = "share/umbrarium";

struct CanonLocation {
  // The file the options open: the first of the places that exists, or the
  // first place when none does (its opening then fails with "File not
  // found").
  std::filesystem::path path;
  bool found = false;
  // Every place looked in, in order.
  std::vector<std::filesystem::path> placesLookedIn;
};

// The places to look in, in order: only `given` when there is one;
// otherwise TENEBRA.TXT by its bare name (the current folder) and, when the
// executable is known, share/umbrarium/TENEBRA.TXT beside its bin/ folder.
std::vector<std::filesystem::path> canonPlaces(
    const std::optional<std::filesystem::path>& given,
    const std::optional<std::filesystem::path>& executable);

// The first of `places` that exists (any kind of file: one that cannot be
// read is reported when it is opened, not passed over).
CanonLocation locateCanon(const std::vector<std::filesystem::path>& places);

// The path of the running program, from /proc/self/exe; none when it cannot
// be read.
std::optional<std::filesystem::path> runningExecutable();

// The places as the user reads them: absolute, separated by commas.
std::string placesText(const std::vector<std::filesystem::path>& places);

// What --version tells of a canon file: its eclipses and the years of the
// first and the last, or the first fault that makes it no canon
// (canon_check.h).
struct CanonSummary {
  long eclipseCount = 0;
  double firstYear = 0;
  double lastYear = 0;
  std::optional<CanonFault> fault;
};
// The summary of the file at `path`, every line checked; none when it
// cannot be read.
std::optional<CanonSummary> summarizeCanon(const std::filesystem::path& path);

}  // namespace umbrarium::canon
