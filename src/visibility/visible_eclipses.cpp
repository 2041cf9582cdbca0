#include "visibility/visible_eclipses.h"

#include <cmath>
#include <cstdlib>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "console/console.h"
#include "console/report_sink.h"
#include "dialogue/period_list.h"
#include "sky/eclipse_report.h"
#include "sky/moon_position.h"

namespace umbrarium::visibility {

namespace {

using console::Target;

// Replaces the box characters of a text written here (U+2551 and U+2502) by
// their code page 437 bytes.
std::string cp437(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = text.substr(i);
    if (rest.substr(0, 3) == "\u2551") {
      result += console::kDoubleBarCode;
      i += 2;
    } else if (rest.substr(0, 3) == "\u2502") {
      result += console::kLightBarCode;
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

const std::string kTitle = "Lunar eclipses visible from ";
const std::string kColumnHeads =
    cp437("     Date    ║  T1 │ h1║  T2 │ h2║  Tm │ hm║  T3 │ h3║  T4 │ h4║ Magn. │Saros");
const std::string kHeadRule =
    cp437("-------------║-----│---║-----│---║-----│---║-----│---║-----│---║-------│-----");
const std::string kEmptyCells =
    cp437("             ║     │   ║     │   ║     │   ║     │   ║     │   ║       │     ");

const std::string kBlankInstant = "     ";
const std::string kBlankAltitude = "   ";

void writeHeader(console::ReportSink& sink, const Place& place) {
  sink.tabTo(Target::Both, 18);
  sink.writeLine(Target::Both, kTitle + place.name);
  dialogue::writeTimeScaleLines(sink, "Universal");
  sink.writeLine(Target::Both, kColumnHeads);
  sink.writeLine(Target::Both, kHeadRule);
  sink.writeLine(Target::Both, kEmptyCells);
}

}  // namespace

const std::string kVisibleEclipsesTemplate = cp437("##### & ## ║&│&║&│&║&│&║&│&║&│&║&│ ###");

double moonAltitude(const canon::EclipseRecord& record, double deltaTSeconds, double t,
                    const Place& place, const sky::ObserverTerms& terms, bool& visibleFlag) {
  const double altitude = sky::topocentricAltitude(sky::moonAtInstant(record, deltaTSeconds, t),
                                                   place.longitude, terms);
  if (altitude > 0) {
    visibleFlag = true;
  }
  return altitude;
}

std::string altitudeCell(double altitudeDegrees) {
  if (!std::isfinite(altitudeDegrees)) {
    return kBlankAltitude;
  }
  // Round to nearest, halves to the even neighbour (the default rounding mode).
  const long degrees = std::lrint(altitudeDegrees);
  std::string text = "   ";
  text += degrees < 0 ? "-" : " ";
  text += std::to_string(std::labs(degrees));
  return text.substr(text.size() - 3);
}

std::optional<numbers::TemplateValues> visibleEclipseRowValues(const canon::EclipseRecord& record,
                                                               double deltaTSeconds,
                                                               const Place& place) {
  const sky::EclipseReport report =
      sky::eclipseReport(record, deltaTSeconds, sky::Observer{-place.longitude, place.latitude},
                         sky::ObserverDetail::Verdict);
  if (report.verdict == sky::EclipseVisibility::None) {
    return std::nullopt;
  }
  struct Cells {
    std::string time = kBlankInstant;
    std::string altitude = kBlankAltitude;
  };
  const auto cellsOf = [&](sky::InstantName name) {
    Cells cells;
    if (const sky::EclipseInstant* instant = report.instant(name)) {
      cells.time = dialogue::instantCell(report, name, kBlankInstant);
      cells.altitude = altitudeCell(instant->moon->altitude);
    }
    return cells;
  };
  const Cells first = cellsOf(sky::InstantName::U1);
  const Cells second = cellsOf(sky::InstantName::U2);
  const Cells maximum = cellsOf(sky::InstantName::Max);
  const Cells third = cellsOf(sky::InstantName::U3);
  const Cells last = cellsOf(sky::InstantName::U4);
  const canon::CalendarDate date = dialogue::maximumDate(record, report);
  return numbers::TemplateValues{
      date.year,        dialogue::monthCell(date.month),
      date.day,         first.time,
      first.altitude,   second.time,
      second.altitude,  maximum.time,
      maximum.altitude, third.time,
      third.altitude,   last.time,
      last.altitude,    dialogue::magnitudeCell(report),
      record.saros,
  };
}

std::optional<std::string> visibleEclipseLine(const canon::EclipseRecord& record,
                                              double deltaTSeconds, const Place& place) {
  const auto values = visibleEclipseRowValues(record, deltaTSeconds, place);
  if (!values) {
    return std::nullopt;
  }
  return numbers::formatUsing(kVisibleEclipsesTemplate, *values);
}

void listVisibleEclipses(console::Console& console, PlaceMemory& memory,
                         const std::filesystem::path& canonPath) {
  Place place;
  bool firstShow = true;
  while (choosePlace(console, memory, place, firstShow)) {
    firstShow = false;
    const double firstYear = dialogue::askFirstYear(console);
    const double lastYear = dialogue::askLastYear(console, firstYear);
    const bool umbralOnly = dialogue::askUmbralOnly(console);
    console::ReportSink sink(console);
    dialogue::askListFile(console, sink, canonPath);

    console.clearScreen();
    canon::CanonFile canonFile;
    canonFile.open(canonPath);
    console::keepListAtPromptEnd(sink, [&] {
      int listedCount = 0;
      dialogue::scanPeriod(canonFile, firstYear, lastYear, umbralOnly,
                           [&](const canon::EclipseRecord& record) {
                             const double deltaT = canon::deltaTSeconds(record.year, record.month);
                             const auto line = visibleEclipseLine(record, deltaT, place);
                             if (!line) {
                               return;
                             }
                             ++listedCount;
                             if (listedCount == 1) {
                               writeHeader(sink, place);
                             }
                             dialogue::writeListLine(sink, *line);
                           });
      dialogue::closeListScreen(console, listedCount);
    });
    canonFile.close();
    sink.closeFile();
    console.endLine();
    console.endLine();
  }
}

}  // namespace umbrarium::visibility
