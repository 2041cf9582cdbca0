#include "cli/writers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "cli/calendar_file.h"
#include "cli/clockface.h"
#include "cli/number_format.h"
#include "cli/time_text.h"
#include "cli/uncertainty_text.h"
#include "sky/rise_set.h"

namespace umbrarium::cli {

namespace {

using sky::EclipseInstant;
using sky::HorizonCrossing;
using sky::InstantName;
using sky::kInstantOrder;

std::string_view scaleName(sky::TimeScale scale) {
  return scale == sky::TimeScale::Universal ? "UT" : "TT";
}

std::string_view instantKey(InstantName name) {
  return sky::instantNaming(name).key;
}

std::string_view kindName(int kind) {
  return sky::kindNames(kind).name;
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
  NumberBuffer buffer;
  return std::string(fixedText(value, decimals, buffer));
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

// The writers of JSON into RapidJSON's own buffer: one line an eclipse, or
// an object with two blanks a level for `show`. The line's writer copies
// what is JSON already (a number's text, a name of the program's own) in one
// piece, where RapidJSON's RawValue would go through it a character at a
// time; the writer's own Prefix and EndValue keep its commas and colons.
class CompactJson : public rapidjson::Writer<rapidjson::StringBuffer> {
 public:
  explicit CompactJson(rapidjson::StringBuffer& buffer) : Writer(buffer) {}

  void verbatim(std::string_view text, rapidjson::Type type) {
    Prefix(type);
    std::memcpy(os_->Push(text.size()), text.data(), text.size());
    EndValue(true);
  }
  // A piece of JSON written as it is, after beginMember.
  void piece(std::string_view text) {
    std::memcpy(os_->Push(text.size()), text.data(), text.size());
  }
  void quoted(std::string_view text) {
    Prefix(rapidjson::kStringType);
    pushQuoted(text, 0);
    EndValue(true);
  }
  // A member of an object begun, its name written with the comma before
  // it and the colon after; its value follows in pieces. The writer counts
  // the name and the value, as Key and a value would.
  void beginMember(std::string_view name) {
    Prefix(rapidjson::kStringType);
    *pushQuoted(name, 1) = ':';
    ++level_stack_.template Top<Level>()->valueCount;
  }
  // A member whose value is JSON already, or a string that needs no escape
  // (`quotedValue`), in one piece.
  void member(std::string_view name, std::string_view value, bool quotedValue) {
    beginMember(name);
    if (quotedValue) {
      pushQuoted(value, 0);
    } else {
      piece(value);
    }
  }

 private:
  // `"text"` written, with room for `extra` characters after it: returns
  // where they go.
  char* pushQuoted(std::string_view text, std::size_t extra) {
    char* out = os_->Push(text.size() + 2 + extra);
    out[0] = '"';
    std::memcpy(out + 1, text.data(), text.size());
    out[text.size() + 1] = '"';
    return out + text.size() + 2;
  }
};
using IndentedJson = rapidjson::PrettyWriter<rapidjson::StringBuffer>;


template <typename Json>
void string(Json& json, std::string_view text) {
  json.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// A string of the program's own that needs no escape (a time, a date, a
// name from its tables), written as it is.
template <typename Json>
void plainString(Json& json, std::string_view text) {
  if constexpr (std::is_same_v<Json, CompactJson>) {
    json.quoted(text);
    return;
  }
  std::array<char, 64> quoted;
  if (text.size() + 2 > quoted.size()) {
    string(json, text);
    return;
  }
  quoted[0] = '"';
  std::copy(text.begin(), text.end(), quoted.begin() + 1);
  quoted[text.size() + 1] = '"';
  json.RawValue(quoted.data(), text.size() + 2, rapidjson::kStringType);
}

// A member's name: one of the program's own, which need no escape. (The
// writer keeps a name and a value apart by their order, as Key does.)
template <typename Json>
void key(Json& json, std::string_view name) {
  plainString(json, name);
}

// A number rounded to `decimals` decimals, as the JSON files have always
// written it (json_number.h).
template <typename Json>
void number(Json& json, double value, int decimals) {
  JsonNumberBuffer buffer;
  const std::string_view text = jsonNumberText(value, decimals, buffer);
  const rapidjson::Type type = text == "null" ? rapidjson::kNullType : rapidjson::kNumberType;
  if constexpr (std::is_same_v<Json, CompactJson>) {
    json.verbatim(text, type);
  } else {
    json.RawValue(text.data(), text.size(), type);
  }
}

// A member whose value is a string that needs no escape.
template <typename Json>
void stringMember(Json& json, std::string_view name, std::string_view text) {
  if constexpr (std::is_same_v<Json, CompactJson>) {
    json.member(name, text, true);
  } else {
    key(json, name);
    plainString(json, text);
  }
}

// A member whose value is a number rounded to `decimals` decimals.
template <typename Json>
void numberMember(Json& json, std::string_view name, double value, int decimals) {
  if constexpr (std::is_same_v<Json, CompactJson>) {
    JsonNumberBuffer buffer;
    json.member(name, jsonNumberText(value, decimals, buffer), false);
  } else {
    key(json, name);
    number(json, value, decimals);
  }
}

// A member whose value is a whole number.
template <typename Json>
void intMember(Json& json, std::string_view name, int value) {
  if constexpr (std::is_same_v<Json, CompactJson>) {
    std::array<char, 16> buffer;
    const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    json.member(name, {buffer.data(), static_cast<std::size_t>(end - buffer.data())}, false);
  } else {
    key(json, name);
    json.Int(value);
  }
}

// The member of an instant, named by its key.
template <typename Json>
void instantJson(Json& json, const Clockface& face, const EclipseInstant& instant,
                 ReportKind kind) {
  if constexpr (std::is_same_v<Json, CompactJson>) {
    // The same member in one piece: seven of them a line.
    IsoBuffer time;
    JsonNumberBuffer number;
    json.beginMember(instantKey(instant.name));
    json.piece("{\"time\":\"");
    json.piece(face.iso(instant.time, time));
    json.piece("\",\"jd\":");
    json.piece(jsonNumberText(face.julianDay(instant.time), kJulianDayDecimals, number));
    json.piece(",\"position_angle\":");
    json.piece(jsonNumberText(instant.positionAngle, kAngleDecimals, number));
    if (kind == ReportKind::Visible && instant.moon) {
      json.piece(",\"altitude\":");
      json.piece(jsonNumberText(instant.moon->altitude, kAngleDecimals, number));
      json.piece(",\"azimuth\":");
      json.piece(jsonNumberText(instant.moon->azimuth, kAngleDecimals, number));
      json.piece(",\"compass\":\"");
      json.piece(sky::compassPointName(instant.moon->azimuth));
      json.piece("\"");
    }
    json.piece("}");
    return;
  }
  key(json, instantKey(instant.name));
  json.StartObject();
  key(json, "time");
  IsoBuffer time;
  plainString(json, face.iso(instant.time, time));
  key(json, "jd");
  number(json, face.julianDay(instant.time), kJulianDayDecimals);
  key(json, "position_angle");
  number(json, instant.positionAngle, kAngleDecimals);
  if (kind == ReportKind::Visible && instant.moon) {
    key(json, "altitude");
    number(json, instant.moon->altitude, kAngleDecimals);
    key(json, "azimuth");
    number(json, instant.moon->azimuth, kAngleDecimals);
    key(json, "compass");
    plainString(json, sky::compassPointName(instant.moon->azimuth));
  }
  json.EndObject();
}

template <typename Json>
void placeJson(Json& json, const PlaceNote& place, const LocalClock& clock) {
  json.StartObject();
  key(json, "name");
  string(json, place.name);
  if (!place.countryCode.empty()) {
    key(json, "division");
    string(json, place.division);
    key(json, "country");
    string(json, place.countryCode);
  }
  key(json, "lat");
  number(json, place.latitude, kCoordinateDecimals);
  key(json, "lon");
  number(json, place.longitudeEast, kCoordinateDecimals);
  key(json, "zone");
  string(json, clock.name);
  json.EndObject();
}

template <typename Json>
void visibleJson(Json& json, const EclipseReport& report, const Clockface& face,
                 const ReportHeading& heading, std::string_view placeText) {
  IsoBuffer time;
  stringMember(json, "verdict", sky::verdictName(*report.verdict));
  key(json, "verdicts");
  json.StartArray();
  if (report.verdictRange) {
    for (const sky::EclipseVisibility verdict : report.verdictRange->verdicts) {
      plainString(json, sky::verdictName(verdict));
    }
  } else {
    plainString(json, sky::verdictName(*report.verdict));
  }
  json.EndArray();
  if (report.verdictRange && !report.verdictRange->changes.empty()) {
    key(json, "verdict_changes");
    json.StartArray();
    for (const sky::VerdictChange& change : report.verdictRange->changes) {
      json.StartObject();
      numberMember(json, "delta_t_offset", change.deltaTOffsetSeconds, kDeltaTDecimals);
      stringMember(json, "verdict", sky::verdictName(change.verdict));
      json.EndObject();
    }
    json.EndArray();
  }
  if (!report.horizonCrossings.empty()) {
    const HorizonCrossing& crossing = report.horizonCrossings.front();
    key(json, "rise_set");
    json.StartObject();
    stringMember(json, "event", crossing.rises ? "rise" : "set");
    stringMember(json, "time", face.iso(crossing.time, time));
    numberMember(json, "jd", face.julianDay(crossing.time), kJulianDayDecimals);
    json.EndObject();
  }
  if (report.seen) {
    key(json, "seen");
    json.StartObject();
    stringMember(json, "from", face.iso(report.seen->first, time));
    stringMember(json, "until", face.iso(report.seen->last, time));
    json.EndObject();
  }
  if (report.sunAltitude) {
    numberMember(json, "sun_altitude", *report.sunAltitude, kAngleDecimals);
    stringMember(json, "sky", skyName(*report.sunAltitude));
  }
  if (heading.place) {
    key(json, "place");
    if constexpr (std::is_same_v<Json, CompactJson>) {
      if (!placeText.empty()) {
        json.verbatim(placeText, rapidjson::kObjectType);
        return;
      }
    }
    placeJson(json, *heading.place, heading.clock);
  }
}

// The place's object, the same on every line, may come written already
// (placeText).
template <typename Json>
void reportJson(Json& json, const EclipseReport& report, ReportKind kind,
                const ReportHeading& heading, std::string_view placeText = {}) {
  const Clockface face{report, heading.clock, heading.timeScale};
  json.StartObject();
  IsoBuffer date;
  stringMember(json, "date", isoDateText({report.year, report.month, report.day}, date));
  stringMember(json, "kind", kindName(report.kind));
  intMember(json, "saros", report.saros);
  numberMember(json, "magnitude_umbral", report.magnitudeUmbral, kMagnitudeDecimals);
  numberMember(json, "magnitude_penumbral", report.magnitudePenumbral, kMagnitudeDecimals);
  numberMember(json, "delta_t", report.deltaTSeconds(), kDeltaTDecimals);
  numberMember(json, "delta_t_sigma", report.deltaTSigmaSeconds, kDeltaTDecimals);
  stringMember(json, "time_scale", scaleName(heading.timeScale));
  for (const EclipseInstant& instant : report.instants) instantJson(json, face, instant, kind);
  key(json, "sublunar");
  json.StartObject();
  numberMember(json, "lat", report.subLunar.latitude, kPlaceDecimals);
  numberMember(json, "lon", report.subLunar.longitudeEast, kPlaceDecimals);
  json.EndObject();
  if (kind == ReportKind::Visible && report.verdict) {
    visibleJson(json, report, face, heading, placeText);
  }
  if (kind == ReportKind::Show) {
    if (const EclipseInstant* maximum = report.instant(InstantName::Max)) {
      key(json, "date_of_maximum");
      plainString(json, isoDate(civilInstantOfJulianDay(face.julianDay(maximum->time)).date));
    }
    key(json, "radii");
    json.StartObject();
    key(json, "penumbra");
    number(json, report.penumbraRadius, kRadiusDecimals);
    key(json, "umbra");
    number(json, report.umbraRadius, kRadiusDecimals);
    key(json, "moon");
    number(json, report.moonRadius, kRadiusDecimals);
    json.EndObject();
  }
  json.EndObject();
}

// One eclipse as a line of JSON, appended to `text`.
void appendJsonLine(std::string& text, const EclipseReport& report, ReportKind kind,
                    const ReportHeading& heading, std::string_view placeText) {
  // One buffer and one writer a thread, used again for every eclipse.
  thread_local rapidjson::StringBuffer buffer(nullptr, 2048);
  thread_local CompactJson json(buffer);
  buffer.Clear();
  json.Reset(buffer);
  reportJson(json, report, kind, heading, placeText);
  text.append(buffer.GetString(), buffer.GetSize());
}

// The place's object as a line of JSON has it.
std::string placeJsonText(const ReportHeading& heading) {
  if (!heading.place) return {};
  rapidjson::StringBuffer buffer;
  CompactJson json(buffer);
  placeJson(json, *heading.place, heading.clock);
  return {buffer.GetString(), buffer.GetSize()};
}

// One eclipse as an indented object and a line end.
std::string indentedJson(const EclipseReport& report, ReportKind kind,
                         const ReportHeading& heading) {
  rapidjson::StringBuffer buffer;
  IndentedJson json(buffer);
  json.SetIndent(' ', 2);
  reportJson(json, report, kind, heading);
  return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// ---- CSV ----

// A field quoted when it holds a comma, a quote or a line end (RFC 4180).

std::vector<std::string> csvHeader(ReportKind kind) {
  std::vector<std::string> header = {
      "date",    "kind",          "saros",     "magnitude_umbral", "magnitude_penumbral",
      "delta_t", "delta_t_sigma", "time_scale"};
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
    for (const char* field : {"verdict", "verdicts", "rise_set_event", "rise_set_time", "rise_set_jd",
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

// `text` as a CSV field, quoted when it holds a comma, a quote or a line end.
void appendCsvField(std::string& line, std::string_view text) {
  // A character at a time: find_first_of would search the four for each.
  const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
  });
  if (plain) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// A CSV record built field by field on the end of `line`.
class CsvRecord {
 public:
  explicit CsvRecord(std::string& line) : line_(line) {}
  void text(std::string_view value) {
    separate();
    appendCsvField(line_, value);
  }
  void number(double value, int decimals) {
    separate();
    NumberBuffer buffer;
    line_ += fixedText(value, decimals, buffer);
  }
  void empty() { separate(); }
  void end() { line_ += "\r\n"; }

 private:
  void separate() {
    if (fields_++ > 0) line_ += ',';
  }
  std::string& line_;
  int fields_ = 0;
};

// One eclipse's CSV record, in the order of csvHeader.
void appendCsvRow(std::string& line, const EclipseReport& report, ReportKind kind,
                  const ReportHeading& heading) {
  const Clockface face{report, heading.clock, heading.timeScale};
  CsvRecord row(line);
  row.text(canonDate(report));
  row.text(kindName(report.kind));
  row.text(std::to_string(report.saros));
  row.number(report.magnitudeUmbral, kMagnitudeDecimals);
  row.number(report.magnitudePenumbral, kMagnitudeDecimals);
  row.number(report.deltaTSeconds(), kDeltaTDecimals);
  row.number(report.deltaTSigmaSeconds, kDeltaTDecimals);
  row.text(scaleName(heading.timeScale));
  for (const InstantName name : kInstantOrder) {
    const EclipseInstant* instant = report.instant(name);
    const bool seen = instant != nullptr && instant->moon.has_value();
    const int fields = kind == ReportKind::Visible ? 6 : 3;
    if (instant == nullptr) {
      for (int i = 0; i < fields; ++i) row.empty();
      continue;
    }
    IsoBuffer time;
    row.text(face.iso(instant->time, time));
    row.number(face.julianDay(instant->time), kJulianDayDecimals);
    row.number(instant->positionAngle, kAngleDecimals);
    if (kind != ReportKind::Visible) continue;
    if (seen) {
      row.number(instant->moon->altitude, kAngleDecimals);
      row.number(instant->moon->azimuth, kAngleDecimals);
      row.text(sky::compassPointName(instant->moon->azimuth));
    } else {
      for (int i = 0; i < 3; ++i) row.empty();
    }
  }
  row.number(report.subLunar.latitude, kPlaceDecimals);
  row.number(report.subLunar.longitudeEast, kPlaceDecimals);
  if (kind == ReportKind::Visible) {
    const auto textOr = [&](bool present, const auto& value) {
      if (present) {
        row.text(value());
      } else {
        row.empty();
      }
    };
    const auto numberOr = [&](bool present, const auto& value, int decimals) {
      if (present) {
        row.number(value(), decimals);
      } else {
        row.empty();
      }
    };
    textOr(report.verdict.has_value(), [&] { return sky::verdictName(*report.verdict); });
    textOr(report.verdict.has_value(), [&] { return verdictsText(report); });
    const HorizonCrossing* crossing =
        report.horizonCrossings.empty() ? nullptr : &report.horizonCrossings.front();
    textOr(crossing != nullptr,
           [&] { return std::string_view(crossing->rises ? "rise" : "set"); });
    textOr(crossing != nullptr, [&] { return face.iso(crossing->time); });
    numberOr(crossing != nullptr, [&] { return face.julianDay(crossing->time); },
             kJulianDayDecimals);
    textOr(report.seen.has_value(), [&] { return face.iso(report.seen->first); });
    textOr(report.seen.has_value(), [&] { return face.iso(report.seen->last); });
    numberOr(report.sunAltitude.has_value(), [&] { return *report.sunAltitude; }, kAngleDecimals);
    textOr(report.sunAltitude.has_value(), [&] { return skyName(*report.sunAltitude); });
    const bool placed = heading.place.has_value();
    textOr(placed, [&] { return std::string_view(heading.place->name); });
    textOr(placed, [&] { return std::string_view(heading.place->division); });
    textOr(placed, [&] { return std::string_view(heading.place->countryCode); });
    numberOr(placed, [&] { return heading.place->latitude; }, kCoordinateDecimals);
    numberOr(placed, [&] { return heading.place->longitudeEast; }, kCoordinateDecimals);
    row.text(heading.clock.name);
  }
  if (kind == ReportKind::Show) {
    const EclipseInstant* maximum = report.instant(InstantName::Max);
    if (maximum != nullptr) {
      row.text(isoDate(civilInstantOfJulianDay(face.julianDay(maximum->time)).date));
    } else {
      row.empty();
    }
    row.number(report.penumbraRadius, kRadiusDecimals);
    row.number(report.umbraRadius, kRadiusDecimals);
    row.number(report.moonRadius, kRadiusDecimals);
  }
  row.end();
}

std::string csvLine(const std::vector<std::string>& fields) {
  std::string line;
  CsvRecord record(line);
  for (const std::string& field : fields) record.text(field);
  record.end();
  return line;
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
  return sky::kindNames(kind).brief;
}

// "HH:MM", and for a place the Moon's altitude "HH:MM  24°"; blanks with
// dashes for an instant the eclipse does not have.
std::string tableTimeCell(const Clockface& face, InstantName name, ReportKind kind) {
  const EclipseInstant* instant = face.report.instant(name);
  if (instant == nullptr) return kind == ReportKind::Visible ? "-----     " : "-----";
  std::string cell = face.hoursMinutes(instant->time);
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

// "clock changes from BST (+01:00) to GMT (+00:00) between P1 and U1": each
// change of the clock during the eclipse, whose instants are then each on
// its own offset; empty on a steady clock.
std::string clockChangeText(const Clockface& face) {
  std::string text;
  for (const Clockface::ClockChange& change : face.changes()) {
    text += text.empty() ? "clock changes from " : ", from ";
    text += change.before.abbreviation + " (" + offsetText(change.before.minutes) + ") to " +
            change.after.abbreviation + " (" + offsetText(change.after.minutes) + ") between " +
            std::string(sky::instantNaming(change.lastBefore).name) + " and " +
            std::string(sky::instantNaming(change.firstAfter).name);
  }
  return text;
}

// The lines under an eclipse seen from a place: the clock's abbreviation,
// where the Moon stands at the maximum, when it rises or sets during the
// eclipse, and how bright the sky is.
std::string placeLines(const Clockface& face) {
  const EclipseReport& report = face.report;
  std::vector<std::string> parts;
  const EclipseInstant* maximum = report.instant(InstantName::Max);
  if (face.local() && maximum != nullptr) {
    const LocalOffset offset = face.offset(maximum->time);
    parts.push_back(offset.abbreviation + " (" + offsetText(offset.minutes) + ")");
  }
  if (const std::string change = clockChangeText(face); !change.empty()) parts.push_back(change);
  if (maximum != nullptr && maximum->moon) {
    parts.push_back("maximum in the " +
                    std::string(sky::compassPointName(maximum->moon->azimuth)) + ", azimuth " +
                    std::to_string(std::lround(maximum->moon->azimuth)) + "°");
  }
  for (const HorizonCrossing& crossing : report.horizonCrossings) {
    parts.push_back(std::string(crossing.rises ? "Moon rises " : "Moon sets ") +
                    face.hoursMinutes(crossing.time));
  }
  if (report.sunAltitude && *report.sunAltitude > sky::kCivilTwilightSunAltitudeDegrees) {
    parts.push_back(std::string(*report.sunAltitude > 0 ? "in daylight" : "in twilight") +
                    ", Sun at " + std::to_string(std::lround(*report.sunAltitude)) + "°");
  }
  for (std::string& change : verdictChangeTexts(report)) parts.push_back(std::move(change));
  if (face.inUniversalTime()) {
    if (std::string times = timesUncertaintyText(report); !times.empty()) {
      parts.push_back(std::move(times));
    }
  }
  return joinedLines(parts, 12);
}

// The heading's line that names the instants' clock.
std::string clockLine(ReportKind kind, const ReportHeading& heading) {
  const LocalClock& clock = heading.clock;
  const bool inUniversal = heading.timeScale == sky::TimeScale::Universal;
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
  const EclipseInstant* maximum = face.report.instant(InstantName::Max);
  if (!face.local() || maximum == nullptr) return canonDate(face.report);
  return isoDate(civilInstantOfJulianDay(face.shown(maximum->time)).date);
}

// The heading of an aligned table that fits 80 columns: the title, the
// clock, the column heads.
std::string tableHeading(ReportKind kind, const ReportHeading& heading) {
  const bool visible = kind == ReportKind::Visible;
  std::string text;
  if (!heading.title.empty()) text += heading.title + "\n";
  text += clockLine(kind, heading);
  const std::size_t cellWidth = visible ? 11 : 6;
  std::string head = padded("Date", 12);
  if (!visible) head += padded("Kind", 11);
  head += rightAligned("Magn.", 7) + (visible ? " " : rightAligned("Saros", 6) + " ");
  for (const InstantName name : tableInstants(kind)) {
    head += padded(upperCase(instantKey(name)), cellWidth);
  }
  if (visible) head += "Seen";
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return text + head + "\n";
}

// One eclipse's line of the table, and for a place the lines with the
// direction, the moonrise or moonset and the sky.
void appendTableLines(std::string& text, const EclipseReport& report, ReportKind kind,
                      const ReportHeading& heading) {
  const bool visible = kind == ReportKind::Visible;
  const Clockface face{report, heading.clock, heading.timeScale};
  std::string line = padded(tableDate(face), 12);
  if (!visible) line += padded(shortKindName(report.kind), 11);
  line += rightAligned(magnitudeText(report), 7) +
          (visible ? " " : rightAligned(std::to_string(report.saros), 6) + " ");
  for (const InstantName name : tableInstants(kind)) {
    line += tableTimeCell(face, name, kind) + " ";
  }
  if (visible && report.verdict) line += verdictMark(report);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  text += line;
  text += '\n';
  if (visible) {
    text += placeLines(face);
  } else {
    if (const std::string change = clockChangeText(face); !change.empty()) {
      text += joinedLines({change}, 12);
    }
    if (face.inUniversalTime()) {
      // The times' uncertainty where it reaches the minutes the table shows.
      const std::string times = timesUncertaintyText(report);
      if (!times.empty()) text += std::string(12, ' ') + times + "\n";
    }
  }
}

// "U1   first contact with the umbra": the instant's name and what it is.
std::string instantLabel(InstantName name) {
  const sky::InstantNaming& naming = sky::instantNaming(name);
  return padded(naming.name, 5) + std::string(naming.description);
}

std::string formatShow(const EclipseReport& report, const ReportHeading& heading) {
  const LocalClock& clock = heading.clock;
  const Clockface face{report, clock, heading.timeScale};
  const std::string scale =
      face.local() ? clock.name : std::string(scaleName(heading.timeScale));
  const std::size_t timeWidth = face.local() ? 27 : 22;
  std::string text = "Lunar eclipse of " + canonDate(report) + ": " +
                     std::string(kindName(report.kind)) + ", Saros " +
                     std::to_string(report.saros) + "\n\n";
  text += padded("Instant", 38) + padded("Time (" + scale + ")", timeWidth) + "Position angle\n";
  for (const InstantName name : kInstantOrder) {
    const EclipseInstant* instant = report.instant(name);
    if (instant == nullptr) continue;
    text += padded(instantLabel(name), 38) + padded(face.iso(instant->time), timeWidth) +
            rightAligned(fixed(instant->positionAngle, 1), 6) + "°\n";
  }
  text += "\n";
  text += "Magnitude in the umbra      " + fixed(report.magnitudeUmbral, 4) + "\n";
  text += "Magnitude in the penumbra   " + fixed(report.magnitudePenumbral, 4) + "\n";
  text += "Delta T                     " + deltaTWithSigmaText(report) + "\n";
  text += "Moon at the zenith at max.  " + fixed(std::fabs(report.subLunar.latitude), 2) +
          (report.subLunar.latitude < 0 ? "°S " : "°N ") +
          fixed(std::fabs(report.subLunar.longitudeEast), 2) +
          (report.subLunar.longitudeEast < 0 ? "°W" : "°E") + "\n";
  text += "Radii at maximum (degrees)  penumbra " + fixed(report.penumbraRadius, 5) + ", umbra " +
          fixed(report.umbraRadius, 5) + ", Moon " + fixed(report.moonRadius, 5) + "\n";
  return text;
}

}  // namespace

ReportWriter::ReportWriter(ReportKind kind, Format format, const ReportHeading& heading,
                           std::ostream& out)
    : kind_(kind), format_(format), heading_(heading), out_(out) {
  // The calendar file and one eclipse are written whole at the end: the
  // calendar may still refuse an eclipse, and one eclipse is short.
  whole_ = format == Format::Calendar || kind == ReportKind::Show;
  if (format == Format::Csv && !whole_) text_ += csvLine(csvHeader(kind));
  if (format == Format::Text && !whole_) text_ += tableHeading(kind, heading);
  if (format == Format::Json && kind == ReportKind::Visible) placeJson_ = placeJsonText(heading);
}

void ReportWriter::appendRendered(const EclipseReport& report, std::string& text) const {
  if (whole_) return;
  switch (format_) {
    case Format::Json:
      text += ",\n";
      appendJsonLine(text, report, kind_, heading_, placeJson_);
      break;
    case Format::Csv:
      appendCsvRow(text, report, kind_, heading_);
      break;
    case Format::Text:
    case Format::Calendar:
      appendTableLines(text, report, kind_, heading_);
      break;
  }
}

void ReportWriter::add(const EclipseReport& report) {
  if (whole_) {
    ++count_;
    kept_.push_back(report);
    return;
  }
  std::string text;
  appendRendered(report, text);
  addRendered(text, 1);
}

void ReportWriter::addRendered(std::string_view texts, std::size_t count) {
  if (count == 0) return;
  // JSON: an array with one eclipse a line, valid JSON that line tools can
  // read too. Each line came after its comma: the first opens the array.
  if (format_ == Format::Json && count_ == 0) {
    text_ += "[\n";
    texts.remove_prefix(2);
  }
  count_ += count;
  if (texts.size() >= kFlushBytes) {
    // A long run goes out as it is, after what was waiting.
    flush();
    out_.write(texts.data(), static_cast<std::streamsize>(texts.size()));
    return;
  }
  text_ += texts;
  if (text_.size() >= kFlushBytes) flush();
}

void ReportWriter::finish() {
  if (whole_) {
    text_ += wholeText();
  } else if (format_ == Format::Json) {
    text_ += count_ == 0 ? "[]\n" : "\n]\n";
  } else if (format_ == Format::Text && count_ == 0) {
    text_ += "No eclipse.\n";
  }
  flush();
}

std::string ReportWriter::wholeText() const {
  if (format_ == Format::Calendar) return formatCalendar(kept_, heading_);
  if (kept_.size() == 1) {
    if (format_ == Format::Json) return indentedJson(kept_.front(), kind_, heading_);
    if (format_ == Format::Text) return formatShow(kept_.front(), heading_);
  }
  std::string text;
  if (format_ == Format::Csv) text += csvLine(csvHeader(kind_));
  if (format_ == Format::Json) text += kept_.empty() ? "[]" : "[\n";
  if (format_ == Format::Text) text += tableHeading(kind_, heading_);
  for (std::size_t i = 0; i < kept_.size(); ++i) {
    if (format_ == Format::Json) {
      appendJsonLine(text, kept_[i], kind_, heading_, placeJson_);
      text += i + 1 < kept_.size() ? ",\n" : "\n]";
    } else if (format_ == Format::Csv) {
      appendCsvRow(text, kept_[i], kind_, heading_);
    } else {
      appendTableLines(text, kept_[i], kind_, heading_);
    }
  }
  if (format_ == Format::Json) text += "\n";
  if (format_ == Format::Text && kept_.empty()) text += "No eclipse.\n";
  return text;
}

void ReportWriter::flush() {
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

std::string formatReports(const std::vector<EclipseReport>& reports, ReportKind kind, Format format,
                          const ReportHeading& heading) {
  std::ostringstream out;
  ReportWriter writer(kind, format, heading, out);
  for (const EclipseReport& report : reports) writer.add(report);
  writer.finish();
  return std::move(out).str();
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
