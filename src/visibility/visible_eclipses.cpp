#include "visibility/visible_eclipses.h"

#include <cmath>
#include <cstdlib>

#include "canon/canon_file.h"
#include "canon/delta_t.h"
#include "console/console.h"
#include "console/report_sink.h"
#include "dialogue/period_list.h"
#include "sky/instants.h"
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
                                                               const Place& place,
                                                               const sky::ObserverTerms& terms) {
  const sky::EclipseInstants instants = sky::eclipseInstants(record);
  bool visibleFlag = false;

  struct Cells {
    std::string time = kBlankInstant;
    std::string altitude = kBlankAltitude;
  };
  const auto cellsAt = [&](bool found, double t) {
    Cells cells;
    if (found && std::isfinite(t)) {
      cells.time = dialogue::instantCell(record, true, t, deltaTSeconds, kBlankInstant);
      cells.altitude =
          altitudeCell(moonAltitude(record, deltaTSeconds, t, place, terms, visibleFlag));
    }
    return cells;
  };
  // The maximum first, then the contacts in the order T1, T4, T2, T3.
  const Cells maximum = cellsAt(instants.maxSettled, instants.tMax);
  const Cells first = cellsAt(instants.t1.found, instants.t1.t);
  const Cells last = cellsAt(instants.t4.found, instants.t4.t);
  const Cells second = cellsAt(instants.t2.found, instants.t2.t);
  const Cells third = cellsAt(instants.t3.found, instants.t3.t);
  if (!visibleFlag) {
    return std::nullopt;
  }
  const canon::CalendarDate date =
      dialogue::maximumDate(record, instants.maxSettled, instants.tMax, deltaTSeconds);
  return numbers::TemplateValues{
      date.year,        dialogue::monthCell(date.month),
      date.day,         first.time,
      first.altitude,   second.time,
      second.altitude,  maximum.time,
      maximum.altitude, third.time,
      third.altitude,   last.time,
      last.altitude,    dialogue::magnitudeCell(record),
      record.saros,
  };
}

std::optional<std::string> visibleEclipseLine(const canon::EclipseRecord& record,
                                              double deltaTSeconds, const Place& place,
                                              const sky::ObserverTerms& terms) {
  const auto values = visibleEclipseRowValues(record, deltaTSeconds, place, terms);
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
    const sky::ObserverTerms terms = sky::observerTerms(place.latitude);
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
                             const auto line = visibleEclipseLine(record, deltaT, place, terms);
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
