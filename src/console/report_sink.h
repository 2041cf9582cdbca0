// A list goes to the screen and, when the user asked for it, to a list file
// with the same characters: code page 437 bytes, CR LF line ends, nothing
// after the last line end, and a column counter of its own for tabTo.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include "console/numbers.h"

namespace umbrarium::console {

class Console;

enum class Target { Screen, File, Both };

class ReportSink {
 public:
  explicit ReportSink(Console& console);
  ~ReportSink();  // closes the list file
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  // Creates (or replaces) the list file `name` in the current directory. The
  // name is taken as a bare file name: one that cannot be created there, a
  // path separator in it included, throws FatalFileError with the reason.
  void openFile(const std::string& name);
  bool hasFile() const;
  void closeFile();

  // Each call names its target; File and the file half of Both do nothing
  // when no list file is open.
  void write(Target target, std::string_view text);
  void endLine(Target target);
  void writeLine(Target target, std::string_view text);
  void tabTo(Target target, int column);
  void writeUsing(Target target, std::string_view pictureTemplate, const TemplateValues& values);

  Console& console();

 private:
  void fileWrite(std::string_view text);
  void fileEndLine();

  Console& console_;
  std::ofstream file_;
  std::string fileName_;
  int fileColumn_ = 1;
};

}  // namespace umbrarium::console
