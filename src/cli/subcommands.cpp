#include "cli/subcommands.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <date/tz.h>
#include <nlohmann/json.hpp>
#include <functional>
#include <future>
#include <limits>
#include <string_view>
#include <vector>

#include "canon/calendar.h"
#include "canon/canon_check.h"
#include "canon/canon_file.h"
#include "canon/canon_range.h"
#include "canon/delta_t.h"
#include "canon/period_scan.h"
#include "canon/record.h"
#include "cli/calendar_file.h"
#include "cli/local_time.h"
#include "cli/period_reports.h"
#include "cli/picture_file.h"
#include "cli/places_command.h"
#include "places/search_key.h"
#include "cli/time_text.h"
#include "cli/writers.h"
#include "pictures/circumstances.h"
#include "pictures/drawing.h"
#include "pictures/world_map.h"
#include "numbers/number_text.h"
#include "sky/eclipse_selection.h"
#include "sky/magnitudes.h"
#include "sky/moon_position.h"
#include "sky/observer.h"
#include "sky/places.h"

namespace umbrarium::cli {

namespace {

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
  throw ArgumentError("invalid " + std::string(name) + " " + quotedArgument(value) + ": expected " +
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

// The format; iCalendar for the subcommands of a place (`calendar`).
Format formatArgument(const std::string& text, bool calendar = false) {
  if (text == "text") return Format::Text;
  if (text == "csv") return Format::Csv;
  if (text == "json") return Format::Json;
  if (calendar && text == "ics") return Format::Calendar;
  refuse("--format", text, calendar ? "text, csv, json or ics" : "text, csv or json");
}

sky::TimeScale timeArgument(const std::string& text) {
  if (text == "ut" || text == "UT") return sky::TimeScale::Universal;
  if (text == "tt" || text == "TT") return sky::TimeScale::Terrestrial;
  refuse("--time", text, "ut or tt");
}

// The place of `visible` and `next`, the heading that names it, and a
// city's own time zone.
struct PlaceArgument {
  sky::Observer observer;
  std::string title;
  PlaceNote note;
  std::string zoneName;         // for a city: its IANA zone
  bool historicalSite = false;  // a site of the records, whose clock is local mean time
};

std::string degreesText(double value, char positive, char negative) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f°%c", std::fabs(value), value < 0 ? negative : positive);
  return text;
}

// A place of the gazetteer or a historical site by name, for `year`: the
// one the name takes, said on the run's messages when the name may mean
// others.
PlaceArgument cityArgument(const SubcommandArguments& arguments, int year) {
  const std::string& query = arguments.place;
  if (places::searchKey(query).empty()) {
    refuse("--place", query, "a city's name or a place number from 1 to 43");
  }
  const NamedPlace named = placeNamed(query, year);
  if (!named.note.empty() && arguments.messages != nullptr) {
    *arguments.messages << "umbrarium: " << named.note << "\n";
  }
  const places::City& city = named.city;
  PlaceArgument place;
  place.observer = {city.longitudeDegrees, city.latitudeDegrees};
  place.note.name = city.name;
  place.note.division = city.division;
  place.note.countryCode = city.countryCode;
  place.zoneName = city.zone;
  place.historicalSite = named.site != nullptr;
  return place;
}

// The place of --place, or --lat and --lon; `year` (astronomical) decides
// between a historical site and a city of the same name.
PlaceArgument placeArgument(const SubcommandArguments& arguments, int year) {
  const bool byName = !arguments.place.empty();
  const bool byCoordinates = !arguments.latitude.empty() || !arguments.longitude.empty();
  if (byName && byCoordinates) {
    throw ArgumentError("--place cannot be given with --lat and --lon");
  }
  PlaceArgument place;
  std::string name;
  if (byName) {
    if (const std::optional<long> number = wholeNumberOf(arguments.place)) {
      if (*number < 1 || *number > sky::kBuiltInPlaceCount) {
        refuse("--place", arguments.place, "a place number from 1 to 43, or a city's name");
      }
      const sky::BuiltInPlace& entry = sky::builtInPlaces[static_cast<std::size_t>(*number - 1)];
      place.observer = {-entry.longitude, entry.latitude};
      name = std::string(entry.name);
    } else {
      place = cityArgument(arguments, year);
      name = place.note.name;
      if (!place.note.division.empty() && place.note.division != name) {
        name += ", " + place.note.division;
      }
      name += ", " + place.note.countryCode;
    }
  } else {
    if (arguments.latitude.empty() || arguments.longitude.empty()) {
      throw ArgumentError("a place needs --place, or --lat and --lon");
    }
    place.observer.latitude =
        degreesArgument("--lat", arguments.latitude, 90, "a latitude from -90 to 90 degrees");
    place.observer.longitudeEast = degreesArgument(
        "--lon", arguments.longitude, 180, "a longitude from -180 to 180 degrees, east positive");
  }
  if (place.note.name.empty()) place.note.name = name;
  place.note.latitude = place.observer.latitude;
  place.note.longitudeEast = place.observer.longitudeEast;
  place.title = "Lunar eclipses visible from " + (name.empty() ? "" : name + ", ") +
                degreesText(place.observer.latitude, 'N', 'S') + " " +
                degreesText(place.observer.longitudeEast, 'E', 'W');
  return place;
}

// The clock of --tz: a city's own zone by default, a historical site's
// local mean time, UT otherwise.
LocalClock clockArgument(const SubcommandArguments& arguments, const PlaceArgument* place) {
  const std::string& text = arguments.zone;
  const bool cityZone = place != nullptr && !place->zoneName.empty();
  const bool siteClock = place != nullptr && place->historicalSite;
  if (!text.empty() && timeArgument(arguments.time) == sky::TimeScale::Terrestrial &&
      text != "utc" && text != "UTC") {
    throw ArgumentError("--tz cannot be given with --time tt: a clock keeps Universal Time");
  }
  const auto zoneNamed = [&](std::string_view name) {
    std::optional<LocalClock> clock = clockOfZoneText(name);
    if (!clock) {
      refuse("--tz", text,
             "local, utc, lmt, a zone of the system's database (Asia/Tokyo) or a POSIX rule "
             "(JST-9)");
    }
    return *std::move(clock);
  };
  if ((text.empty() || text == "local") && siteClock) {
    return meanTimeClock(place->observer.longitudeEast);
  }
  if (text.empty()) return cityZone ? zoneNamed(place->zoneName) : LocalClock{};
  if (text == "utc" || text == "UTC") return LocalClock{};
  if (text == "lmt" || text == "LMT") {
    if (place == nullptr) throw ArgumentError("--tz lmt needs a place: --place, or --lat and --lon");
    return meanTimeClock(place->observer.longitudeEast);
  }
  if (text == "local") {
    if (cityZone) return zoneNamed(place->zoneName);
    try {
      return systemClock();
    } catch (const std::runtime_error& error) {
      throw QueryFailed(std::string("--tz local: ") + error.what());
    }
  }
  return zoneNamed(text);
}

// The canon, checked whole (canon_check.h), then opened: an answer is made
// of the whole canon or not at all. One held in memory was checked when it
// was read; it is opened at the first line of `firstYear`.
void openCanon(canon::CanonFile& canonFile, const CanonSource& source,
               double firstYear = canon::kFirstCanonYear) {
  if (source.text != nullptr) {
    canonFile.open(source.text->linesFrom(firstYear), source.path);
    return;
  }
  canon::checkCanonFile(source.path);
  canonFile.open(source.path);
}

// The threads of a long answer, for its check and its batches: none for an
// answer computed on the calling thread alone.
std::optional<WorkerPool> answerThreads(const CanonSource& source) {
  if (source.oneThread) return std::nullopt;
  return std::optional<WorkerPool>(std::in_place, workerCount());
}

// The check of the canon file (canon_check.h) aside, for an answer that goes
// out as it is computed: begun before the answer's work, on the answer's
// threads (or threads of its own), and waited for before the first of it
// goes out: for a file of the size of the canon built with the program, its
// digest; for any other, its lines in parts. A canon held in memory was
// checked when it was read.
class CanonCheckAside {
 public:
  CanonCheckAside(const CanonSource& source, std::optional<WorkerPool>& threads)
      : path_(source.path) {
    if (source.text != nullptr) return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (!error && size == canon::kShippedCanonBytes) {
      std::function<bool()> digest = [path = path_] { return canon::isShippedCanon(path); };
      shipped_ = threads ? threads->run(std::move(digest))
                         : std::async(std::launch::async, std::move(digest));
      return;
    }
    // Parts of a quarter of a megabyte at least.
    constexpr std::uint64_t kLeastPartBytes = 256 * 1024;
    std::uint64_t count = 1;
    if (!error) count = std::clamp<std::uint64_t>(size / kLeastPartBytes, 1, workerCount());
    for (std::uint64_t part = 0; part < count; ++part) {
      const std::uint64_t begin = error ? 0 : size * part / count;
      const std::uint64_t end = error || part + 1 == count ? UINT64_MAX : size * (part + 1) / count;
      std::function<canon::CanonPartCheck()> check = [path = path_, begin, end] {
        return canon::checkCanonPart(path, begin, end);
      };
      parts_.push_back(threads ? threads->run(std::move(check))
                               : std::async(std::launch::async, std::move(check)));
    }
  }
  // Throws the check's error, the first time, when the canon is at fault.
  void wait() {
    if (shipped_.valid()) {
      // Another file of that size has every line checked, here.
      if (!shipped_.get()) canon::checkCanonFile(path_);
      return;
    }
    if (parts_.empty()) return;
    std::vector<canon::CanonPartCheck> checks;
    bool read = true;
    for (std::future<canon::CanonPartCheck>& part : parts_) {
      try {
        checks.push_back(part.get());
      } catch (const canon::CanonFileError&) {
        read = false;
      }
    }
    parts_.clear();
    // A part that could not be read: the whole file says where and why.
    if (!read) checks = {canon::CanonPartCheck{.fits = false}};
    canon::joinCanonParts(path_, checks);
  }

 private:
  std::filesystem::path path_;
  std::future<bool> shipped_;  // whether it is the canon built with the program
  std::vector<std::future<canon::CanonPartCheck>> parts_;
};

// The kinds that --kind keeps, by their names ("total,partial"): every
// kind when empty.
std::function<bool(const canon::EclipseRecord&)> kindsArgument(const std::string& text) {
  if (text.empty()) return [](const canon::EclipseRecord&) { return true; };
  std::array<bool, 5> kept{};
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    const std::string_view name = std::string_view(text).substr(start, end - start);
    bool known = false;
    for (int kind = 1; kind <= 4; ++kind) {
      // "penumbral" keeps both kinds of penumbral eclipse.
      const std::string_view kindName = sky::kindNames(kind).name;
      if (kindName == name || (name == "penumbral" && kind == 3)) {
        kept[static_cast<std::size_t>(kind)] = known = true;
      }
    }
    if (!known) refuse("--kind", text, "total, partial or penumbral, or several: total,partial");
    start = end + 1;
  }
  return [kept](const canon::EclipseRecord& record) {
    return record.kind >= 1 && record.kind <= 4 && kept[static_cast<std::size_t>(record.kind)];
  };
}

// The eclipses that --kind and --min-magnitude keep: every one when neither
// is given.
std::function<bool(const canon::EclipseRecord&)> recordsArgument(
    const SubcommandArguments& arguments) {
  std::function<bool(const canon::EclipseRecord&)> kinds = kindsArgument(arguments.kinds);
  if (arguments.minMagnitude.empty()) return kinds;
  const std::optional<double> least = numberOf(arguments.minMagnitude);
  if (!least || std::fabs(*least) > 10) {
    refuse("--min-magnitude", arguments.minMagnitude, "a magnitude, such as 0.5 or 1.2");
  }
  return [kinds = std::move(kinds), least = *least](const canon::EclipseRecord& record) {
    return kinds(record) && sky::measuringMagnitude(record) >= least;
  };
}

// How --seen asks the place to have seen the eclipses; none when it is not
// given. Without a place (list, saros) it is refused.
std::optional<sky::Sighting> seenArgument(const SubcommandArguments& arguments, bool placed) {
  if (arguments.seen.empty()) return std::nullopt;
  if (!placed) {
    throw ArgumentError("--seen needs a place: it is for visible and next, with --place, or "
                        "--lat and --lon");
  }
  const std::optional<sky::Sighting> sighting = sky::sightingNamed(arguments.seen);
  if (!sighting) refuse("--seen", arguments.seen, "whole, part, rising or setting");
  return sighting;
}

// Whether a report seen from a place is listed: seen so when --seen is
// given, otherwise seen at all (or, with `all`, every one).
bool seenAsAsked(const EclipseReport& report, const std::optional<sky::Sighting>& sighting,
                 bool all) {
  if (sighting) return sky::seenAs(report, *sighting);
  // An eclipse that Delta T within 2 sigma may make visible is listed too.
  return all || report.perhapsSeen();
}

std::vector<canon::EclipseRecord> recordsOfPeriod(const CanonSource& source,
                                                  double firstYear, double lastYear,
                                                  bool umbralOnly) {
  std::vector<canon::EclipseRecord> records;
  canon::CanonFile canonFile;
  openCanon(canonFile, source, firstYear);
  canon::scanPeriod(canonFile, firstYear, lastYear, umbralOnly,
                    [&](const canon::EclipseRecord& record) { records.push_back(record); });
  return records;
}

double proposedDeltaT(const canon::EclipseRecord& record) {
  return canon::deltaTSeconds(record.year, record.month);
}

// Writes the reports of the eclipses of a period that `wanted` keeps, with
// the model's Delta T as the period lists have it, as they are computed;
// those that `shown` refuses are left out. `shown` judges a report seen from
// a place by its verdicts alone: it is asked before the moonrises and the
// Sun are worked out. Nothing goes out before `check` has passed, and a
// canon at fault is the error told.
void writeReportsOfPeriod(const CanonSource& source, CanonCheckAside& check,
                          PeriodQuery query,
                          const std::function<bool(const canon::EclipseRecord&)>& wanted,
                          const std::function<bool(const EclipseReport&)>& shown,
                          ReportWriter& writer) {
  if (query.observer) query.judgedWanted = shown;
  canon::CanonFile canonFile;
  if (source.text != nullptr) {
    canonFile.open(source.text->linesFrom(query.firstYear), source.path);
  } else {
    canonFile.open(source.path);
  }
  try {
    if (!writer.streams()) {
      forEachReportOfPeriod(canonFile, query, wanted, [&](EclipseReport&& report) {
        if (shown(report)) writer.add(report);
        return true;
      });
    } else {
      forEachTextOfPeriod(
          canonFile, query, wanted,
          [&](const EclipseReport& report, std::string& text) {
            if (!shown(report)) return false;
            writer.appendRendered(report, text);
            return true;
          },
          [&](std::string_view text, std::size_t count) {
            check.wait();
            writer.addRendered(text, count);
          });
    }
  } catch (...) {
    check.wait();
    throw;
  }
  check.wait();
  writer.finish();
}

bool everyReport(const EclipseReport&) {
  return true;
}

// The Julian Day at 0h of a date.
double julianDayOf(const CivilDate& date) {
  return canon::julianDayOfDate(date.year, static_cast<std::int16_t>(date.month), date.day);
}

bool sameDate(const CivilDate& a, const CivilDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The clock of a subcommand without a place: UT unless --tz names one.
ReportHeading headingWithClock(const SubcommandArguments& arguments, std::string title = {}) {
  ReportHeading heading;
  heading.title = std::move(title);
  heading.timeScale = timeArgument(arguments.time);
  heading.clock = clockArgument(arguments, nullptr);
  return heading;
}

void runList(const SubcommandArguments& arguments, const CanonSource& source,
             std::ostream& out) {
  std::optional<WorkerPool> threads = answerThreads(source);
  CanonCheckAside check(source, threads);
  const Period period = periodArguments(arguments);
  seenArgument(arguments, false);
  const Format format = formatArgument(arguments.format);
  const ReportHeading heading = headingWithClock(arguments);
  ReportWriter writer(ReportKind::List, format, heading, out);
  writeReportsOfPeriod(source, check,
                       {.firstYear = static_cast<double>(period.first),
                        .lastYear = static_cast<double>(period.last),
                        .umbralOnly = arguments.umbralOnly,
                        .oneThread = source.oneThread,
                        .pool = threads ? &*threads : nullptr},
                       recordsArgument(arguments), everyReport, writer);
}

ReportHeading placeHeading(const SubcommandArguments& arguments, const PlaceArgument& place) {
  ReportHeading heading;
  heading.title = place.title;
  heading.timeScale = timeArgument(arguments.time);
  heading.clock = clockArgument(arguments, &place);
  heading.place = place.note;
  if (formatArgument(arguments.format, true) == Format::Calendar) {
    heading.calendarStamp = calendarStamp(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));
  }
  return heading;
}

void runVisible(const SubcommandArguments& arguments, const CanonSource& source,
                std::ostream& out) {
  std::optional<WorkerPool> threads = answerThreads(source);
  CanonCheckAside check(source, threads);
  const Period period = periodArguments(arguments);
  const PlaceArgument place = placeArgument(arguments, period.first);
  const Format format = formatArgument(arguments.format, true);
  const std::optional<sky::Sighting> sighting = seenArgument(arguments, true);
  const ReportHeading heading = placeHeading(arguments, place);
  ReportWriter writer(ReportKind::Visible, format, heading, out);
  writeReportsOfPeriod(
      source, check,
      {.firstYear = static_cast<double>(period.first),
       .lastYear = static_cast<double>(period.last),
       .umbralOnly = arguments.umbralOnly,
       .observer = place.observer,
       .oneThread = source.oneThread,
       .pool = threads ? &*threads : nullptr},
      recordsArgument(arguments),
      [&](const EclipseReport& report) { return seenAsAsked(report, sighting, arguments.all); },
      writer);
}

// Today's date in UT (Gregorian, as the program's calendar is since 1582).
CivilDate today() {
  const date::year_month_day ymd{date::floor<date::days>(std::chrono::system_clock::now())};
  return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
          static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// The year of a date argument, for the place it is asked for; this year
// when the date is not given (or is wrong: it is refused later).
int yearOfDateArgument(const std::string& text) {
  const std::optional<CivilDate> date = parseIsoDate(text);
  return date ? date->year : today().year;
}

void runNext(const SubcommandArguments& arguments, const CanonSource& source,
             std::ostream& out) {
  const PlaceArgument place = placeArgument(arguments, yearOfDateArgument(arguments.fromDate));
  const Format format = formatArgument(arguments.format, true);
  long count = 3;
  if (!arguments.count.empty()) {
    const std::optional<long> given = wholeNumberOf(arguments.count);
    if (!given || *given < 1 || *given > 100) refuse("--count", arguments.count, "1 to 100");
    count = *given;
  }
  CivilDate from = today();
  if (!arguments.fromDate.empty()) {
    if (namesSkippedGregorianDay(arguments.fromDate)) {
      refuse("--from", arguments.fromDate, kSkippedGregorianDays);
    }
    const std::optional<CivilDate> given = parseIsoDate(arguments.fromDate);
    if (!given || given->year < canon::kFirstCanonYear || given->year > canon::kLastCanonYear) {
      refuse("--from", arguments.fromDate, "a date YYYY-MM-DD in the years -1999 to 4000");
    }
    from = *given;
  }
  const std::optional<sky::Sighting> sighting = seenArgument(arguments, true);
  const ReportHeading heading = placeHeading(arguments, place);
  const double firstJulianDay = julianDayOf(from);

  // From the year before (an eclipse of 31 December may have its maximum on
  // the next day) to the end of the canon, until `count` are found.
  ReportWriter writer(ReportKind::Visible, format, heading, out);
  long found = 0;
  canon::CanonFile canonFile;
  openCanon(canonFile, source, from.year - 1);
  forEachReportOfPeriod(
      canonFile,
      {.firstYear = static_cast<double>(from.year - 1),
       .lastYear = canon::kLastCanonYear,
       .umbralOnly = arguments.umbralOnly,
       .observer = place.observer,
       .oneThread = source.oneThread,
       .judgedWanted = [&](const EclipseReport& report) {
         return seenAsAsked(report, sighting, false);
       }},
      recordsArgument(arguments), [&](EclipseReport&& report) {
        const sky::EclipseInstant* maximum = report.instant(sky::InstantName::Max);
        const double maximumUniversal =
            maximum == nullptr ? -INFINITY : maximum->time.julianDay(sky::TimeScale::Universal);
        if (maximumUniversal >= firstJulianDay && seenAsAsked(report, sighting, false)) {
          writer.add(report);
          ++found;
        }
        return found < count;
      });
  writer.finish();
}

void runSaros(const SubcommandArguments& arguments, const CanonSource& source,
              std::ostream& out) {
  const std::optional<long> series = wholeNumberOf(arguments.series);
  if (!series || *series < canon::kFirstSarosSeries || *series > canon::kLastSarosSeries) {
    refuse("N", arguments.series, "a Saros series from -20 to 217");
  }
  seenArgument(arguments, false);
  const Format format = formatArgument(arguments.format);
  const auto kept = recordsArgument(arguments);
  std::vector<EclipseReport> reports;
  canon::CanonFile canonFile;
  openCanon(canonFile, source);
  forEachReportOfPeriod(
      canonFile,
      {.firstYear = canon::kFirstCanonYear,
       .lastYear = canon::kLastCanonYear,
       .oneThread = source.oneThread},
      [&](const canon::EclipseRecord& record) {
        return record.saros == static_cast<double>(*series) && kept(record);
      },
      [&](EclipseReport&& report) {
        reports.push_back(std::move(report));
        return true;
      });
  out << formatReports(reports, ReportKind::List, format,
                       headingWithClock(arguments, "Saros series " + std::to_string(*series) +
                                                       ": " + std::to_string(reports.size()) +
                                                       " eclipses"));
}

// The eclipse of DATE (the canon's date or the UT date of the maximum) with
// the Delta T of --delta-t or the one option 3 proposes.
struct EclipseOfDate {
  canon::EclipseRecord record;
  double deltaT = 0;
};

EclipseOfDate eclipseOfDate(const SubcommandArguments& arguments,
                            const CanonSource& source) {
  if (namesSkippedGregorianDay(arguments.date)) refuse("DATE", arguments.date, kSkippedGregorianDays);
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

  // The eclipses of the year before to the year after, for a date near the
  // turn of a year and for the nearest one.
  const double wanted = julianDayOf(*date);
  std::optional<canon::EclipseRecord> match;
  std::optional<CivilDate> nearest;
  double nearestDistance = std::numeric_limits<double>::infinity();
  for (const canon::EclipseRecord& record :
       recordsOfPeriod(source, date->year - 1, date->year + 1, false)) {
    // The Delta T that option 3 proposes: the model's, to the whole second.
    const double recordDeltaT = deltaT ? *deltaT : std::floor(proposedDeltaT(record) + 0.5);
    const CivilDate canonDate{static_cast<int>(record.year), record.month,
                              static_cast<int>(record.day)};
    const EclipseReport report = sky::eclipseReport(record, recordDeltaT);
    const sky::EclipseInstant* maximum = report.instant(sky::InstantName::Max);
    const bool byMaximum =
        maximum != nullptr &&
        sameDate(civilInstantOfJulianDay(maximum->time.julianDay(sky::TimeScale::Universal)).date,
                 *date);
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
    throw NoSuchEclipse(message);
  }
  return {*match, deltaT ? *deltaT : std::floor(proposedDeltaT(*match) + 0.5)};
}

void runShow(const SubcommandArguments& arguments, const CanonSource& source,
             std::ostream& out) {
  const Format format = formatArgument(arguments.format);
  const ReportHeading heading = headingWithClock(arguments);
  const EclipseOfDate eclipse = eclipseOfDate(arguments, source);
  out << formatReports({sky::eclipseReport(eclipse.record, eclipse.deltaT)}, ReportKind::Show,
                       format, heading);
}

}  // namespace

// The drawing or the world map of one eclipse, as the file of -o holds it.
PictureBytes pictureCommandBytes(const SubcommandArguments& arguments, const CanonSource& source,
                                 bool worldMap) {
  const PictureFileFormat format = pictureFileFormat("-o", arguments.output);
  const graphics::PixelSize size = worldMap ? mapSizeArgument(arguments.size, kMapFileSize)
                                            : pictureSizeArgument(arguments.size, kDrawingFileSize);
  std::optional<pictures::MarkedPlace> marked;
  if (worldMap && (!arguments.place.empty() || !arguments.latitude.empty() ||
                   !arguments.longitude.empty())) {
    const PlaceArgument place = placeArgument(arguments, yearOfDateArgument(arguments.date));
    marked = pictures::MarkedPlace{place.observer.longitudeEast, place.observer.latitude,
                                   place.note.name};
  }
  const EclipseOfDate eclipse = eclipseOfDate(arguments, source);
  const pictures::EclipseCircumstances circumstances =
      pictures::computeCircumstances(eclipse.record, eclipse.deltaT);
  graphics::Picture picture;
  if (worldMap) {
    picture = pictures::worldMapPicture(eclipse.record, circumstances, eclipse.deltaT,
                                        static_cast<double>(size.width) / size.height, marked);
  } else {
    picture = pictures::eclipsePicture(eclipse.record, circumstances, eclipse.deltaT);
    widenToShape(picture, size);
  }
  return {pictureFileBytes(picture, size, format), format == PictureFileFormat::Svg};
}

namespace {

// A number rounded to `decimals` places, for JSON.
double rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace

void writeTrackJson(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out) {
  const bool placed =
      !arguments.place.empty() || !arguments.latitude.empty() || !arguments.longitude.empty();
  std::optional<PlaceArgument> place;
  LocalClock clock;
  if (placed) {
    place = placeArgument(arguments, yearOfDateArgument(arguments.date));
    clock = clockArgument(arguments, &*place);
  }
  const EclipseOfDate eclipse = eclipseOfDate(arguments, source);
  const EclipseReport report = sky::eclipseReport(eclipse.record, eclipse.deltaT);
  const sky::EclipseInstant* first = report.instant(sky::InstantName::P1);
  const sky::EclipseInstant* last = report.instant(sky::InstantName::P4);
  nlohmann::ordered_json answer;
  answer["date"] = arguments.date;
  answer["radii"] = {{"penumbra", rounded(report.penumbraRadius, 5)},
                     {"umbra", rounded(report.umbraRadius, 5)},
                     {"moon", rounded(report.moonRadius, 5)}};
  if (place) {
    answer["place"] = {{"name", place->note.name},
                       {"lat", place->observer.latitude},
                       {"lon", place->observer.longitudeEast},
                       {"zone", place->zoneName}};
  }
  nlohmann::ordered_json steps = nlohmann::ordered_json::array();
  if (first != nullptr && last != nullptr) {
    const canon::TimeBase base = first->time.base;
    const sky::ObserverTerms terms =
        sky::observerTerms(place ? place->observer.latitude : 0.0);
    // Whole minutes of UT, counted from the Julian Day's noon epoch.
    const double firstMinute =
        std::ceil(first->time.julianDay(sky::TimeScale::Universal) * 1440.0 - 1e-9);
    const double lastMinute = std::floor(last->time.julianDay(sky::TimeScale::Universal) * 1440.0);
    for (double minute = firstMinute; minute <= lastMinute; minute += 1) {
      // The time of day as the magnitude dialogue takes it, then its instant.
      const double minuteOfDay = std::fmod(minute + 720.0, 1440.0);
      const canon::EclipseTime time =
          canon::eclipseTimeOfUniversalHours(base, minuteOfDay / 60.0);
      const double julianDayUniversal = time.julianDay(sky::TimeScale::Universal);
      const sky::MagnitudesAtInstant magnitudes = sky::magnitudesAt(eclipse.record, time.hoursTT);
      nlohmann::ordered_json step;
      step["time"] = isoInstant(julianDayUniversal, true);
      if (place) {
        step["local"] =
            isoInstantWithOffset(julianDayUniversal, offsetAt(clock, julianDayUniversal).minutes);
      }
      step["x"] = rounded(canon::xAt(eclipse.record, time.hoursTT), 5);
      step["y"] = rounded(canon::yAt(eclipse.record, time.hoursTT), 5);
      step["magnitude_penumbral"] = rounded(magnitudes.penumbral, 4);
      step["magnitude_umbral"] = rounded(magnitudes.umbral, 4);
      step["magnitude_penumbral_text"] = numbers::formatUsing("##.####", {magnitudes.penumbral});
      step["magnitude_umbral_text"] = numbers::formatUsing("##.####", {magnitudes.umbral});
      step["position_angle"] = rounded(magnitudes.positionAngle, 2);
      if (place) {
        const sky::MoonAtInstant sky =
            sky::moonAtInstant(eclipse.record, eclipse.deltaT, time.hoursTT);
        step["altitude"] =
            rounded(sky::topocentricAltitude(sky, -place->observer.longitudeEast, terms), 1);
      }
      steps.push_back(std::move(step));
    }
  }
  answer["steps"] = std::move(steps);
  out << answer.dump() << "\n";
}

namespace {

void runPicture(const SubcommandArguments& arguments, const CanonSource& source,
                bool worldMap) {
  writePictureFile(arguments.output, pictureCommandBytes(arguments, source, worldMap).bytes);
}

}  // namespace

namespace {

// An argument that a run cannot go without.
void require(const std::string& value, std::string_view name, std::string_view what) {
  if (value.empty()) throw ArgumentError(std::string(name) + " is missing: " + std::string(what));
}

}  // namespace

void runListCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out) {
  require(arguments.from, "FROM", "the first year");
  runList(arguments, source, out);
}

void runShowCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out) {
  require(arguments.date, "DATE", "a date YYYY-MM-DD");
  runShow(arguments, source, out);
}

void runVisibleCommand(const SubcommandArguments& arguments, const CanonSource& source,
                       std::ostream& out) {
  require(arguments.from, "FROM", "the first year");
  runVisible(arguments, source, out);
}

void runNextCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream& out) {
  runNext(arguments, source, out);
}

void runSarosCommand(const SubcommandArguments& arguments, const CanonSource& source,
                     std::ostream& out) {
  require(arguments.series, "N", "the number of a Saros series");
  runSaros(arguments, source, out);
}

void runDrawCommand(const SubcommandArguments& arguments, const CanonSource& source,
                    std::ostream&) {
  require(arguments.date, "DATE", "a date YYYY-MM-DD");
  require(arguments.output, "-o", "a file name ending in .png or .svg");
  runPicture(arguments, source, false);
}

void runMapCommand(const SubcommandArguments& arguments, const CanonSource& source,
                   std::ostream&) {
  require(arguments.date, "DATE", "a date YYYY-MM-DD");
  require(arguments.output, "-o", "a file name ending in .png or .svg");
  runPicture(arguments, source, true);
}

}  // namespace umbrarium::cli
