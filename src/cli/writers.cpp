#include "cli/writers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/time_text.h"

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

// ---- JSON ----

// An empty object with room for `count` members.
ordered_json objectWithRoom(std::size_t count) {
  ordered_json object = ordered_json::object();
  object.get_ref<ordered_json::object_t&>().reserve(count);
  return object;
}

ordered_json instantJson(const EclipseReport& report, const InstantReport& instant,
                         ReportKind kind) {
  ordered_json object = objectWithRoom(5);
  object["time"] = isoInstant(instant.julianDay, universal(report));
  object["jd"] = rounded(instant.julianDay, kJulianDayDecimals);
  object["position_angle"] = rounded(instant.positionAngle, kAngleDecimals);
  if (kind == ReportKind::Visible && instant.moon) {
    object["altitude"] = rounded(instant.moon->altitude, kAngleDecimals);
    object["azimuth"] = rounded(instant.moon->azimuth, kAngleDecimals);
  }
  return object;
}

ordered_json reportJson(const EclipseReport& report, ReportKind kind) {
  ordered_json object = objectWithRoom(20);
  object["date"] = canonDate(report);
  object["kind"] = kindName(report.kind);
  object["saros"] = report.saros;
  object["magnitude_umbral"] = rounded(report.magnitudeUmbral, kMagnitudeDecimals);
  object["magnitude_penumbral"] = rounded(report.magnitudePenumbral, kMagnitudeDecimals);
  object["delta_t"] = rounded(report.deltaTSeconds, kDeltaTDecimals);
  object["time_scale"] = scaleName(report);
  for (const InstantName name : kInstantOrder) {
    if (const InstantReport* instant = report.instant(name)) {
      object[std::string(instantKey(name))] = instantJson(report, *instant, kind);
    }
  }
  object["sublunar"] = {{"lat", rounded(report.subLunar.latitude, kPlaceDecimals)},
                        {"lon", rounded(report.subLunar.longitudeEast, kPlaceDecimals)}};
  if (kind == ReportKind::Visible && report.verdict) {
    object["verdict"] = verdictName(*report.verdict);
    if (report.horizonCrossing) {
      object["rise_set"] = {
          {"event", report.horizonCrossing->rises ? "rise" : "set"},
          {"time", isoInstant(report.horizonCrossing->julianDay, universal(report))},
          {"jd", rounded(report.horizonCrossing->julianDay, kJulianDayDecimals)}};
    }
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

std::string formatJson(const std::vector<EclipseReport>& reports, ReportKind kind) {
  if (kind == ReportKind::Show && reports.size() == 1) {
    return reportJson(reports.front(), kind).dump(2) + "\n";
  }
  // An array with one eclipse a line: valid JSON that line tools can read too.
  if (reports.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    text += reportJson(reports[i], kind).dump();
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
    }
  }
  header.push_back("sublunar_lat");
  header.push_back("sublunar_lon");
  if (kind == ReportKind::Visible) {
    for (const char* field : {"verdict", "rise_set_event", "rise_set_time", "rise_set_jd"}) {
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

std::vector<std::string> csvRow(const EclipseReport& report, ReportKind kind) {
  std::vector<std::string> row = {canonDate(report),
                                  std::string(kindName(report.kind)),
                                  std::to_string(report.saros),
                                  fixed(report.magnitudeUmbral, kMagnitudeDecimals),
                                  fixed(report.magnitudePenumbral, kMagnitudeDecimals),
                                  fixed(report.deltaTSeconds, kDeltaTDecimals),
                                  std::string(scaleName(report))};
  for (const InstantName name : kInstantOrder) {
    const InstantReport* instant = report.instant(name);
    row.push_back(instant ? isoInstant(instant->julianDay, universal(report)) : "");
    row.push_back(instant ? fixed(instant->julianDay, kJulianDayDecimals) : "");
    row.push_back(instant ? fixed(instant->positionAngle, kAngleDecimals) : "");
    if (kind == ReportKind::Visible) {
      const bool seen = instant != nullptr && instant->moon.has_value();
      row.push_back(seen ? fixed(instant->moon->altitude, kAngleDecimals) : "");
      row.push_back(seen ? fixed(instant->moon->azimuth, kAngleDecimals) : "");
    }
  }
  row.push_back(fixed(report.subLunar.latitude, kPlaceDecimals));
  row.push_back(fixed(report.subLunar.longitudeEast, kPlaceDecimals));
  if (kind == ReportKind::Visible) {
    row.push_back(report.verdict ? std::string(verdictName(*report.verdict)) : "");
    const auto& crossing = report.horizonCrossing;
    row.push_back(crossing ? (crossing->rises ? "rise" : "set") : "");
    row.push_back(crossing ? isoInstant(crossing->julianDay, universal(report)) : "");
    row.push_back(crossing ? fixed(crossing->julianDay, kJulianDayDecimals) : "");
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

std::string formatCsv(const std::vector<EclipseReport>& reports, ReportKind kind) {
  std::string text = csvLine(csvHeader(kind));
  for (const EclipseReport& report : reports) text += csvLine(csvRow(report, kind));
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

// The 16 points of the compass, from the north through the east.
std::string_view compassPoint(double azimuthDegrees) {
  static constexpr std::string_view kPoints[16] = {"N",  "NNE", "NE", "ENE", "E",  "ESE",
                                                   "SE", "SSE", "S",  "SSW", "SW", "WSW",
                                                   "W",  "WNW", "NW", "NNW"};
  const long index = std::lround(azimuthDegrees / 22.5) % 16;
  return kPoints[index < 0 ? index + 16 : index];
}

std::string magnitudeText(const EclipseReport& report) {
  return report.kind == 1 || report.kind == 2 ? fixed(report.magnitudeUmbral, 4)
                                              : "(" + fixed(report.magnitudePenumbral, 3) + ")";
}

// The kind in at most 10 characters, for the 80-column table.
std::string_view shortKindName(int kind) {
  return kind == 3 ? "total pen." : kindName(kind);
}

// "HH:MM", and for a place the Moon's altitude "HH:MM  24°"; blanks with
// dashes for an instant the eclipse does not have.
std::string tableTimeCell(const EclipseReport& report, InstantName name, ReportKind kind) {
  const InstantReport* instant = report.instant(name);
  if (instant == nullptr) return kind == ReportKind::Visible ? "-----     " : "-----";
  std::string cell = hoursMinutesText(instant->julianDay);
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

// The line under an eclipse seen from a place: where the Moon stands at the
// maximum, and when it rises or sets during the eclipse.
std::string placeLine(const EclipseReport& report) {
  std::string line = std::string(12, ' ');
  const InstantReport* maximum = report.instant(InstantName::Max);
  if (maximum != nullptr && maximum->moon) {
    line += "maximum with the Moon in the " + std::string(compassPoint(maximum->moon->azimuth)) +
            ", azimuth " + std::to_string(std::lround(maximum->moon->azimuth)) + "°";
  }
  if (report.horizonCrossing) {
    line += std::string(report.horizonCrossing->rises ? "; the Moon rises at "
                                                      : "; the Moon sets at ") +
            hoursMinutesText(report.horizonCrossing->julianDay);
  }
  return line;
}

// An aligned table that fits 80 columns: one line an eclipse, and for a place
// a second line with the direction and the moonrise or moonset.
std::string formatTable(const std::vector<EclipseReport>& reports, ReportKind kind,
                        const ReportHeading& heading) {
  const std::string scale = reports.empty() || universal(reports.front()) ? "UT" : "TT";
  const bool visible = kind == ReportKind::Visible;
  std::string text;
  if (!heading.title.empty()) text += heading.title + "\n";
  text += "Instants in " + std::string(visible ? "UT, with the Moon's altitude" : scale) + "\n";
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
    std::string line = padded(canonDate(report), 12);
    if (!visible) line += padded(shortKindName(report.kind), 11);
    line += rightAligned(magnitudeText(report), 7) +
            (visible ? " " : rightAligned(std::to_string(report.saros), 6) + " ");
    for (const InstantName name : tableInstants(kind)) {
      line += tableTimeCell(report, name, kind) + " ";
    }
    if (visible && report.verdict) line += verdictName(*report.verdict);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
    if (visible) text += placeLine(report) + "\n";
  }
  if (reports.empty()) text += "No eclipse.\n";
  return text;
}

std::string formatShow(const EclipseReport& report) {
  const std::string scale(scaleName(report));
  std::string text = "Lunar eclipse of " + canonDate(report) + ": " +
                     std::string(kindName(report.kind)) + ", Saros " +
                     std::to_string(report.saros) + "\n\n";
  text += padded("Instant", 38) + padded("Time (" + scale + ")", 22) + "Position angle\n";
  for (const InstantName name : kInstantOrder) {
    const InstantReport* instant = report.instant(name);
    if (instant == nullptr) continue;
    text += padded(instantLabel(name), 38) +
            padded(isoInstant(instant->julianDay, universal(report)), 22) +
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
      return formatJson(reports, kind);
    case Format::Csv:
      return formatCsv(reports, kind);
    case Format::Text:
      break;
  }
  if (kind == ReportKind::Show && reports.size() == 1) return formatShow(reports.front());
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
