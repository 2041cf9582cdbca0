/*
 * Lists every eclipse of a chosen period, one line each, to the screen and to the list file the
 * user may pick. listAllEclipses asks the years, the time scale, the umbral-only choice and the
 * list file, then scans the canon file. Each record becomes a line through allEclipsesRowValues
 * and formatUsing with kAllEclipsesTemplate. The header goes out just before the first line, so a
 * period with no eclipse gets no header.
 */
#include "lists/list_all_eclipses.h"

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "console/console.h"
#include "console/report_sink.h"
#include "dialogue/period_list.h"
#include "sky/eclipse_report.h"

namespace umbrarium::lists {

namespace {

using console::kLightBar;
using console::Target;

// Five dashes stand in a contact's cell when the report does not give that contact.
const std::string kMissingInstant = "-----";

std::string repeated(char character, std::size_t count) {
  return std::string(count, character);
}

// The column heads, the rule under them and the line of empty cells.
const std::string kColumnHeads = "    Date     " + std::string(kLightBar) +
                                 "   T1       T2       Tm       T3       T4  " +
                                 std::string(kLightBar) + "  Magn.    Saros";
// The first two runs are 13 and 43 characters, the widths of the date and contact heads, so the
// bars of the rule and of the empty line stand under those of kColumnHeads.
const std::string kHeadRule = repeated('_', 13) + std::string(kLightBar) + repeated('_', 43) +
                              std::string(kLightBar) + repeated('_', 19);
const std::string kEmptyCells = repeated(' ', 13) + std::string(kLightBar) + repeated(' ', 43) +
                                std::string(kLightBar) + repeated(' ', 19);

// Every header line goes to both screen and file: the time scale lines, the heads, the rule, then
// a line of empty cells.
void writeHeader(console::ReportSink& sink, std::string_view timeScaleName) {
  dialogue::writeTimeScaleLines(sink, timeScaleName);
  sink.writeLine(Target::Both, kColumnHeads);
  sink.writeLine(Target::Both, kHeadRule);
  sink.writeLine(Target::Both, kEmptyCells);
}

// "  Instants in UT (U) or in Dynamical Time (D) ": true for D, false for U.
bool askDynamicalTime(console::Console& console) {
  // The question repeats until the answer is U or D after console::upperCase; any other answer,
  // the empty one included, gets the refusal first.
  for (;;) {
    console.endLine();
    const std::string answer =
        console::upperCase(console.askText("  Instants in UT (U) or in Dynamical Time (D) "));
    if (answer == "U" || answer == "D") {
      return answer == "D";
    }
    dialogue::refuseAnswer(console, "Error !", false);
  }
}

}  // namespace

// Twelve fields, one for each value of allEclipsesRowValues: the year in 5 positions, a string
// month, the day in 2, then eight strings, then the Saros number in 3. A whole year such as 2007
// is right-aligned as " 2007"; one wider than its field is written after a "%".
const std::string kAllEclipsesTemplate = "##### & ## & &    &    &    &    & & &    ###";

numbers::TemplateValues allEclipsesRowValues(const canon::EclipseRecord& record,
                                             double deltaTSeconds) {
  const sky::EclipseReport report = sky::eclipseReport(record, deltaTSeconds);
  const auto cell = [&](sky::InstantName name) {
    return dialogue::instantCell(report, name, kMissingInstant);
  };
  // The date shown is the date of the maximum, taken from the record together with its report.
  const canon::CalendarDate date = dialogue::maximumDate(record, report);
  return numbers::TemplateValues{
      date.year,
      dialogue::monthCell(date.month),
      date.day,
      std::string(kLightBar),
      cell(sky::InstantName::U1),
      cell(sky::InstantName::U2),
      cell(sky::InstantName::Max),
      cell(sky::InstantName::U3),
      cell(sky::InstantName::U4),
      std::string(kLightBar),
      dialogue::magnitudeCell(report),
      record.saros,
  };
}

std::string allEclipsesLine(const canon::EclipseRecord& record, double deltaTSeconds) {
  return numbers::formatUsing(kAllEclipsesTemplate, allEclipsesRowValues(record, deltaTSeconds));
}

// All questions come before the canon file is opened. Both files are closed only after
// keepListAtPromptEnd has returned.
void listAllEclipses(console::Console& console, const std::filesystem::path& canonPath) {
  console.clearScreen();
  const double firstYear = dialogue::askFirstYear(console);
  const double lastYear = dialogue::askLastYear(console, firstYear);
  const bool dynamicalTime = askDynamicalTime(console);
  const std::string_view timeScaleName = dynamicalTime ? "Dynamical" : "Universal";
  const bool umbralOnly = dialogue::askUmbralOnly(console);
  console::ReportSink sink(console);
  dialogue::askListFile(console, sink, canonPath);

  console.clearScreen();
  canon::CanonFile canonFile;
  canonFile.open(canonPath);
  console::keepListAtPromptEnd(sink, [&] {
    int listedCount = 0;
    dialogue::scanPeriod(
        canonFile, firstYear, lastYear, umbralOnly, [&](const canon::EclipseRecord& record) {
          // For Dynamical Time the instants are left as they are (Delta T 0). For Universal Time,
          // each record gets the Delta T of its own year and month.
          const double deltaT =
              dynamicalTime ? 0.0 : canon::deltaTSeconds(record.year, record.month);
          const std::string line = allEclipsesLine(record, deltaT);
          ++listedCount;
          // The header is written once, and only when at least one eclipse passes the scan.
          if (listedCount == 1) {
            writeHeader(sink, timeScaleName);
          }
          dialogue::writeListLine(sink, line);
        });
    // Gets the number of lines listed, 0 when nothing matched.
    dialogue::closeListScreen(console, listedCount);
  });
  canonFile.close();
  sink.closeFile();
}

}  // namespace umbrarium::lists
