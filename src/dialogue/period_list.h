// What the two period lists (all eclipses, and eclipses visible from a place)
// share: the questions about the period, the umbral filter and the list file,
// the scan of the canon file over a period, the cells of a row, and the
// closing of the list. Header-only so that both options use the same steps.
#pragma once

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "canon/calendar.h"
#include "canon/canon_file.h"
#include "canon/canon_range.h"
#include "canon/period_scan.h"
#include "canon/record.h"
#include "console/console.h"
#include "console/report_sink.h"
#include "sky/eclipse_report.h"

namespace umbrarium::dialogue {

using canon::kFirstCanonYear;
using canon::kLastCanonYear;
inline constexpr int kMessageColor = 12;
inline constexpr int kTextColor = 7;

inline constexpr std::string_view kNotBeforeMessage = "Not before the year -1999, please !";
inline constexpr std::string_view kNotAfterMessage = "Not after the year 4000, please !";
inline constexpr std::string_view kFinalYearMessage = "Final year may not precede the first year !";
inline constexpr std::string_view kNoCases = "No cases";
inline constexpr std::string_view kContinuePrompt = "      Press the 'Enter' key to Continue";

// A refused answer: beep, optionally an empty line, then the message in
// colour 12 from column 15, and colour 7 again.
inline void refuseAnswer(console::Console& console, std::string_view message, bool emptyLineFirst) {
  console.beep();
  if (emptyLineFirst) {
    console.endLine();
  }
  console.setColor(kMessageColor);
  console.nextZone();
  console.write(message);
  console.endLine();
  console.setColor(kTextColor);
}

// "  First year = ", after an empty line; refused below -1999 and above 4000.
inline double askFirstYear(console::Console& console) {
  for (;;) {
    console.endLine();
    const double year = console.askNumber("  First year = ");
    if (year < kFirstCanonYear) {
      refuseAnswer(console, kNotBeforeMessage, true);
    } else if (year > kLastCanonYear) {
      // Otherwise no last year could pass both tests.
      refuseAnswer(console, kNotAfterMessage, true);
    } else {
      return year;
    }
  }
}

// "  Last year = "; refused above 4000 and below the first year.
inline double askLastYear(console::Console& console, double firstYear) {
  for (;;) {
    const double year = console.askNumber("  Last year = ");
    if (year > kLastCanonYear) {
      refuseAnswer(console, kNotAfterMessage, true);
    } else if (year < firstYear) {
      refuseAnswer(console, kFinalYearMessage, true);
    } else {
      return year;
    }
  }
}

// True when the user asks for the umbral eclipses only; no answer is refused.
inline bool askUmbralOnly(console::Console& console) {
  console.endLine();
  return console::upperCase(console.askText("  Only umbral eclipses (U) or all eclipses (A) ")) ==
         "U";
}

// Asks whether to write a list file and, on "Y", its name (asked again when
// empty); creates the file (typed name plus ".TXT") in the current directory.
// A name that cannot be created, or that names the canon file at
// `canonPath`, throws console::FatalFileError, which stops the program.
inline void askListFile(console::Console& console, console::ReportSink& sink,
                        const std::filesystem::path& canonPath) {
  console.endLine();
  if (console::upperCase(console.askText("  Print results to file (Y/N) ")) == "Y") {
    const std::string name = console.askName("  Name of file (without extension) = ");
    sink.openFile(name + ".TXT", canonPath);
  }
}

using canon::scanPeriod;

// The time scale of a period list's report: its Delta T is the record's for
// Universal Time, or 0 for Dynamical Time, so that its UT is the one listed.
inline constexpr sky::TimeScale kListedScale = sky::TimeScale::Universal;

// The hh:mm text of an instant of the report, or `missing` when the eclipse
// does not have it.
inline std::string instantCell(const sky::EclipseReport& report, sky::InstantName name,
                               std::string_view missing) {
  const sky::EclipseInstant* instant = report.instant(name);
  if (instant == nullptr) {
    return std::string(missing);
  }
  return canon::formatHoursMinutes(instant->time.hoursOfDay(kListedScale));
}

// The umbral magnitude for kinds 1 and 2, the penumbral one in parentheses
// for kinds 3 and 4.
inline std::string magnitudeCell(const sky::EclipseReport& report) {
  if (report.umbral()) {
    return report.umbralMagnitudeText;
  }
  return "(" + report.penumbralMagnitudeText + ")";
}

// The date of the maximum; the record's own date when the maximum was not found.
inline canon::CalendarDate maximumDate(const canon::EclipseRecord& record,
                                       const sky::EclipseReport& report) {
  const sky::EclipseInstant* maximum = report.instant(sky::InstantName::Max);
  if (maximum == nullptr) {
    return canon::CalendarDate{record.year, record.month, record.day};
  }
  return maximum->time.date(kListedScale);
}

// The three-letter month, or "???" for a month outside 1 to 12.
inline std::string monthCell(std::int16_t month) {
  if (month < 1 || month > 12) {
    return "???";
  }
  return std::string(canon::monthAbbreviations[static_cast<std::size_t>(month)]);
}

// The line "Instants are in ... Time" from column 20, then an empty line on
// the screen and a line of one blank in the list file.
inline void writeTimeScaleLines(console::ReportSink& sink, std::string_view timeScaleName) {
  sink.tabTo(console::Target::Both, 20);
  sink.writeLine(console::Target::Both, "Instants are in " + std::string(timeScaleName) + " Time");
  sink.writeLine(console::Target::Screen, "");
  sink.writeLine(console::Target::File, " ");
}

// Writes one list line, already laid out by its picture template, to the
// screen (without the fit test, as writeUsing does) and to the list file.
// Laying the line out once for both targets halves the formatting work of a
// long list.
inline void writeListLine(console::ReportSink& sink, std::string_view line) {
  sink.console().writeWrapping(line);
  sink.console().endLine();
  sink.write(console::Target::File, line);
  sink.endLine(console::Target::File);
}

// The end of a list on the screen: an empty line, "No cases" when nothing
// was listed, and the wait for Enter, all in colour 12; then colour 7.
inline void closeListScreen(console::Console& console, int listedCount) {
  console.endLine();
  console.setColor(kMessageColor);
  if (listedCount == 0) {
    console.nextZone();
    console.nextZone();
    console.writeLine(kNoCases);
    console.endLine();
  }
  console.waitForEnter(kContinuePrompt);
  console.setColor(kTextColor);
}

}  // namespace umbrarium::dialogue
