// A list goes to the screen and, when the user asked for it, to a list file
// with the same characters: code page 437 bytes, CR LF line ends, nothing
// after the last line end, and a column counter of its own for tabTo. As on
// the screen, a control code in a line (from a field of the canon file, say)
// becomes a blank.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/numbers.h"
#include "files/atomic_file.h"

namespace umbrarium::console {

class Console;

enum class Target { Screen, File, Both };

class ReportSink {
 public:
  explicit ReportSink(Console& console);
  // A list file still open is dropped: its temporary is removed and any older
  // file of that name stays. Close it with closeFile() to keep it.
  ~ReportSink();
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  // Starts the list file `name` (UTF-8, as the file system gets it; messages
  // show it in code page 437) in the current directory. Its lines are written to a
  // temporary beside it, which closeFile() renames onto the name, replacing
  // any file of that name. A name with a path separator, a name that is the
  // same file as `canonFile`, or a temporary that cannot be created throws
  // FatalFileError with the reason.
  void openFile(const std::string& name, const std::filesystem::path& canonFile = "TENEBRA.TXT");
  bool hasFile() const;
  // Writes the rest, flushes, closes and renames the list file into place;
  // a failure removes the temporary and throws FatalFileError naming the file
  // and giving the system's reason.
  void closeFile();

  // Each call names its target; File and the file half of Both do nothing
  // when no list file is open.
  void write(Target target, std::string_view text);
  void endLine(Target target);
  void writeLine(Target target, std::string_view text);
  void tabTo(Target target, int column);
  void writeUsing(Target target, std::string_view pictureTemplate,
                  const numbers::TemplateValues& values);

  Console& console();

 private:
  void fileWrite(std::string_view text);  // a line's text, control codes blanked
  void fileWriteBytes(std::string_view bytes);
  void fileEndLine();
  [[noreturn]] void failWriting(int error);

  Console& console_;
  std::unique_ptr<files::AtomicFile> file_;
  std::string fileName_;  // code page 437, as shown in messages
  int fileColumn_ = 1;
};

// Runs `body`, the part of an option that writes the list file of `sink`.
// When the user ends the program at one of its prompts (end of input,
// Ctrl-C, or a signal that ends the program while it waits for an answer),
// every line of the list has been written: the file is closed and kept
// before the program ends. Any other way out leaves the older file as it was.
template <typename Body>
void keepListAtPromptEnd(ReportSink& sink, Body&& body) {
  try {
    body();
  } catch (const PromptEnded&) {
    sink.closeFile();
    throw;
  }
}

}  // namespace umbrarium::console
