// Helpers for the tests of option 3: canon lines built field by field, the
// shared working folder holding a canon file, and a scripted console.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "graphics/picture.h"
#include "support/test_support.h"

namespace umbrarium::testing {

// The fields of one canon line, unscaled (degrees, degrees per hour^n).
struct LineFields {
  int year = 2007, month = 8, day = 28, kind = 1;
  std::string penumbralMagnitude = "2.453";  // 5 characters
  std::string umbralMagnitude = " 1.4758";   // 7 characters
  int saros = 128;
  int referenceHour = 10;
  std::array<double, 4> x{}, y{};
  std::array<double, 3> penumbraRadius{1.25, 0, 0}, umbraRadius{0.7, 0, 0}, moonRadius{0.25, 0, 0};
  std::array<double, 3> rightAscension{}, declination{}, parallax{0.9, 0, 0};
};

// Puts `text` right-aligned into the columns from `column` (counted from 1).
inline void putField(std::string& line, int column, int width, const std::string& text) {
  const std::string field =
      text.size() >= static_cast<std::size_t>(width)
          ? text.substr(0, static_cast<std::size_t>(width))
          : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
  line.replace(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(width), field);
}

inline std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

inline std::string scaled(double value, double factor) {
  return std::to_string(static_cast<long long>(std::llround(value * factor)));
}

// A canon line in the file's column layout.
inline std::string canonLine(const LineFields& f) {
  std::string line(249, ' ');
  putField(line, 1, 5, std::to_string(f.year));
  putField(line, 7, 2, std::to_string(f.month));
  putField(line, 10, 2, std::to_string(f.day));
  putField(line, 14, 1, std::to_string(f.kind));
  line.replace(16, 5, (f.penumbralMagnitude + "     ").substr(0, 5));
  line.replace(22, 7, (f.umbralMagnitude + "       ").substr(0, 7));
  putField(line, 31, 3, std::to_string(f.saros));
  putField(line, 36, 2, std::to_string(f.referenceHour));
  putField(line, 40, 10, fixed(f.x[0], 7));
  putField(line, 51, 10, fixed(f.x[1], 7));
  putField(line, 62, 5, scaled(f.x[2], 1e7));
  putField(line, 68, 5, scaled(f.x[3], 1e8));
  putField(line, 74, 10, fixed(f.y[0], 7));
  putField(line, 85, 10, fixed(f.y[1], 7));
  putField(line, 96, 5, scaled(f.y[2], 1e7));
  putField(line, 102, 5, scaled(f.y[3], 1e8));
  putField(line, 108, 8, fixed(f.penumbraRadius[0], 6));
  putField(line, 117, 5, scaled(f.penumbraRadius[1], 1e7));
  putField(line, 123, 5, scaled(f.penumbraRadius[2], 1e8));
  putField(line, 129, 8, fixed(f.umbraRadius[0], 6));
  putField(line, 138, 5, scaled(f.umbraRadius[1], 1e7));
  putField(line, 144, 5, scaled(f.umbraRadius[2], 1e8));
  putField(line, 150, 8, fixed(f.moonRadius[0], 6));
  putField(line, 159, 5, scaled(f.moonRadius[1], 1e7));
  putField(line, 165, 4, scaled(f.moonRadius[2], 1e8));
  putField(line, 170, 9, fixed(f.rightAscension[0], 5));
  putField(line, 180, 7, fixed(f.rightAscension[1], 5));
  putField(line, 188, 9, fixed(f.rightAscension[2], 5));
  putField(line, 198, 9, fixed(f.declination[0], 5));
  putField(line, 208, 8, fixed(f.declination[1], 5));
  putField(line, 217, 9, fixed(f.declination[2], 5));
  putField(line, 227, 8, fixed(f.parallax[0], 6));
  putField(line, 236, 9, fixed(f.parallax[1], 6));
  putField(line, 246, 4, scaled(f.parallax[2], 1e8));
  return line;
}

// A Moon moving eastward in a straight line at 0.55 degrees per hour, its
// closest approach `gamma` degrees north of the shadow's centre at t = tMax.
inline LineFields straightPass(double gamma, double tMaxHours = 0) {
  LineFields f;
  f.x = {0.55 * tMaxHours, -0.55, 0, 0};
  f.y = {gamma, 0, 0, 0};
  return f;
}

// A fresh working folder, the current directory for the life of the object,
// holding TENEBRA.TXT with the given lines (CR LF ends).
class CanonFolder : public WorkFolder {
 public:
  explicit CanonFolder(const std::vector<std::string>& lines) : WorkFolder("umbrarium-eclipse") {
    writeCanon(lines);
  }
};

// True when this process holds the canon file open.
inline bool canonFileIsOpen() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.filename() == "TENEBRA.TXT") return true;
  }
  return false;
}

// A scripted keyboard that also keeps the pictures shown and notes, at every
// key read, whether the canon file is open.
class WatchingTerminal : public console::ScriptedTerminal {
 public:
  using ScriptedTerminal::ScriptedTerminal;
  void showPicture(const graphics::Picture& picture) override { pictures.push_back(picture); }
  void askPictureAbilities() override { ++abilityQueries; }
  console::Key readKey() override {
    canonOpenAtKey.push_back(canonFileIsOpen());
    return ScriptedTerminal::readKey();
  }
  bool readLine(std::string& line) override {
    canonOpenAtKey.push_back(canonFileIsOpen());
    return ScriptedTerminal::readLine(line);
  }
  std::vector<graphics::Picture> pictures;
  int abilityQueries = 0;
  std::vector<bool> canonOpenAtKey;
};

// A console on a recording terminal, keys typed in advance.
struct ScriptedConsole {
  explicit ScriptedConsole(const std::string& keys) {
    auto owned = std::make_unique<WatchingTerminal>(true);
    terminal = owned.get();
    terminal->type(keys);
    console = std::make_unique<console::Console>(std::move(owned));
  }
  WatchingTerminal* terminal = nullptr;
  std::unique_ptr<console::Console> console;
  // Row text of the screen now, trailing blanks removed.
  std::string row(int r) const { return rowOf(console->screen(), r); }
  std::string transcript() const { return transcriptText(terminal->transcript()); }
};

}  // namespace umbrarium::testing
