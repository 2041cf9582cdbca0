#include "cli/subcommands.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "canon/calendar.h"
#include "canon/canon_file.h"
#include "canon/canon_range.h"
#include "canon/delta_t.h"
#include "canon/period_scan.h"
#include "canon/record.h"
#include "cli/eclipse_report.h"
#include "cli/time_text.h"
#include "cli/writers.h"
#include "sky/places.h"

namespace umbrarium::cli {

namespace {

constexpr const char* kFormatHelp = "  -f, --format FMT   text (the default), csv or json\n";
constexpr const char* kTimeHelp = "  -t, --time SCALE   ut (the default) or tt\n";
constexpr const char* kCanonHelp = "      --canon FILE   read the eclipses from FILE\n";

const std::string kListHelp =
    std::string(
        "Usage: umbrarium list FROM [TO] [--umbral] [--format FMT] [--time SCALE]\n"
        "\n"
        "Every eclipse whose canon year lies from FROM to TO (TO defaults to FROM),\n"
        "years -1999 to 4000, negative years as -500.\n"
        "\n"
        "Options:\n"
        "  -u, --umbral       the umbral eclipses only (total and partial)\n") +
    kFormatHelp + kTimeHelp + kCanonHelp;

const std::string kShowHelp =
    std::string(
        "Usage: umbrarium show DATE [--delta-t SECONDS] [--format FMT] [--time SCALE]\n"
        "\n"
        "One eclipse: its contacts with the penumbra and the umbra, position angles,\n"
        "magnitudes, Delta T, the point with the Moon at the zenith and the radii.\n"
        "DATE is YYYY-MM-DD in the program's calendar (Julian before 1582-10-15),\n"
        "years counted astronomically (-0500-05-15); it is the canon's date of the\n"
        "eclipse or the date of its maximum in UT.\n"
        "\n"
        "Options:\n"
        "  -d, --delta-t S    Delta T in seconds instead of the proposed one\n") +
    kFormatHelp + kTimeHelp + kCanonHelp;

const std::string kVisibleHelp =
    std::string(
        "Usage: umbrarium visible FROM [TO] (--lat DEG --lon DEG | --place N) [options]\n"
        "\n"
        "The eclipses of the years FROM to TO seen from a place, with the Moon's\n"
        "altitude and azimuth at each instant and the verdict: whole, part (the\n"
        "Moon rises or sets during the eclipse) or none, judged on the Moon's\n"
        "centre at the maximum and the contacts with the umbra.\n"
        "\n"
        "Options:\n"
        "      --lat DEG      latitude, degrees, positive north\n"
        "      --lon DEG      longitude, degrees, positive EAST of Greenwich\n"
        "  -p, --place N      one of the program's 43 places, 1 to 43 (see option 2)\n"
        "  -u, --umbral       the umbral eclipses only\n"
        "  -a, --all          list the eclipses not seen from the place too\n") +
    kFormatHelp + kTimeHelp + kCanonHelp;

const std::string kSarosHelp =
    std::string(
        "Usage: umbrarium saros N [--format FMT] [--time SCALE]\n"
        "\n"
        "The members of Saros series N, -20 to 217, in the canon's order.\n"
        "\n"
        "Options:\n") +
    kFormatHelp + kTimeHelp + kCanonHelp;

const std::string kHelpHelp =
    "Usage: umbrarium help [SUBCOMMAND]\n"
    "\n"
    "The help of a subcommand: list, show, visible, saros or places.\n";

// A whole or decimal number, the whole text; none otherwise.
std::optional<double> numberOf(const std::string& text) {
  double value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
  if (result.ec != std::errc{} || result.ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long> wholeNumberOf(const std::string& text) {
  const std::optional<double> value = numberOf(text);
  if (!value || *value != std::floor(*value) || std::fabs(*value) > 1e9) return std::nullopt;
  return static_cast<long>(*value);
}

[[noreturn]] void refuse(std::string_view name, const std::string& value,
                         std::string_view expected) {
  throw ArgumentError("invalid " + std::string(name) + " '" + value + "': expected " +
                      std::string(expected));
}

int yearArgument(std::string_view name, const std::string& text) {
  const std::optional<long> year = wholeNumberOf(text);
  if (!year || *year < canon::kFirstCanonYear || *year > canon::kLastCanonYear) {
    refuse(name, text, "a year from -1999 to 4000");
  }
  return static_cast<int>(*year);
}

struct Period {
  int first = 0, last = 0;
};

Period periodArguments(const SubcommandArguments& arguments) {
  Period period;
  period.first = yearArgument("FROM", arguments.from);
  period.last = arguments.to.empty() ? period.first : yearArgument("TO", arguments.to);
  if (period.last < period.first) {
    refuse("TO", arguments.to, "a year not before FROM (" + arguments.from + ")");
  }
  return period;
}

double degreesArgument(std::string_view name, const std::string& text, double limit,
                       std::string_view expected) {
  const std::optional<double> value = numberOf(text);
  if (!value || std::fabs(*value) > limit) refuse(name, text, expected);
  return *value;
}

Format formatArgument(const std::string& text) {
  if (text == "text") return Format::Text;
  if (text == "csv") return Format::Csv;
  if (text == "json") return Format::Json;
  refuse("--format", text, "text, csv or json");
}

TimeScale timeArgument(const std::string& text) {
  if (text == "ut" || text == "UT") return TimeScale::Universal;
  if (text == "tt" || text == "TT") return TimeScale::Dynamical;
  refuse("--time", text, "ut or tt");
}

// The place of `visible`, and the heading that names it.
struct PlaceArgument {
  Observer observer;
  std::string title;
};

std::string degreesText(double value, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f°%c", std::fabs(value), value < 0 ? negative : positive);
  return text;
}

PlaceArgument placeArgument(const SubcommandArguments& arguments) {
  const bool byNumber = !arguments.place.empty();
  const bool byCoordinates = !arguments.latitude.empty() || !arguments.longitude.empty();
  if (byNumber && byCoordinates) {
    throw ArgumentError("--place cannot be given with --lat and --lon");
  }
  PlaceArgument place;
  if (byNumber) {
    const std::optional<long> number = wholeNumberOf(arguments.place);
    if (!number || *number < 1 || *number > sky::kBuiltInPlaceCount) {
      refuse("--place", arguments.place, "a place number from 1 to 43");
    }
    const sky::BuiltInPlace& entry = sky::builtInPlaces[static_cast<std::size_t>(*number - 1)];
    place.observer = {-entry.longitude, entry.latitude};
    place.title = std::string(entry.name);
  } else {
    if (arguments.latitude.empty() || arguments.longitude.empty()) {
      throw ArgumentError("a place needs --lat and --lon, or --place");
    }
    place.observer.latitude =
        degreesArgument("--lat", arguments.latitude, 90, "a latitude from -90 to 90 degrees");
    place.observer.longitudeEast = degreesArgument(
        "--lon", arguments.longitude, 180, "a longitude from -180 to 180 degrees, east positive");
  }
  place.title = "Lunar eclipses visible from " + (place.title.empty() ? "" : place.title + ", ") +
                degreesText(place.observer.latitude, 'N', 'S') + " " +
                degreesText(place.observer.longitudeEast, 'E', 'W');
  return place;
}

std::vector<canon::EclipseRecord> recordsOfPeriod(const std::filesystem::path& canonPath,
                                                  double firstYear, double lastYear,
                                                  bool umbralOnly) {
  std::vector<canon::EclipseRecord> records;
  canon::CanonFile canonFile;
  canonFile.open(canonPath);
  canon::scanPeriod(canonFile, firstYear, lastYear, umbralOnly,
                    [&](const canon::EclipseRecord& record) { records.push_back(record); });
  return records;
}

double proposedDeltaT(const canon::EclipseRecord& record) {
  return canon::deltaTSeconds(record.year, record.month);
}

// The reports, with the model's Delta T as the period lists have it, of the
// eclipses of the years firstYear to lastYear that `wanted` takes.
template <typename Wanted>
std::vector<EclipseReport> reportsOfPeriod(const std::filesystem::path& canonPath, double firstYear,
                                           double lastYear, bool umbralOnly,
                                           const SubcommandArguments& arguments,
                                           const std::optional<Observer>& observer,
                                           Wanted&& wanted) {
  const TimeScale scale = timeArgument(arguments.time);
  std::vector<EclipseReport> reports;
  for (const canon::EclipseRecord& record :
       recordsOfPeriod(canonPath, firstYear, lastYear, umbralOnly)) {
    if (wanted(record)) {
      reports.push_back(eclipseReport(record, proposedDeltaT(record), scale, observer));
    }
  }
  return reports;
}

bool everyEclipse(const canon::EclipseRecord&) {
  return true;
}

void runList(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
             std::ostream& out) {
  const Period period = periodArguments(arguments);
  const Format format = formatArgument(arguments.format);
  const std::vector<EclipseReport> reports =
      reportsOfPeriod(canonPath, period.first, period.last, arguments.umbralOnly, arguments,
                      std::nullopt, everyEclipse);
  out << formatReports(reports, ReportKind::List, format, {});
}

void runVisible(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
                std::ostream& out) {
  const Period period = periodArguments(arguments);
  const PlaceArgument place = placeArgument(arguments);
  const Format format = formatArgument(arguments.format);
  std::vector<EclipseReport> reports =
      reportsOfPeriod(canonPath, period.first, period.last, arguments.umbralOnly, arguments,
                      place.observer, everyEclipse);
  if (!arguments.all) {
    std::erase_if(reports, [](const EclipseReport& report) {
      return report.verdict == sky::EclipseVisibility::None;
    });
  }
  out << formatReports(reports, ReportKind::Visible, format, {place.title});
}

void runSaros(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
              std::ostream& out) {
  const std::optional<long> series = wholeNumberOf(arguments.series);
  if (!series || *series < canon::kFirstSarosSeries || *series > canon::kLastSarosSeries) {
    refuse("N", arguments.series, "a Saros series from -20 to 217");
  }
  const Format format = formatArgument(arguments.format);
  const std::vector<EclipseReport> reports =
      reportsOfPeriod(canonPath, canon::kFirstCanonYear, canon::kLastCanonYear, false, arguments,
                      std::nullopt, [&](const canon::EclipseRecord& record) {
                        return record.saros == static_cast<double>(*series);
                      });
  out << formatReports(reports, ReportKind::List, format,
                       {"Saros series " + std::to_string(*series) + ": " +
                        std::to_string(reports.size()) + " eclipses"});
}

// The Julian Day at 0h of a date.
double julianDayOf(const CivilDate& date) {
  return canon::julianDayOfDate(date.year, static_cast<std::int16_t>(date.month), date.day);
}

bool sameDate(const CivilDate& a, const CivilDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

void runShow(const SubcommandArguments& arguments, const std::filesystem::path& canonPath,
             std::ostream& out) {
  const std::optional<CivilDate> date = parseIsoDate(arguments.date);
  if (!date) refuse("DATE", arguments.date, "a date YYYY-MM-DD, such as 2007-08-28 or -0500-05-15");
  if (date->year < canon::kFirstCanonYear - 1 || date->year > canon::kLastCanonYear + 1) {
    refuse("DATE", arguments.date, "a date in the years -1999 to 4000");
  }
  std::optional<double> deltaT;
  if (!arguments.deltaT.empty()) {
    deltaT = numberOf(arguments.deltaT);
    if (!deltaT || std::fabs(*deltaT) > 1e7) {
      refuse("--delta-t", arguments.deltaT, "a number of seconds");
    }
  }
  const Format format = formatArgument(arguments.format);
  const TimeScale scale = timeArgument(arguments.time);

  // The eclipses of the year before to the year after, for a date near the
  // turn of a year and for the nearest one.
  const double wanted = julianDayOf(*date);
  std::optional<canon::EclipseRecord> match;
  std::optional<CivilDate> nearest;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const canon::EclipseRecord& record :
       recordsOfPeriod(canonPath, date->year - 1, date->year + 1, false)) {
    // The Delta T that option 3 proposes: the model's, to the whole second.
    const double recordDeltaT = deltaT ? *deltaT : std::floor(proposedDeltaT(record) + 0.5);
    const CivilDate canonDate{static_cast<int>(record.year), record.month,
                              static_cast<int>(record.day)};
    const EclipseReport report = eclipseReport(record, recordDeltaT, TimeScale::Universal, {});
    const InstantReport* maximum = report.instant(InstantName::Max);
    const bool byMaximum =
        maximum != nullptr && sameDate(civilInstantOfJulianDay(maximum->julianDay).date, *date);
    if (sameDate(canonDate, *date) || byMaximum) {
      match = record;
      break;
    }
    const double distance = std::fabs(julianDayOf(canonDate) - wanted);
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = canonDate;
    }
  }
  if (!match) {
    std::string message = "no eclipse on " + isoDate(*date);
    if (nearest) message += "; the nearest is " + isoDate(*nearest);
    throw QueryFailed(message);
  }
  const double recordDeltaT = deltaT ? *deltaT : std::floor(proposedDeltaT(*match) + 0.5);
  out << formatReports({eclipseReport(*match, recordDeltaT, scale, std::nullopt)}, ReportKind::Show,
                       format, {});
}

}  // namespace

std::optional<std::string> subcommandHelp(const std::string& name) {
  if (name == "list") return kListHelp;
  if (name == "show") return kShowHelp;
  if (name == "visible") return kVisibleHelp;
  if (name == "saros") return kSarosHelp;
  if (name == "help") return kHelpHelp;
  if (name == "places") return placesHelp();
  return std::nullopt;
}

void addSubcommands(CLI::App& app, Subcommands& subcommands) {
  SubcommandArguments& a = subcommands.arguments;
  const auto common = [&](CLI::App* command) {
    // A repeated option counts once, the last one given.
    command->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    command->set_help_flag();
    command->add_flag("-h,--help", a.help);
    command->add_option("-f,--format", a.format);
    command->add_option("-t,--time", a.time);
    return command;
  };
  subcommands.list = common(app.add_subcommand("list", "the eclipses of a period"));
  subcommands.list->add_option("FROM", a.from);
  subcommands.list->add_option("TO", a.to);
  subcommands.list->add_flag("-u,--umbral", a.umbralOnly);

  subcommands.show = common(app.add_subcommand("show", "one eclipse"));
  subcommands.show->add_option("DATE", a.date);
  subcommands.show->add_option("-d,--delta-t", a.deltaT);

  subcommands.visible = common(app.add_subcommand("visible", "the eclipses seen from a place"));
  subcommands.visible->add_option("FROM", a.from);
  subcommands.visible->add_option("TO", a.to);
  subcommands.visible->add_option("--lat", a.latitude);
  subcommands.visible->add_option("--lon", a.longitude);
  subcommands.visible->add_option("-p,--place", a.place);
  subcommands.visible->add_flag("-u,--umbral", a.umbralOnly);
  subcommands.visible->add_flag("-a,--all", a.all);

  subcommands.saros = common(app.add_subcommand("saros", "the members of a Saros series"));
  subcommands.saros->add_option("N", a.series);

  subcommands.places = addPlacesCommand(app, subcommands.placesArguments);

  subcommands.help = app.add_subcommand("help", "the help of a subcommand");
  subcommands.help->set_help_flag();
  subcommands.help->add_flag("-h,--help", a.help);
  subcommands.help->add_option("SUBCOMMAND", a.topic);
}

const CLI::App* givenSubcommand(const Subcommands& subcommands) {
  for (const CLI::App* command : {subcommands.help, subcommands.list, subcommands.show,
                                  subcommands.visible, subcommands.saros, subcommands.places}) {
    if (command != nullptr && command->parsed()) return command;
  }
  return nullptr;
}

void settleHelpTopic(Subcommands& subcommands) {
  if (subcommands.help == nullptr || !subcommands.help->parsed()) return;
  if (!subcommands.arguments.topic.empty()) return;
  // "help list": the parser takes the word for the subcommand itself.
  for (const CLI::App* command : {subcommands.list, subcommands.show, subcommands.visible,
                                  subcommands.saros, subcommands.places}) {
    if (command->parsed()) subcommands.arguments.topic = command->get_name();
  }
}

void runSubcommand(const Subcommands& subcommands, const std::filesystem::path& canonPath,
                   std::ostream& out) {
  const CLI::App* command = givenSubcommand(subcommands);
  if (command == nullptr) return;
  const SubcommandArguments& arguments = subcommands.arguments;
  if (arguments.help) {
    out << *subcommandHelp(command->get_name());
    return;
  }
  if (command == subcommands.help) {
    if (arguments.topic.empty()) {
      out << kHelpHelp;
      return;
    }
    const std::optional<std::string> help = subcommandHelp(arguments.topic);
    if (!help) refuse("SUBCOMMAND", arguments.topic, "list, show, visible, saros, places or help");
    out << *help;
    return;
  }
  if (command == subcommands.places) {
    runPlacesCommand(subcommands.placesArguments, out);
    return;
  }
  const auto required = [](const std::string& value, std::string_view name, std::string_view what) {
    if (value.empty()) throw ArgumentError(std::string(name) + " is missing: " + std::string(what));
  };
  if (command == subcommands.list) {
    required(arguments.from, "FROM", "the first year");
    runList(arguments, canonPath, out);
  } else if (command == subcommands.visible) {
    required(arguments.from, "FROM", "the first year");
    runVisible(arguments, canonPath, out);
  } else if (command == subcommands.saros) {
    required(arguments.series, "N", "the number of a Saros series");
    runSaros(arguments, canonPath, out);
  } else if (command == subcommands.show) {
    required(arguments.date, "DATE", "a date YYYY-MM-DD");
    runShow(arguments, canonPath, out);
  }
}

}  // namespace umbrarium::cli
