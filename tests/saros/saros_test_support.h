// Helpers for the tests of option 4: a console on a scripted keyboard that
// keeps a copy of the screen each time an answer is asked, a temporary
// working folder holding a canon file, and canon lines with chosen fields.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace umbrarium::sarostest {

// A scripted keyboard that keeps the screen as it stood when each answer
// began to be typed (the question or prompt on it, nothing typed yet).
class RecordingTerminal : public console::ScriptedTerminal {
 public:
  using console::ScriptedTerminal::ScriptedTerminal;

  void show(const console::ScreenModel& screen) override { lastShown_ = screen; }
  console::Key readKey() override {
    if (answerStarts_) snapshots_.push_back(lastShown_);
    const console::Key key = console::ScriptedTerminal::readKey();
    answerStarts_ = key.code == console::KeyCode::Enter;
    return key;
  }
  bool readLine(std::string& line) override {
    snapshots_.push_back(lastShown_);
    return console::ScriptedTerminal::readLine(line);
  }

  // One screen per answer asked, in order.
  const std::vector<console::ScreenModel>& snapshots() const { return snapshots_; }

 private:
  console::ScreenModel lastShown_;
  bool answerStarts_ = true;
  std::vector<console::ScreenModel> snapshots_;
};

struct RecordingConsole {
  RecordingTerminal* terminal = nullptr;
  std::unique_ptr<console::Console> console;

  explicit RecordingConsole(bool interactive = true) {
    auto owned = std::make_unique<RecordingTerminal>(interactive);
    terminal = owned.get();
    console = std::make_unique<console::Console>(std::move(owned));
  }
  void type(std::string_view keys) { terminal->type(keys); }
  const std::vector<console::ScreenModel>& snapshots() const { return terminal->snapshots(); }
  const std::vector<std::string>& transcript() const { return terminal->transcript(); }
};

// The text of a screen row without its trailing blanks.
inline std::string rowOf(const console::ScreenModel& screen, int row) {
  std::string text = screen.rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The first row (1 to 24) whose text starts with `prefix`, or 0.
inline int rowStartingWith(const console::ScreenModel& screen, std::string_view prefix) {
  for (int r = 1; r <= console::kScrollRows; ++r) {
    if (screen.rowText(r).starts_with(prefix)) return r;
  }
  return 0;
}

// A temporary folder made the current directory for the life of the object.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "umbrarium-saros-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~WorkFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A canon file of the given lines, CR LF ended.
  void writeCanon(const std::vector<std::string>& lines) const {
    std::ofstream out(path_ / "TENEBRA.TXT", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// A canon line of full length whose date, kind, magnitude texts and Saros
// number are given; the polynomial columns are left blank (they read as 0).
inline std::string canonLine(int year, int month, int day, int kind, const char* penumbral,
                             const char* umbral, int saros) {
  char text[64];
  std::snprintf(text, sizeof text, "%5d %2d %2d  %1d  %5s %7s %3d  12", year, month, day, kind,
                penumbral, umbral, saros);
  std::string line = text;
  line.resize(249, ' ');
  return line;
}

inline std::filesystem::path projectCanonPath() {
  return std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT";
}

}  // namespace umbrarium::sarostest
