// The subcommands: list, show, visible, next, saros and places answer in one
// command, as text, CSV or JSON (visible and next as iCalendar too); draw
// and map write an eclipse's drawing or world map as a PNG or SVG file; help
// gives the help of one of them. Arguments are read
// with CLI11; each is checked here, so that a bad one is named with what it
// expects.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "cli/errors.h"
#include "cli/places_command.h"
#include "graphics/output.h"

namespace CLI {
class App;
}

namespace umbrarium::cli {

// The arguments of every subcommand, as typed; they are checked when run.
struct SubcommandArguments {
  std::string from, to, date, deltaT, latitude, longitude, place, series, topic, zone, count,
      fromDate, output, size;
  std::string format = "text", time = "ut";
  bool umbralOnly = false, all = false, help = false;
};

struct Subcommands {
  CLI::App* list = nullptr;
  CLI::App* show = nullptr;
  CLI::App* visible = nullptr;
  CLI::App* saros = nullptr;
  CLI::App* next = nullptr;
  CLI::App* help = nullptr;
  CLI::App* places = nullptr;
  CLI::App* draw = nullptr;
  CLI::App* map = nullptr;
  SubcommandArguments arguments;
  PlacesArguments placesArguments;
};

// The sizes of the picture files unless --size gives one.
inline constexpr graphics::PixelSize kDrawingFileSize{1280, 960};
inline constexpr graphics::PixelSize kMapFileSize{1920, 1080};

// Declares the subcommands and their options on `app`.
void addSubcommands(CLI::App& app, Subcommands& subcommands);

// After the parse: "umbrarium help list" names its topic.
void settleHelpTopic(Subcommands& subcommands);

// The subcommand that the parse found, if any.
const CLI::App* givenSubcommand(const Subcommands& subcommands);

// Runs the given subcommand with the canon at `canonPath`: its answer to
// `out` (help texts too). Throws ArgumentError, QueryFailed, or the canon's
// own errors (canon::CanonFileError).
void runSubcommand(const Subcommands& subcommands, const std::filesystem::path& canonPath,
                   std::ostream& out);

// The help of a subcommand by name; none for a name that is not one.
std::optional<std::string> subcommandHelp(const std::string& name);

}  // namespace umbrarium::cli
