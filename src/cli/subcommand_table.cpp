#include "cli/subcommand_table.h"

#include <CLI/CLI.hpp>

#include "cli/places_command.h"

namespace umbrarium::cli {

namespace {

using A = SubcommandArguments;

// ---- The help lines that several subcommands share ----

constexpr std::string_view kFormatHelp = "  -f, --format FMT   text (the default), csv or json\n";
constexpr std::string_view kCalendarFormatHelp =
    "  -f, --format FMT   text (the default), csv, json or ics (iCalendar)\n";
constexpr std::string_view kTimeHelp = "  -t, --time SCALE   ut (the default) or tt\n";
constexpr std::string_view kPlaceHelp =
    "  -p, --place NAME   a city (\"Paris, US\", \"Portland, Maine\"), a historical site\n"
    "                     (\"Babylon\"), or one of option 2's 43 places by number\n";
constexpr std::string_view kLatitudeHelp =
    "      --lat DEG      latitude, degrees, positive north\n";
constexpr std::string_view kLongitudeHelp =
    "      --lon DEG      longitude, degrees, positive EAST of Greenwich\n";
constexpr std::string_view kZoneHelp =
    "      --tz ZONE      the clock: local (a city's own zone, its default), utc\n"
    "                     (the default for coordinates), lmt (local mean time),\n"
    "                     a zone of the system's database, as Asia/Tokyo, or a\n"
    "                     POSIX rule, as JST-9\n";
// --tz where there is no place.
constexpr std::string_view kClockHelp =
    "      --tz ZONE      the clock of the times: utc (the default), local (this\n"
    "                     system's), a zone of the system's database, as Asia/Tokyo,\n"
    "                     or a POSIX rule, as JST-9\n";
constexpr std::string_view kDeltaTHelp =
    "  -d, --delta-t S    Delta T in seconds instead of the proposed one\n";
constexpr std::string_view kOutputHelp =
    "  -o, --output FILE  the file to write: FILE.png (PNG) or FILE.svg (SVG)\n";
constexpr std::string_view kKindHelp =
    "  -k, --kind KINDS   total, partial or penumbral, or several: total,partial\n";
constexpr std::string_view kSizeHelp = "  -s, --size WxH     its size in pixels\n";
constexpr std::string_view kMinMagnitudeHelp =
    "      --min-magnitude M  of magnitude M or more: the umbral magnitude, or the\n"
    "                     penumbral one for a penumbral eclipse\n";
constexpr std::string_view kSeenHelp =
    "      --seen HOW     whole, part, or part with the Moon rising or setting\n";
// --seen where there is no place: refused.
constexpr std::string_view kSeenWithoutPlaceHelp =
    "      --seen HOW     for visible and next: what is seen needs a place\n";

// ---- The options of each subcommand, in the order of its help ----

constexpr OptionEntry kListOptions[] = {
    argument("FROM", ValueKind::Text, &A::from),
    argument("TO", ValueKind::Text, &A::to),
    flagOption("-u,--umbral", &A::umbralOnly,
               "  -u, --umbral       the umbral eclipses only (total and partial)\n"),
    valueOption("-k,--kind", ValueKind::Text, &A::kinds, kKindHelp),
    valueOption("--min-magnitude", ValueKind::Text, &A::minMagnitude, kMinMagnitudeHelp),
    valueOption("--seen", ValueKind::Sighting, &A::seen, kSeenWithoutPlaceHelp),
    valueOption("-f,--format", ValueKind::Format, &A::format, kFormatHelp),
    valueOption("-t,--time", ValueKind::TimeScale, &A::time, kTimeHelp),
    valueOption("--tz", ValueKind::Zone, &A::zone, kClockHelp),
};

constexpr OptionEntry kShowOptions[] = {
    argument("DATE", ValueKind::Text, &A::date),
    valueOption("-d,--delta-t", ValueKind::Text, &A::deltaT, kDeltaTHelp),
    valueOption("-f,--format", ValueKind::Format, &A::format, kFormatHelp),
    valueOption("-t,--time", ValueKind::TimeScale, &A::time, kTimeHelp),
    valueOption("--tz", ValueKind::Zone, &A::zone, kClockHelp),
};

constexpr OptionEntry kVisibleOptions[] = {
    argument("FROM", ValueKind::Text, &A::from),
    argument("TO", ValueKind::Text, &A::to),
    valueOption("-p,--place", ValueKind::Place, &A::place, kPlaceHelp),
    valueOption("--lat", ValueKind::Text, &A::latitude, kLatitudeHelp),
    valueOption("--lon", ValueKind::Text, &A::longitude, kLongitudeHelp),
    valueOption("--tz", ValueKind::Zone, &A::zone, kZoneHelp),
    flagOption("-u,--umbral", &A::umbralOnly, "  -u, --umbral       the umbral eclipses only\n"),
    valueOption("-k,--kind", ValueKind::Text, &A::kinds, kKindHelp),
    valueOption("--min-magnitude", ValueKind::Text, &A::minMagnitude, kMinMagnitudeHelp),
    valueOption("--seen", ValueKind::Sighting, &A::seen, kSeenHelp),
    flagOption("-a,--all", &A::all,
               "  -a, --all          list the eclipses not seen from the place too\n"),
    valueOption("-f,--format", ValueKind::CalendarFormat, &A::format, kCalendarFormatHelp),
    valueOption("-t,--time", ValueKind::TimeScale, &A::time, kTimeHelp),
};

constexpr OptionEntry kNextOptions[] = {
    valueOption("-p,--place", ValueKind::Place, &A::place, kPlaceHelp),
    valueOption("--lat", ValueKind::Text, &A::latitude, kLatitudeHelp),
    valueOption("--lon", ValueKind::Text, &A::longitude, kLongitudeHelp),
    valueOption("--tz", ValueKind::Zone, &A::zone, kZoneHelp),
    valueOption("-n,--count", ValueKind::Text, &A::count,
                "  -n, --count N      how many eclipses, 3 by default, up to 100\n"),
    valueOption("--from", ValueKind::Text, &A::fromDate,
                "      --from DATE    from DATE (YYYY-MM-DD) instead of today\n"),
    flagOption("-u,--umbral", &A::umbralOnly, "  -u, --umbral       the umbral eclipses only\n"),
    valueOption("-k,--kind", ValueKind::Text, &A::kinds, kKindHelp),
    valueOption("--min-magnitude", ValueKind::Text, &A::minMagnitude, kMinMagnitudeHelp),
    valueOption("--seen", ValueKind::Sighting, &A::seen, kSeenHelp),
    valueOption("-f,--format", ValueKind::CalendarFormat, &A::format, kCalendarFormatHelp),
    valueOption("-t,--time", ValueKind::TimeScale, &A::time, kTimeHelp),
};

constexpr OptionEntry kSarosOptions[] = {
    argument("N", ValueKind::Text, &A::series),
    valueOption("-k,--kind", ValueKind::Text, &A::kinds, kKindHelp),
    valueOption("--min-magnitude", ValueKind::Text, &A::minMagnitude, kMinMagnitudeHelp),
    valueOption("--seen", ValueKind::Sighting, &A::seen, kSeenWithoutPlaceHelp),
    valueOption("-f,--format", ValueKind::Format, &A::format, kFormatHelp),
    valueOption("-t,--time", ValueKind::TimeScale, &A::time, kTimeHelp),
    valueOption("--tz", ValueKind::Zone, &A::zone, kClockHelp),
};

constexpr OptionEntry kPlacesOptions[] = {
    wordsArgument("QUERY", &A::query),
    valueOption("-n,--count", ValueKind::Text, &A::count,
                "  -n, --count N      the first N matches only\n"),
    valueOption("-f,--format", ValueKind::Format, &A::format, kFormatHelp),
};

constexpr OptionEntry kDrawOptions[] = {
    argument("DATE", ValueKind::Text, &A::date),
    valueOption("-o,--output", ValueKind::File, &A::output, kOutputHelp),
    valueOption("-s,--size", ValueKind::Text, &A::size, kSizeHelp),
    valueOption("-d,--delta-t", ValueKind::Text, &A::deltaT, kDeltaTHelp),
};

constexpr OptionEntry kMapOptions[] = {
    argument("DATE", ValueKind::Text, &A::date),
    valueOption("-o,--output", ValueKind::File, &A::output, kOutputHelp),
    valueOption("-s,--size", ValueKind::Text, &A::size, kSizeHelp),
    valueOption("-d,--delta-t", ValueKind::Text, &A::deltaT, kDeltaTHelp),
    valueOption("-p,--place", ValueKind::Place, &A::place,
                "  -p, --place NAME   mark a city, a historical site, or a place 1 to 43\n"),
    // One line of the help for both.
    valueOption("--lat", ValueKind::Text, &A::latitude,
                "  --lat DEG --lon DEG  mark a place: latitude north, longitude east positive\n"),
    valueOption("--lon", ValueKind::Text, &A::longitude),
};

constexpr OptionEntry kHelpOptions[] = {
    argument("SUBCOMMAND", ValueKind::Subcommand, &A::topic),
};

void runHelpCommand(const SubcommandArguments& arguments, const CanonSource&, std::ostream& out);

constexpr OptionEntry kServeOptions[] = {
    valueOption("--port", ValueKind::Text, &A::port,
                "      --port N       the port, 8080 unless given; 0 takes a free one\n"),
    valueOption("--host", ValueKind::Text, &A::host,
                "      --host ADDR    the address to listen on, 127.0.0.1 unless given\n"),
};

// ---- The table ----

constexpr SubcommandEntry kSubcommands[] = {
    {"list", "list FROM [TO]", "the eclipses of the years FROM to TO",
     "Usage: umbrarium list FROM [TO] [--umbral] [--format FMT] [--time SCALE]\n"
     "\n"
     "Every eclipse whose canon year lies from FROM to TO (TO defaults to FROM),\n"
     "years -1999 to 4000, negative years as -500.\n",
     kListOptions, true, runListCommand},
    {"show", "show DATE", "one eclipse (YYYY-MM-DD)",
     "Usage: umbrarium show DATE [--delta-t SECONDS] [--format FMT] [--time SCALE]\n"
     "\n"
     "One eclipse: its contacts with the penumbra and the umbra, position angles,\n"
     "magnitudes, Delta T, the point with the Moon at the zenith and the radii.\n"
     "DATE is YYYY-MM-DD in the program's calendar (Julian before 1582-10-15),\n"
     "years counted astronomically (-0500-05-15); it is the canon's date of the\n"
     "eclipse or the date of its maximum in UT.\n",
     kShowOptions, true, runShowCommand},
    {"visible", "visible FROM [TO] -p PLACE",
     "the eclipses seen from a place",
     "Usage: umbrarium visible FROM [TO] (--place NAME | --lat DEG --lon DEG) [options]\n"
     "\n"
     "The eclipses of the years FROM to TO seen from a place: the Moon's altitude\n"
     "and direction at each instant, the verdict (whole; part, the Moon rising or\n"
     "setting during the eclipse; or none), the moonrise or moonset, and the\n"
     "Sun's altitude at the maximum.\n",
     kVisibleOptions, true, runVisibleCommand},
    {"next", "next -p PLACE", "the next eclipses seen from a place",
     "Usage: umbrarium next (--place NAME | --lat DEG --lon DEG) [options]\n"
     "\n"
     "The next eclipses seen, whole or in part, from a place, from today (UT) or\n"
     "from the date given on.\n",
     kNextOptions, true, runNextCommand},
    {"saros", "saros N", "the members of a Saros series",
     "Usage: umbrarium saros N [--format FMT] [--time SCALE]\n"
     "\n"
     "The members of Saros series N, -20 to 217, in the canon's order.\n",
     kSarosOptions, true, runSarosCommand},
    {"places", "places QUERY", "the places a name finds",
     "Usage: umbrarium places QUERY [-n N] [--format FMT]\n"
     "\n"
     "The places that QUERY names: name, division, country, latitude, longitude,\n"
     "time zone and population. QUERY is a place's name in any case, with or\n"
     "without its accents (\"sao paulo\" finds São Paulo), or a large city's\n"
     "other name (\"Kiev\"), narrowed after a comma by a country's code or name\n"
     "(\"Paris, US\", \"Paris, France\"), a division's name (\"Portland, Maine\")\n"
     "or its code (\"Portland, OR\", \"London, ON\"). It finds the places whose\n"
     "name begins with it too (\"Mexico\" finds Mexico City). The cities (15,000\n"
     "people or more, or a capital) called so come first, then the rest, each the\n"
     "most populous first, then the historical sites where eclipses were recorded\n"
     "(\"Babylon\"; \"Rome, site\" for the site alone), whose clock is local mean\n"
     "time (LMT). The gazetteer holds the GeoNames places (geonames.org, CC BY\n"
     "4.0) of at least 1,000 people and every capital.\n",
     kPlacesOptions, false, runPlacesCommand},
    // One line of the usage for draw and map.
    {"draw", "draw|map DATE -o FILE", "its drawing or world map, PNG or SVG",
     "Usage: umbrarium draw DATE -o FILE [--size WxH] [--delta-t SECONDS]\n"
     "\n"
     "The drawing of one eclipse, as option 3 shows it, written as a PNG or SVG\n"
     "file: the shadow, the Moon's path and the Moon at the maximum, north up and\n"
     "west to the right. DATE is as for show. The size is 1280x960 unless given;\n"
     "another shape widens the picture about its middle.\n",
     kDrawOptions, true, runDrawCommand},
    {"map", "", "the world map of one eclipse as a file",
     "Usage: umbrarium map DATE -o FILE [--size WxH] [--place NAME | --lat DEG --lon DEG]\n"
     "\n"
     "The world map of one eclipse, written as a PNG or SVG file: where the whole\n"
     "eclipse is seen, where the Moon rises or sets during it and where none of it\n"
     "is, with the horizon curves of the contacts, the point with the Moon at the\n"
     "zenith and a legend, centred on the Moon. DATE is as for show. The size is\n"
     "1920x1080 unless given, and no narrower than 4:3.\n",
     kMapOptions, true, runMapCommand},
    // Its run is the program's own (app/): the server is a face of its own.
    {kServeSubcommand, "serve [--port N]", "the web page, on this computer",
     "Usage: umbrarium serve [--port N] [--host ADDR]\n"
     "\n"
     "Serves the web page of the canon and its API at http://127.0.0.1:8080/:\n"
     "the eclipses seen from a city, the list of a period, one eclipse with its\n"
     "map and an animation, the Saros series. The first line written is the\n"
     "address; it serves until interrupted (Ctrl-C) or terminated. Only this\n"
     "computer can reach it unless --host names another address.\n",
     kServeOptions, true, nullptr},
    {kHelpSubcommand, "help SUBCOMMAND", "the help of a subcommand",
     "Usage: umbrarium help [SUBCOMMAND]\n"
     "\n"
     "The help of a subcommand: list, show, visible, next, saros, places, draw, map\n"
     "or serve.\n",
     kHelpOptions, false, runHelpCommand},
};

// "umbrarium help NAME": the help of NAME, or of help itself.
void runHelpCommand(const SubcommandArguments& arguments, const CanonSource&, std::ostream& out) {
  const std::string_view topic = arguments.topic.empty() ? kHelpSubcommand : arguments.topic;
  const SubcommandEntry* subcommand = findSubcommand(topic);
  if (subcommand == nullptr) {
    throw ArgumentError("invalid SUBCOMMAND " + quotedArgument(arguments.topic) + ": expected " +
                        subcommandNames(true));
  }
  out << subcommandHelp(*subcommand);
}

// Where in the usage the subcommands' summaries begin, and how a line of
// it begins.
constexpr std::size_t kUsageSummaryColumn = 44;
constexpr std::string_view kUsageIndent = "       umbrarium ";

}  // namespace

std::string_view longName(const OptionEntry& option) {
  const std::size_t comma = option.names.find(',');
  return comma == std::string_view::npos ? option.names : option.names.substr(comma + 1);
}

std::string_view shortName(const OptionEntry& option) {
  const std::size_t comma = option.names.find(',');
  return comma == std::string_view::npos ? std::string_view() : option.names.substr(0, comma);
}

std::span<const SubcommandEntry> subcommandTable() {
  return kSubcommands;
}

const SubcommandEntry* findSubcommand(std::string_view name) {
  for (const SubcommandEntry& subcommand : kSubcommands) {
    if (subcommand.name == name) return &subcommand;
  }
  return nullptr;
}

std::string subcommandHelp(const SubcommandEntry& subcommand) {
  std::string options;
  for (const OptionEntry& option : subcommand.options) options += option.help;
  if (subcommand.readsCanon) options += kCanonOption.help;
  std::string help(subcommand.about);
  if (!options.empty()) help += "\nOptions:\n" + options;
  return help;
}

std::string usageLines() {
  std::string lines;
  for (const SubcommandEntry& subcommand : kSubcommands) {
    if (subcommand.synopsis.empty()) continue;
    std::string line = std::string(kUsageIndent) + std::string(subcommand.synopsis);
    // A synopsis too long for its column has the summary under it.
    if (line.size() >= kUsageSummaryColumn) {
      lines += line + "\n";
      line.clear();
    }
    line.resize(kUsageSummaryColumn, ' ');
    lines += line + std::string(subcommand.summary) + "\n";
  }
  return lines;
}

std::string subcommandNames(bool withHelp) {
  std::vector<std::string_view> names;
  for (const SubcommandEntry& subcommand : kSubcommands) {
    if (withHelp || subcommand.name != kHelpSubcommand) names.push_back(subcommand.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

void addSubcommands(CLI::App& app, Subcommands& subcommands) {
  SubcommandArguments& arguments = subcommands.arguments;
  subcommands.commands.clear();
  subcommands.emptyOption.clear();
  for (const SubcommandEntry& subcommand : kSubcommands) {
    CLI::App* command =
        app.add_subcommand(std::string(subcommand.name), std::string(subcommand.summary));
    // A repeated option counts once, the last one given.
    command->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->set_help_flag();
    command->add_flag(std::string(kHelpOption.names), arguments.help);
    for (const OptionEntry& option : subcommand.options) {
      const std::string names(option.names);
      if (option.flag != nullptr) {
        command->add_flag(names, arguments.*option.flag);
      } else if (option.words != nullptr) {
        command->add_option(names, arguments.*option.words);
      } else {
        CLI::Option* added = command->add_option(names, arguments.*option.text);
        if (!isArgument(option)) {
          const std::string_view name = longName(option);
          added->check(CLI::Validator(
              [&subcommands, name](std::string& value) {
                if (value.empty() && subcommands.emptyOption.empty()) {
                  subcommands.emptyOption = std::string(name);
                }
                return std::string();
              },
              ""));
        }
      }
    }
    subcommands.commands.push_back(command);
  }
}

void settleHelpTopic(Subcommands& subcommands) {
  const SubcommandEntry* given = givenSubcommand(subcommands);
  if (given == nullptr || given->name != kHelpSubcommand) return;
  if (!subcommands.arguments.topic.empty()) return;
  // "help list": the parser takes the word for the subcommand itself.
  const std::span<const SubcommandEntry> table = kSubcommands;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].name != kHelpSubcommand && subcommands.commands[i]->parsed()) {
      subcommands.arguments.topic = table[i].name;
    }
  }
}

const SubcommandEntry* givenSubcommand(const Subcommands& subcommands) {
  // help first: in "help list" both are parsed.
  const SubcommandEntry* given = nullptr;
  for (std::size_t i = 0; i < subcommands.commands.size(); ++i) {
    if (!subcommands.commands[i]->parsed()) continue;
    if (kSubcommands[i].name == kHelpSubcommand) return &kSubcommands[i];
    if (given == nullptr) given = &kSubcommands[i];
  }
  return given;
}

void runSubcommand(const Subcommands& subcommands, const CanonSource& source,
                   std::ostream& out) {
  const SubcommandEntry* subcommand = givenSubcommand(subcommands);
  if (subcommand == nullptr) return;
  if (subcommands.arguments.help) {
    out << subcommandHelp(*subcommand);
    return;
  }
  if (!subcommands.emptyOption.empty()) {
    throw ArgumentError("option '" + subcommands.emptyOption + "' needs a value");
  }
  subcommand->run(subcommands.arguments, source, out);
}

}  // namespace umbrarium::cli
