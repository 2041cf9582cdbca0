// Helpers shared by the test programs: a temporary working folder that can
// hold a canon file, a scripted keyboard that keeps the screen each time an
// answer is asked, and the text of screen rows and transcripts.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace umbrarium::testing {

// The canon file of the project.
inline std::filesystem::path projectCanonPath() {
  return std::filesystem::path(UMBRARIUM_SOURCE_DIR) / "data" / "TENEBRA.TXT";
}

// All bytes of a file; empty when it cannot be read.
inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes to a file; false when it could not be written.
inline bool writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.good();
}

// A fresh temporary folder named `prefix`-XXXXXX, removed with the object.
// Unless asked to stay where it is, it is the current directory for the life
// of the object, and the previous one is restored afterwards.
class WorkFolder {
 public:
  enum class Current { Enter, Stay };

  explicit WorkFolder(std::string_view prefix = "umbrarium", Current current = Current::Enter) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (current == Current::Enter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(path_);
    }
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The project's canon file copied in as TENEBRA.TXT.
  void copyProjectCanon() const {
    std::filesystem::copy_file(projectCanonPath(), path_ / "TENEBRA.TXT");
  }
  // A canon file TENEBRA.TXT of the given lines, CR LF ended.
  void writeCanon(const std::vector<std::string>& lines) const {
    std::ofstream out(path_ / "TENEBRA.TXT", std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }
  std::string readFile(const std::string& name) const { return readBytes(path_ / name); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;  // empty when the current directory was left alone
};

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

// A console on a recording terminal.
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

// The text of a screen row (1 to 25) without its trailing blanks.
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

// The first row (1 to 24) whose text, trailing blanks removed, equals `text`, or 0.
inline int rowEqualTo(const console::ScreenModel& screen, std::string_view text) {
  for (int r = 1; r <= console::kScrollRows; ++r) {
    if (rowOf(screen, r) == text) return r;
  }
  return 0;
}

// The rows of a transcript, each ended by a line feed.
inline std::string transcriptText(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace umbrarium::testing
