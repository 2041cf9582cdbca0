// The subcommands: list, show, visible, next and saros answer in one
// command, as text, CSV or JSON (visible and next as iCalendar too); draw
// and map write an eclipse's drawing or world map as a PNG or SVG file.
// Each run here checks its arguments, so that a bad one is named with what
// it expects; the table of subcommands (subcommand_table.h) declares them
// and calls these runs.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "graphics/output.h"

namespace umbrarium::cli {

// The arguments of every subcommand, as typed; they are checked when run.
struct SubcommandArguments {
  std::string from, to, date, deltaT, latitude, longitude, place, series, topic, zone, count,
      fromDate, output, size;
  std::vector<std::string> query;  // the words of places' QUERY, read as one text
  std::string format = "text", time = "ut";
  bool umbralOnly = false, all = false, help = false;
  // Where a run says what it made of an argument, beside its answer
  // (standard error): "umbrarium: taking Washington, US; also ...".
  std::ostream* messages = nullptr;
};

// The sizes of the picture files unless --size gives one.
inline constexpr graphics::PixelSize kDrawingFileSize{1280, 960};
inline constexpr graphics::PixelSize kMapFileSize{1920, 1080};

// The runs of the subcommands with the canon at `canonPath`, their answer to
// `out` (draw and map write their file instead). Each throws ArgumentError
// for an argument that is missing or wrong, QueryFailed, or the canon's own
// errors (canon::CanonFileError).
void runListCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                    std::ostream& out);
void runShowCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                    std::ostream& out);
void runVisibleCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                       std::ostream& out);
void runNextCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                    std::ostream& out);
void runSarosCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                     std::ostream& out);
void runDrawCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                    std::ostream& out);
void runMapCommand(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                   std::ostream& out);

}  // namespace umbrarium::cli
