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

#include "canon/canon_text.h"
#include "cli/errors.h"
#include "graphics/output.h"

namespace umbrarium::cli {

// The arguments of every subcommand, as typed; they are checked when run.
struct SubcommandArguments {
  std::string from, to, date, deltaT, latitude, longitude, place, series, topic, zone, count,
      fromDate, output, size, port, host;
  std::string kinds;  // --kind: "total,partial"; every kind when empty
  std::string minMagnitude;  // --min-magnitude: the least magnitude; none when empty
  std::string seen;          // --seen: whole, part, rising or setting; any when empty
  std::vector<std::string> query;  // the words of places' QUERY, read as one text
  std::string format = "text", time = "ut";
  bool umbralOnly = false, all = false, help = false;
  bool beginning = false;  // places: the names that begin with QUERY (the page's suggestions)
  // Where a run says what it made of an argument, beside its answer
  // (standard error): "umbrarium: taking Washington, US; also ...".
  std::ostream* messages = nullptr;
};

// Where a run reads the canon: the file at `path`, opened afresh, or the
// copy of it in `text`, read once and shared by many runs (the server's).
struct CanonSource {
  std::filesystem::path path;
  const canon::CanonText* text = nullptr;
  // Computes a long answer on the calling thread alone, where many runs go
  // on side by side already (the server's requests), instead of on every core.
  bool oneThread = false;
};

// The sizes of the picture files unless --size gives one.
inline constexpr graphics::PixelSize kDrawingFileSize{1280, 960};
inline constexpr graphics::PixelSize kMapFileSize{1920, 1080};

// The runs of the subcommands with the canon at `source`, their answer to
// `out` (draw and map write their file instead). Each throws ArgumentError
// for an argument that is missing or wrong, QueryFailed, or the canon's own
// errors (canon::CanonFileError).
void runListCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out);
void runShowCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out);
void runVisibleCommand(const SubcommandArguments& arguments, const CanonSource& source,
                       std::ostream& out);
void runNextCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out);
void runSarosCommand(const SubcommandArguments& arguments, const CanonSource& source,
                     std::ostream& out);
void runDrawCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out);
void runMapCommand(const SubcommandArguments& arguments, const CanonSource& source,
                   std::ostream& out);

// The Moon's track through the shadow of the eclipse of DATE, for the web
// page's animation, as JSON: the radii, and at each whole minute of UT from
// P1 to P4 the Moon's place on the shadow's plane, the magnitudes as option
// 3's magnitude dialogue gives them at that time, and with a place (--place,
// or --lat and --lon) the local time and the Moon's altitude.
void writeTrackJson(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out);

// The file that draw (worldMap false) or map would write, as bytes, and its
// format; the arguments as those subcommands take them, -o only for the
// format of its name.
struct PictureBytes {
  std::string bytes;
  bool svg = false;
};
PictureBytes pictureCommandBytes(const SubcommandArguments& arguments, const CanonSource& source,
                                 bool worldMap);

}  // namespace umbrarium::cli
