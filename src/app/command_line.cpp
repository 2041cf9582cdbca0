// The command line, parsed into the settings of the run.
#include "app/command_line.h"

#include <cmath>
#include <sstream>

#include "app/program.h"
#include "console/cp437.h"

#ifndef UMBRARIUM_VERSION
#error "UMBRARIUM_VERSION is set by the build from the project's version"
#endif

namespace umbrarium::app {

namespace {

constexpr const char* kProgramName = "umbrarium";

// The ephemeris the canon is computed from, by tools/generator.
constexpr const char* kCanonEphemeris = "Swiss Ephemeris (JPL DE431)";

constexpr const char* kUsage =
    R"(Usage: umbrarium [--canon FILE]
       umbrarium --help | --version

Umbrarium lists and describes the 14459 lunar eclipses of the years -1999 to
4000 on an 80 x 25 text terminal: the eclipses of a period, those visible from
a place, the contacts, magnitudes and drawing of one eclipse, and the members
of a Saros series. Everything else is asked on the screen.

Options:
  --canon FILE  read the eclipses from FILE
  --help        show this help and exit
  --version     show the version and the canon's eclipse count, and exit

The canon file is FILE when --canon is given; otherwise TENEBRA.TXT in the
current folder, then PREFIX/share/umbrarium/TENEBRA.TXT, PREFIX being the
folder above the one that holds the program.

List files are written in the current folder: the name typed plus .TXT, in
code page 437 with CR LF line ends.

When standard input or output is not a terminal, or TERM is dumb, the
program reads one answer a line and prints the screen as plain text:
  printf '1\n2007\n2007\nU\nA\nN\n\n0\n' | umbrarium
NO_COLOR set to a non-empty value shows the screen without colours.

Exit status: 0 at the end (choice 0, Ctrl-D or the end of the input), 1 after
a stop on a file error, 2 for a wrong command line, 130 after Ctrl-C, and
128 + N when ended by signal N.
)";

std::string yearText(double year) {
  std::ostringstream text;
  text << std::lround(year);
  return text.str();
}

// Arguments and paths are written as printable text: a control character
// in them cannot reach the terminal.
CommandLineResult usageError(std::ostream& err, const std::string& problem) {
  err << kProgramName << ": " << console::printableUtf8(problem) << "\n" << kUsage;
  return {CommandLineOutcome::ExitError, kUsageErrorStatus};
}

}  // namespace

std::string usageText() {
  return kUsage;
}

std::string versionText(const canon::CanonLocation& canon) {
  std::string text = std::string(kProgramName) + " " + UMBRARIUM_VERSION + "\n";
  if (!canon.found) {
    return text + "Canon: not found (looked in " +
           console::printableUtf8(canon::placesText(canon.placesLookedIn)) + ")\n";
  }
  const std::string file = console::printableUtf8(canon::placesText({canon.path}));
  const auto summary = canon::summarizeCanon(canon.path);
  if (!summary) return text + "Canon: " + file + " cannot be read\n";
  return text + "Canon: " + std::to_string(summary->eclipseCount) + " eclipses from " +
         yearText(summary->firstYear) + " to " + yearText(summary->lastYear) +
         ", computed with the " + kCanonEphemeris + ", in " + file + "\n";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& executable,
                                   ProgramSettings& settings, std::ostream& out,
                                   std::ostream& err) {
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> canonFile;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      return usageError(err, "unexpected argument '" + argument + "'");
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      help = true;
    } else if (argument == "--version") {
      version = true;
    } else if (argument == "--canon") {
      if (i + 1 == arguments.size()) return usageError(err, "option '--canon' needs a FILE");
      canonFile = arguments[++i];
    } else if (argument.rfind("--canon=", 0) == 0) {
      canonFile = argument.substr(8);
    } else {
      return usageError(err, "unknown option '" + argument + "'");
    }
    if (canonFile && canonFile->empty()) return usageError(err, "option '--canon' needs a FILE");
  }

  if (help) {
    out << kUsage;
    return {CommandLineOutcome::ExitOk, 0};
  }
  settings.canon = canon::locateCanon(canon::canonPlaces(canonFile, executable));
  if (version) {
    out << versionText(settings.canon);
    return {CommandLineOutcome::ExitOk, 0};
  }
  if (canonFile && !settings.canon.found) {
    err << kProgramName << ": File not found: the canon file "
        << console::printableUtf8(canon::placesText({settings.canon.path})) << " does not exist\n";
    return {CommandLineOutcome::ExitError, kFileErrorStatus};
  }
  return {CommandLineOutcome::Continue, 0};
}

}  // namespace umbrarium::app
