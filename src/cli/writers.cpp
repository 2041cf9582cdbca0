#include "cli/writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/calendar_file.h"
#include "cli/clockface.h"
#include "cli/time_text.h"
#include "sky/rise_set.h"

namespace umbrarium::cli {

namespace {

using nlohmann::ordered_json;

bool universal(const EclipseReport& report) {
  return report.timeScale == TimeScale::Universal;
}

std::string_view scaleName(const EclipseReport& report) {
  return universal(report) ? "UT" : "TT";
}

// A number rounded to `decimals` decimals (0 to 6), for JSON (printed in its
// shortest form).
double rounded(double value, int decimals) {
  static constexpr double kScales[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  const double scale = kScales[std::clamp(decimals, 0, 6)];
  return std::round(value * scale) / scale + 0.0;
}

// A number with `decimals` decimals, for text and CSV.
std::string fixed(double value, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, rounded(value, decimals),
                                    std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

std::string canonDate(const EclipseReport& report) {
  return isoDate({report.year, report.month, report.day});
}

// Each field has one rounding, whatever the format.
constexpr int kMagnitudeDecimals = 4;
constexpr int kJulianDayDecimals = 6;
constexpr int kAngleDecimals = 1;
constexpr int kPlaceDecimals = 2;
constexpr int kRadiusDecimals = 5;
constexpr int kDeltaTDecimals = 1;
constexpr int kCoordinateDecimals = 4;

// ---- JSON ----

// An empty object with room for `count` members.
ordered_json objectWithRoom(std::size_t count) {
  ordered_json object = ordered_json::object();
  object.get_ref<ordered_json::object_t&>().reserve(count);
  return object;
}

ordered_json instantJson(const Clockface& face, const InstantReport& instant, ReportKind kind) {
  ordered_json object = objectWithRoom(6);
  object["time"] = face.iso(instant.julianDay);
  object["jd"] = rounded(instant.julianDay, kJulianDayDecimals);
  object["position_angle"] = rounded(instant.positionAngle, kAngleDecimals);
  if (kind == ReportKind::Visible && instant.moon) {
    object["altitude"] = rounded(instant.moon->altitude, kAngleDecimals);
    object["azimuth"] = rounded(instant.moon->azimuth, kAngleDecimals);
    object["compass"] = sky::compassPointName(instant.moon->azimuth);
  }
  return object;
}

ordered_json placeJson(const PlaceNote& place, const LocalClock& clock) {
  ordered_json object = objectWithRoom(6);
  object["name"] = place.name;
  if (!place.countryCode.empty()) {
    object["division"] = place.division;
    object["country"] = place.countryCode;
  }
  object["lat"] = rounded(place.latitude, kCoordinateDecimals);
  object["lon"] = rounded(place.longitudeEast, kCoordinateDecimals);
  object["zone"] = clock.name;
  return object;
}

ordered_json reportJson(const EclipseReport& report, ReportKind kind, const ReportHeading& heading) {
  const Clockface face{report, heading.clock};
  ordered_json object = objectWithRoom(24);
  object["date"] = canonDate(report);
  object["kind"] = kindName(report.kind);
  object["saros"] = report.saros;
  object["magnitude_umbral"] = rounded(report.magnitudeUmbral, kMagnitudeDecimals);
  object["magnitude_penumbral"] = rounded(report.magnitudePenumbral, kMagnitudeDecimals);
  object["delta_t"] = rounded(report.deltaTSeconds, kDeltaTDecimals);
  object["time_scale"] = scaleName(report);
  for (const InstantName name : kInstantOrder) {
    if (const InstantReport* instant = report.instant(name)) {
      object[std::string(instantKey(name))] = instantJson(face, *instant, kind);
    }
  }
  object["sublunar"] = {{"lat", rounded(report.subLunar.latitude, kPlaceDecimals)},
                        {"lon", rounded(report.subLunar.longitudeEast, kPlaceDecimals)}};
  if (kind == ReportKind::Visible && report.verdict) {
    object["verdict"] = verdictName(*report.verdict);
    if (!report.horizonCrossings.empty()) {
      const HorizonCrossing& crossing = report.horizonCrossings.front();
      object["rise_set"] = {{"event", crossing.rises ? "rise" : "set"},
                            {"time", face.iso(crossing.julianDay)},
                            {"jd", rounded(crossing.julianDay, kJulianDayDecimals)}};
    }
    if (report.seen) {
      object["seen"] = {{"from", face.iso(report.seen->firstJulianDay)},
                        {"until", face.iso(report.seen->lastJulianDay)}};
    }
    if (report.sunAltitude) {
      object["sun_altitude"] = rounded(*report.sunAltitude, kAngleDecimals);
      object["sky"] = skyName(*report.sunAltitude);
    }
    if (heading.place) object["place"] = placeJson(*heading.place, heading.clock);
  }
  if (kind == ReportKind::Show) {
    if (const InstantReport* maximum = report.instant(InstantName::Max)) {
      object["date_of_maximum"] = isoDate(civilInstantOfJulianDay(maximum->julianDay).date);
    }
    object["radii"] = {{"penumbra", rounded(report.penumbraRadius, kRadiusDecimals)},
                       {"umbra", rounded(report.umbraRadius, kRadiusDecimals)},
                       {"moon", rounded(report.moonRadius, kRadiusDecimals)}};
  }
  return object;
}

std::string formatJson(const std::vector<EclipseReport>& reports, ReportKind kind,
                       const ReportHeading& heading) {
  if (kind == ReportKind::Show && reports.size() == 1) {
    return reportJson(reports.front(), kind, heading).dump(2) + "\n";
  }
  // An array with one eclipse a line: valid JSON that line tools can read too.
  if (reports.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    text += reportJson(reports[i], kind, heading).dump();
    text += i + 1 < reports.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

// ---- CSV ----

// A field quoted when it holds a comma, a quote or a line end (RFC 4180).
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> csvHeader(ReportKind kind) {
  std::vector<std::string> header = {
      "date", "kind", "saros", "magnitude_umbral", "magnitude_penumbral", "delta_t", "time_scale"};
  for (const InstantName name : kInstantOrder) {
    const std::string key(instantKey(name));
    for (const char* field : {"_time", "_jd", "_position_angle"}) header.push_back(key + field);
    if (kind == ReportKind::Visible) {
      header.push_back(key + "_altitude");
      header.push_back(key + "_azimuth");
      header.push_back(key + "_compass");
    }
  }
  header.push_back("sublunar_lat");
  header.push_back("sublunar_lon");
  if (kind == ReportKind::Visible) {
    for (const char* field : {"verdict", "rise_set_event", "rise_set_time", "rise_set_jd",
                              "seen_from", "seen_until", "sun_altitude", "sky", "place_name",
                              "place_division", "place_country", "place_lat", "place_lon",
                              "place_zone"}) {
      header.push_back(field);
    }
  }
  if (kind == ReportKind::Show) {
    for (const char* field :
         {"date_of_maximum", "radius_penumbra", "radius_umbra", "radius_moon"}) {
      header.push_back(field);
    }
  }
  return header;
}

std::vector<std::string> csvRow(const EclipseReport& report, ReportKind kind,
                                const ReportHeading& heading) {
  const Clockface face{report, heading.clock};
  std::vector<std::string> row = {canonDate(report),
                                  std::string(kindName(report.kind)),
                                  std::to_string(report.saros),
                                  fixed(report.magnitudeUmbral, kMagnitudeDecimals),
                                  fixed(report.magnitudePenumbral, kMagnitudeDecimals),
                                  fixed(report.deltaTSeconds, kDeltaTDecimals),
                                  std::string(scaleName(report))};
  for (const InstantName name : kInstantOrder) {
    const InstantReport* instant = report.instant(name);
    row.push_back(instant ? face.iso(instant->julianDay) : "");
    row.push_back(instant ? fixed(instant->julianDay, kJulianDayDecimals) : "");
    row.push_back(instant ? fixed(instant->positionAngle, kAngleDecimals) : "");
    if (kind == ReportKind::Visible) {
      const bool seen = instant != nullptr && instant->moon.has_value();
      row.push_back(seen ? fixed(instant->moon->altitude, kAngleDecimals) : "");
      row.push_back(seen ? fixed(instant->moon->azimuth, kAngleDecimals) : "");
      row.push_back(seen ? std::string(sky::compassPointName(instant->moon->azimuth)) : "");
    }
  }
  row.push_back(fixed(report.subLunar.latitude, kPlaceDecimals));
  row.push_back(fixed(report.subLunar.longitudeEast, kPlaceDecimals));
  if (kind == ReportKind::Visible) {
    row.push_back(report.verdict ? std::string(verdictName(*report.verdict)) : "");
    const HorizonCrossing* crossing =
        report.horizonCrossings.empty() ? nullptr : &report.horizonCrossings.front();
    row.push_back(crossing ? (crossing->rises ? "rise" : "set") : "");
    row.push_back(crossing ? face.iso(crossing->julianDay) : "");
    row.push_back(crossing ? fixed(crossing->julianDay, kJulianDayDecimals) : "");
    row.push_back(report.seen ? face.iso(report.seen->firstJulianDay) : "");
    row.push_back(report.seen ? face.iso(report.seen->lastJulianDay) : "");
    row.push_back(report.sunAltitude ? fixed(*report.sunAltitude, kAngleDecimals) : "");
    row.push_back(report.sunAltitude ? std::string(skyName(*report.sunAltitude)) : "");
    const bool placed = heading.place.has_value();
    row.push_back(placed ? heading.place->name : "");
    row.push_back(placed ? heading.place->division : "");
    row.push_back(placed ? heading.place->countryCode : "");
    row.push_back(placed ? fixed(heading.place->latitude, kCoordinateDecimals) : "");
    row.push_back(placed ? fixed(heading.place->longitudeEast, kCoordinateDecimals) : "");
    row.push_back(heading.clock.name);
  }
  if (kind == ReportKind::Show) {
    const InstantReport* maximum = report.instant(InstantName::Max);
    row.push_back(maximum ? isoDate(civilInstantOfJulianDay(maximum->julianDay).date) : "");
    row.push_back(fixed(report.penumbraRadius, kRadiusDecimals));
    row.push_back(fixed(report.umbraRadius, kRadiusDecimals));
    row.push_back(fixed(report.moonRadius, kRadiusDecimals));
  }
  return row;
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += csvField(fields[i]);
  }
  return line + "\r\n";
}

std::string formatCsv(const std::vector<EclipseReport>& reports, ReportKind kind,
                      const ReportHeading& heading) {
  std::string text = csvLine(csvHeader(kind));
  for (const EclipseReport& report : reports) text += csvLine(csvRow(report, kind, heading));
  return text;
}

// ---- Text ----

std::string padded(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.append(width - result.size(), ' ');
  return result;
}

std::string rightAligned(std::string_view text, std::size_t width) {
  std::string result(text);
  if (result.size() < width) result.insert(0, width - result.size(), ' ');
  return result;
}

std::string magnitudeText(const EclipseReport& report) {
  if (report.kind == 1 || report.kind == 2) return fixed(report.magnitudeUmbral, 4);
  std::string text = "(";
  text += fixed(report.magnitudePenumbral, 3);
  text += ')';
  return text;
}

// The kind in at most 10 characters, for the 80-column table.
std::string_view shortKindName(int kind) {
  return kind == 3 ? "total pen." : kindName(kind);
}

// "HH:MM", and for a place the Moon's altitude "HH:MM  24°"; blanks with
// dashes for an instant the eclipse does not have.
std::string tableTimeCell(const Clockface& face, InstantName name, ReportKind kind) {
  const InstantReport* instant = face.report.instant(name);
  if (instant == nullptr) return kind == ReportKind::Visible ? "-----     " : "-----";
  std::string cell = face.hoursMinutes(instant->julianDay);
  if (kind == ReportKind::Visible && instant->moon) {
    cell += rightAligned(std::to_string(std::lround(instant->moon->altitude)), 4) + "°";
  }
  return cell;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The instants of a table, in the order they happen: all seven in a list,
// the five that decide the verdict for a place (the penumbral contacts are
// in CSV and JSON).
std::vector<InstantName> tableInstants(ReportKind kind) {
  if (kind == ReportKind::Visible) {
    return {InstantName::U1, InstantName::U2, InstantName::Max, InstantName::U3, InstantName::U4};
  }
  return {kInstantOrder.begin(), kInstantOrder.end()};
}

// Lines of at most 80 columns from parts joined by "; ", each line indented.
std::string joinedLines(const std::vector<std::string>& parts, std::size_t indent) {
  std::string text, line;
  for (const std::string& part : parts) {
    if (!line.empty() && indent + line.size() + 2 + part.size() > 80) {
      text += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : "; ") + part;
  }
  if (!line.empty()) text += std::string(indent, ' ') + line + "\n";
  return text;
}

// The lines under an eclipse seen from a place: the clock's abbreviation,
// where the Moon stands at the maximum, when it rises or sets during the
// eclipse, and how bright the sky is.
std::string placeLines(const Clockface& face) {
  const EclipseReport& report = face.report;
  std::vector<std::string> parts;
  const InstantReport* maximum = report.instant(InstantName::Max);
  if (face.local() && maximum != nullptr) {
    const LocalOffset offset = face.offset(maximum->julianDay);
    parts.push_back(offset.abbreviation + " (" + offsetText(offset.minutes) + ")");
  }
  if (maximum != nullptr && maximum->moon) {
    parts.push_back("maximum in the " +
                    std::string(sky::compassPointName(maximum->moon->azimuth)) + ", azimuth " +
                    std::to_string(std::lround(maximum->moon->azimuth)) + "°");
  }
  for (const HorizonCrossing& crossing : report.horizonCrossings) {
    parts.push_back(std::string(crossing.rises ? "Moon rises " : "Moon sets ") +
                    face.hoursMinutes(crossing.julianDay));
  }
  if (report.sunAltitude && *report.sunAltitude > sky::kCivilTwilightSunAltitudeDegrees) {
    parts.push_back(std::string(*report.sunAltitude > 0 ? "in daylight" : "in twilight") +
                    ", Sun at " + std::to_string(std::lround(*report.sunAltitude)) + "°");
  }
  return joinedLines(parts, 12);
}

// The heading's line that names the instants' clock.
std::string clockLine(const std::vector<EclipseReport>& reports, ReportKind kind,
                      const LocalClock& clock) {
  const bool inUniversal = reports.empty() || universal(reports.front());
  std::string line = "Instants in ";
  if (!inUniversal) {
    line += "TT";
  } else if (clock.kind == LocalClock::Kind::Zone) {
    line += "the local time of " + clock.name;
  } else if (clock.kind == LocalClock::Kind::MeanTime) {
    line += "local mean time (LMT, " + offsetText(offsetAt(clock, 0).minutes) + ")";
  } else {
    line += "UT";
  }
  if (kind == ReportKind::Visible) line += ", with the Moon's altitude";
  return line + "\n";
}

// The date of a table's line: the canon's date, or on a local clock the
// local date of the maximum.
std::string tableDate(const Clockface& face) {
  const InstantReport* maximum = face.report.instant(InstantName::Max);
  if (!face.local() || maximum == nullptr) return canonDate(face.report);
  return isoDate(civilInstantOfJulianDay(face.shown(maximum->julianDay)).date);
}

// An aligned table that fits 80 columns: one line an eclipse, and for a place
// the lines with the direction, the moonrise or moonset and the sky.
std::string formatTable(const std::vector<EclipseReport>& reports, ReportKind kind,
                        const ReportHeading& heading) {
  const bool visible = kind == ReportKind::Visible;
  std::string text;
  text.reserve(256 + reports.size() * (visible ? 240 : 90));
  if (!heading.title.empty()) text += heading.title + "\n";
  text += clockLine(reports, kind, heading.clock);
  const std::size_t cellWidth = visible ? 11 : 6;
  std::string head = padded("Date", 12);
  if (!visible) head += padded("Kind", 11);
  head += rightAligned("Magn.", 7) + (visible ? " " : rightAligned("Saros", 6) + " ");
  for (const InstantName name : tableInstants(kind)) {
    head += padded(upperCase(instantKey(name)), cellWidth);
  }
  if (visible) head += "Seen";
  while (!head.empty() && head.back() == ' ') head.pop_back();
  text += head + "\n";
  for (const EclipseReport& report : reports) {
    const Clockface face{report, heading.clock};
    std::string line = padded(tableDate(face), 12);
    if (!visible) line += padded(shortKindName(report.kind), 11);
    line += rightAligned(magnitudeText(report), 7) +
            (visible ? " " : rightAligned(std::to_string(report.saros), 6) + " ");
    for (const InstantName name : tableInstants(kind)) {
      line += tableTimeCell(face, name, kind) + " ";
    }
    if (visible && report.verdict) line += verdictName(*report.verdict);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
    if (visible) text += placeLines(face);
  }
  if (reports.empty()) text += "No eclipse.\n";
  return text;
}

std::string formatShow(const EclipseReport& report, const LocalClock& clock) {
  const Clockface face{report, clock};
  const std::string scale = face.local() ? clock.name : std::string(scaleName(report));
  const std::size_t timeWidth = face.local() ? 27 : 22;
  std::string text = "Lunar eclipse of " + canonDate(report) + ": " +
                     std::string(kindName(report.kind)) + ", Saros " +
                     std::to_string(report.saros) + "\n\n";
  text += padded("Instant", 38) + padded("Time (" + scale + ")", timeWidth) + "Position angle\n";
  for (const InstantName name : kInstantOrder) {
    const InstantReport* instant = report.instant(name);
    if (instant == nullptr) continue;
    text += padded(instantLabel(name), 38) +
            padded(face.iso(instant->julianDay), timeWidth) +
            rightAligned(fixed(instant->positionAngle, 1), 6) + "°\n";
  }
  text += "\n";
  text += "Magnitude in the umbra      " + fixed(report.magnitudeUmbral, 4) + "\n";
  text += "Magnitude in the penumbra   " + fixed(report.magnitudePenumbral, 4) + "\n";
  text += "Delta T                     " + fixed(report.deltaTSeconds, 1) + " s\n";
  text += "Moon at the zenith at max.  " + fixed(std::fabs(report.subLunar.latitude), 2) +
          (report.subLunar.latitude < 0 ? "°S " : "°N ") +
          fixed(std::fabs(report.subLunar.longitudeEast), 2) +
          (report.subLunar.longitudeEast < 0 ? "°W" : "°E") + "\n";
  text += "Radii at maximum (degrees)  penumbra " + fixed(report.penumbraRadius, 5) + ", umbra " +
          fixed(report.umbraRadius, 5) + ", Moon " + fixed(report.moonRadius, 5) + "\n";
  return text;
}

}  // namespace

std::string formatReports(const std::vector<EclipseReport>& reports, ReportKind kind, Format format,
                          const ReportHeading& heading) {
  switch (format) {
    case Format::Json:
      return formatJson(reports, kind, heading);
    case Format::Csv:
      return formatCsv(reports, kind, heading);
    case Format::Calendar:
      return formatCalendar(reports, heading);
    case Format::Text:
      break;
  }
  if (kind == ReportKind::Show && reports.size() == 1) {
    return formatShow(reports.front(), heading.clock);
  }
  return formatTable(reports, kind, heading);
}

std::string csvRecord(const std::vector<std::string>& fields) {
  return csvLine(fields);
}

std::string decimalText(double value, int decimals) {
  return fixed(value, decimals);
}

double roundedTo(double value, int decimals) {
  return rounded(value, decimals);
}

}  // namespace umbrarium::cli
