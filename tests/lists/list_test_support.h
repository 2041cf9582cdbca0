// Helpers for the tests of the two period lists: a console on a scripted
// keyboard, canon lines built from chosen elements, and lines taken from the
// real canon.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "canon/line_layout.h"
#include "canon/record.h"
#include "console/console.h"
#include "console/scripted_terminal.h"
#include "support/test_support.h"

namespace umbrarium::testing {

// A console whose keys come from a script; the transcript keeps every row.
struct ScriptedConsole {
  console::ScriptedTerminal* terminal = nullptr;
  std::unique_ptr<console::Console> console;

  explicit ScriptedConsole(bool interactive = true) {
    auto owned = std::make_unique<console::ScriptedTerminal>(interactive);
    terminal = owned.get();
    console = std::make_unique<console::Console>(std::move(owned));
  }

  void type(std::string_view keys) { terminal->type(keys); }
  const std::vector<std::string>& transcript() const { return terminal->transcript(); }

  // Index of the first transcript row equal to `row` at or after `from`, or -1.
  int findRow(std::string_view row, int from = 0) const {
    const auto& rows = transcript();
    for (int i = from; i < static_cast<int>(rows.size()); ++i) {
      if (rows[static_cast<std::size_t>(i)] == row) return i;
    }
    return -1;
  }
  int countRows(std::string_view row) const {
    int count = 0;
    for (const auto& r : transcript()) count += r == row ? 1 : 0;
    return count;
  }
  // Screen row (1 to 24) whose text, trailing blanks removed, equals `row`; 0 if none.
  int screenRowOf(std::string_view row) const { return rowEqualTo(console->screen(), row); }
};

// The lines of the project's canon whose year lies from firstYear to lastYear.
inline std::vector<std::string> canonLinesOfYears(double firstYear, double lastYear) {
  std::ifstream in(projectCanonPath(), std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const double year = canon::canonLineYear(line);
    if (year >= firstYear && year <= lastYear) lines.push_back(line);
  }
  return lines;
}

// Elements of a made-up eclipse in the canon's units: the Moon crosses the
// shadow in a straight line, x = speed (t - tMax), y = yAtMaximum, with
// constant radii, so that the maximum and the contacts are known exactly:
// the maximum at tMax, and the contacts at tMax -/+ sqrt(L^2 - y^2) / speed.
struct StraightPassage {
  int year = 2010;
  int month = 1;
  int day = 5;
  int kind = 1;
  std::string penumbralMagnitude = "2.345";
  std::string umbralMagnitude = " 1.2345";
  int saros = 125;
  int referenceHour = 20;
  double tMax = 0.3;        // hours
  double speed = 0.5;       // degrees per hour
  double yAtMaximum = 0.2;  // degrees
  double penumbraRadius = 1.25;
  double umbraRadius = 0.7;
  double moonRadius = 0.25;
  // The Moon's place, for the altitude: right ascension and declination in
  // degrees, horizontal parallax in degrees, all constant.
  double rightAscension = 105.0;
  double declination = 23.0;
  double parallax = 0.95;
};

// The canon line of a straight passage, in the file's column layout.
inline std::string canonLine(const StraightPassage& e) {
  std::string line = canon::blankCanonLine();
  canon::placeField(line, canon::kYearField, std::to_string(e.year));
  canon::placeField(line, canon::kMonthField, std::to_string(e.month));
  canon::placeField(line, canon::kDayField, std::to_string(e.day));
  canon::placeField(line, canon::kKindField, std::to_string(e.kind));
  canon::placeField(line, canon::kPenumbralMagnitudeField, e.penumbralMagnitude);
  canon::placeField(line, canon::kUmbralMagnitudeField, e.umbralMagnitude);
  canon::placeField(line, canon::kSarosField, std::to_string(e.saros));
  canon::placeField(line, canon::kReferenceHourField, std::to_string(e.referenceHour));
  // Every element constant but x, which grows at the speed.
  std::array<double, canon::kCoefficientCount> values{};
  values[canon::kXIndex] = -e.speed * e.tMax;
  values[canon::kXIndex + 1] = e.speed;
  values[canon::kYIndex] = e.yAtMaximum;
  values[canon::kPenumbraIndex] = e.penumbraRadius;
  values[canon::kUmbraIndex] = e.umbraRadius;
  values[canon::kMoonRadiusIndex] = e.moonRadius;
  values[canon::kRightAscensionIndex] = e.rightAscension;
  values[canon::kDeclinationIndex] = e.declination;
  values[canon::kParallaxIndex] = e.parallax;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const canon::LineField& field = canon::kCoefficientFields[i];
    const long long units = std::llround(values[i] * canon::powerOfTen(field.decimals));
    canon::placeField(line, field, canon::coefficientText(field, units));
  }
  return line;
}

// Replaces the box characters of a test text (U+2502, U+2551) by their code
// page 437 bytes, as the console and the list files hold them.
inline std::string cp437(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\u2502") {
      result += '\xB3';
      i += 2;
    } else if (text.substr(i, 3) == "\u2551") {
      result += '\xBA';
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace umbrarium::testing
