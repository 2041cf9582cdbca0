// Helpers for the tests of the two period lists: a console on a scripted
// keyboard, canon lines built from chosen elements, and lines taken from the
// real canon.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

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

// Puts `text` right-aligned in the `width` columns starting at `column`.
inline void putField(std::string& line, int column, int width, const std::string& text) {
  if (static_cast<int>(text.size()) > width) throw std::runtime_error("field too wide: " + text);
  if (static_cast<int>(line.size()) < column - 1 + width) line.resize(column - 1 + width, ' ');
  line.replace(static_cast<std::size_t>(column - 1 + width) - text.size(), text.size(), text);
}

inline std::string fixed(double value, int decimals) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  return out.str();
}

// The canon line of a straight passage, in the file's column layout.
inline std::string canonLine(const StraightPassage& e) {
  std::string line(249, ' ');
  putField(line, 1, 5, std::to_string(e.year));
  putField(line, 7, 2, std::to_string(e.month));
  putField(line, 10, 2, std::to_string(e.day));
  putField(line, 14, 1, std::to_string(e.kind));
  putField(line, 17, 5, e.penumbralMagnitude);
  putField(line, 23, 7, e.umbralMagnitude);
  putField(line, 31, 3, std::to_string(e.saros));
  putField(line, 36, 2, std::to_string(e.referenceHour));
  putField(line, 40, 10, fixed(-e.speed * e.tMax, 7));  // x0
  putField(line, 51, 10, fixed(e.speed, 7));            // x1
  putField(line, 62, 5, "0");
  putField(line, 68, 5, "0");
  putField(line, 74, 10, fixed(e.yAtMaximum, 7));  // y0
  putField(line, 85, 10, fixed(0, 7));
  putField(line, 96, 5, "0");
  putField(line, 102, 5, "0");
  putField(line, 108, 8, fixed(e.penumbraRadius, 6));
  putField(line, 117, 5, "0");
  putField(line, 123, 5, "0");
  putField(line, 129, 8, fixed(e.umbraRadius, 6));
  putField(line, 138, 5, "0");
  putField(line, 144, 5, "0");
  putField(line, 150, 8, fixed(e.moonRadius, 6));
  putField(line, 159, 5, "0");
  putField(line, 165, 4, "0");
  putField(line, 170, 9, fixed(e.rightAscension, 5));
  putField(line, 180, 7, fixed(0, 5));
  putField(line, 188, 9, fixed(0, 6));
  putField(line, 198, 9, fixed(e.declination, 5));
  putField(line, 208, 8, fixed(0, 5));
  putField(line, 217, 9, fixed(0, 6));
  putField(line, 227, 8, fixed(e.parallax, 6));
  putField(line, 236, 9, fixed(0, 6));
  putField(line, 246, 4, "0");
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

// Runs `command` through the shell and returns its standard output.
inline std::string runCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

}  // namespace umbrarium::testing
