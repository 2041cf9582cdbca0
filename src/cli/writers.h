// The formats of the subcommands' answers: an aligned text table for people,
// CSV (RFC 4180), JSON and iCalendar (RFC 5545), each from the same eclipse
// reports.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/local_time.h"
#include "sky/eclipse_report.h"

namespace umbrarium::cli {

using sky::EclipseReport;

enum class Format { Text, Csv, Json, Calendar };

// What a subcommand reports, which decides the fields.
enum class ReportKind {
  List,     // list and saros: the canon's figures and the instants
  Visible,  // adds each instant's altitude and azimuth, the verdict and the rise or set
  Show,     // one eclipse, adds the radii; JSON gives an object, not an array
};

// The place of a report as the command line took it.
struct PlaceNote {
  std::string name;         // "Tokyo", a place of the menus, or empty for coordinates
  std::string division;     // first-level division, for a city
  std::string countryCode;  // ISO 3166 alpha-2, for a city
  double latitude = 0;      // degrees, north positive
  double longitudeEast = 0;  // degrees, east positive
};

struct ReportHeading {
  std::string title;  // the text format's first line; empty for none
  sky::TimeScale timeScale = sky::TimeScale::Universal;  // of the instants
  LocalClock clock;                // the clock of the instants of a report in UT
  std::optional<PlaceNote> place;  // for a place
  std::string calendarStamp;       // iCalendar's DTSTAMP, "20261213T074500Z"
};

// Writes reports one at a time to a stream, in `format`: a table, CSV and
// JSON go out as the reports come (in pieces of about 64 KB), so that a
// list of the whole canon never stands whole in memory; the calendar file
// and `show`'s one eclipse are written whole by finish(). Throws
// QueryFailed, from finish(), for a calendar file that would need a date
// before the year 1 of the Gregorian calendar.
class ReportWriter {
 public:
  ReportWriter(ReportKind kind, Format format, const ReportHeading& heading, std::ostream& out);
  // True when the reports go out as they come (every format but the
  // calendar file's and `show`'s one eclipse): they may then be rendered
  // ahead, by appendRendered, and added as text.
  bool streams() const { return !whole_; }
  // Appends the text of one report as the writer adds it: a line of JSON
  // (after the comma that parts it from the one before) or of CSV, the
  // lines of a table. It reads only the writer's settings, so reports may
  // be rendered on other threads, and the texts of reports one after the
  // other may be appended to one string.
  void appendRendered(const EclipseReport& report, std::string& text) const;
  void add(const EclipseReport& report);
  // Adds `count` reports whose texts appendRendered gave, one after the
  // other in `texts`.
  void addRendered(std::string_view texts, std::size_t count);
  void finish();

 private:
  static constexpr std::size_t kFlushBytes = 64 * 1024;
  std::string wholeText() const;
  void flush();

  ReportKind kind_;
  Format format_;
  const ReportHeading& heading_;
  std::ostream& out_;
  bool whole_ = false;
  std::size_t count_ = 0;
  std::string text_;
  std::string placeJson_;  // the place's object of every JSON line, written once
  std::vector<EclipseReport> kept_;
};

// The reports in `format`, as ReportWriter writes them. Throws QueryFailed for a calendar file that would
// need a date before the year 1 of the Gregorian calendar.
std::string formatReports(const std::vector<EclipseReport>& reports, ReportKind kind, Format format,
                          const ReportHeading& heading);

// The pieces of the formats, for the writers of other subcommands:
// a CSV record of fields, quoted where they need it, ended by CR LF;
std::string csvRecord(const std::vector<std::string>& fields);
// a number with `decimals` decimals (0 to 6), for text and CSV;
std::string decimalText(double value, int decimals);
// a number rounded to `decimals` decimals, for JSON.
double roundedTo(double value, int decimals);

}  // namespace umbrarium::cli
