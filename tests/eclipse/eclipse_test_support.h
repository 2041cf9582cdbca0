// Helpers for the tests of option 3: canon lines built field by field, the
// shared working folder holding a canon file, and a scripted console.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "canon/line_layout.h"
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

// A text cut or padded with blanks on the right to the width of its field.
inline std::string leftAligned(const std::string& text, const canon::LineField& field) {
  const auto width = static_cast<std::size_t>(field.width);
  return (text + std::string(width, ' ')).substr(0, width);
}

// A canon line in the file's column layout, each coefficient rounded to the
// grid of its field.
inline std::string canonLine(const LineFields& f) {
  std::string line = canon::blankCanonLine();
  canon::placeField(line, canon::kYearField, std::to_string(f.year));
  canon::placeField(line, canon::kMonthField, std::to_string(f.month));
  canon::placeField(line, canon::kDayField, std::to_string(f.day));
  canon::placeField(line, canon::kKindField, std::to_string(f.kind));
  canon::placeField(line, canon::kPenumbralMagnitudeField,
                    leftAligned(f.penumbralMagnitude, canon::kPenumbralMagnitudeField));
  canon::placeField(line, canon::kUmbralMagnitudeField,
                    leftAligned(f.umbralMagnitude, canon::kUmbralMagnitudeField));
  canon::placeField(line, canon::kSarosField, std::to_string(f.saros));
  canon::placeField(line, canon::kReferenceHourField, std::to_string(f.referenceHour));
  const std::array<std::span<const double>, 8> elements{
      f.x,           f.y,       f.penumbraRadius, f.umbraRadius, f.moonRadius, f.rightAscension,
      f.declination, f.parallax};
  std::size_t i = 0;
  for (const std::span<const double> element : elements) {
    for (const double value : element) {
      const canon::LineField& field = canon::kCoefficientFields[i++];
      const long long units = std::llround(value * canon::powerOfTen(field.decimals));
      canon::placeField(line, field, canon::coefficientText(field, units));
    }
  }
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
