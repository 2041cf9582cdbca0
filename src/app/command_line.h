// The command line: --help, --version and --canon FILE, in the usual GNU
// style. With no argument the program starts as it always has.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "canon/canon_location.h"

namespace umbrarium::app {

// What the command line settles for the run: the canon file every option
// reads.
struct ProgramSettings {
  canon::CanonLocation canon;
};

enum class CommandLineOutcome {
  Continue,   // start the program with the settings
  ExitOk,     // --help or --version has been answered
  ExitError,  // a wrong command line or a missing --canon file has been reported
};

struct CommandLineResult {
  CommandLineOutcome outcome = CommandLineOutcome::Continue;
  int exitStatus = 0;  // the process exit status for the two exits
};

// The exit status for a wrong command line.
inline constexpr int kUsageErrorStatus = 2;

// Parses `arguments` (the program name left out). --help writes the usage to
// `out`; --version writes the name, the version and a line on the canon to
// `out`; a subcommand writes its answer to `out`; a write to `out` that
// fails throws console::OutputFailed. An unknown option, a missing FILE or an
// argument that is not an option writes one line saying what is wrong, and
// where to find help, to `err` (status 2); a --canon FILE that does not
// exist is reported on `err` (status 1). Otherwise the canon is located
// (from `executable` for the installed copy) into `settings` and the outcome
// is Continue.
CommandLineResult parseCommandLine(const std::vector<std::string>& arguments,
                                   const std::optional<std::filesystem::path>& executable,
                                   ProgramSettings& settings, std::ostream& out, std::ostream& err);

// The text of --help.
std::string usageText();
// The text of --version for the canon at `canon`.
std::string versionText(const canon::CanonLocation& canon);

}  // namespace umbrarium::app
