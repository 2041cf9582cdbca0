#include "console/report_sink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/console.h"

namespace umbrarium::console {

namespace {

bool toScreen(Target target) {
  return target == Target::Screen || target == Target::Both;
}
bool toFile(Target target) {
  return target == Target::File || target == Target::Both;
}

// The canon file that the options read from the same directory. A list file
// of that name (in any case, or another name for the same file) would
// destroy it, so it is refused.
constexpr const char* kCanonFileName = "TENEBRA.TXT";

bool isCanonFile(const std::string& name) {
  if (upperCase(name) == kCanonFileName) return true;
  std::error_code error;
  return std::filesystem::equivalent(name, kCanonFileName, error) && !error;
}

}  // namespace

ReportSink::ReportSink(Console& console) : console_(console) {}

ReportSink::~ReportSink() {
  try {
    closeFile();
  } catch (const FatalFileError&) {
    // A destructor cannot stop the program; the owner closes the file itself
    // when it wants to hear of a failed write.
  }
}

void ReportSink::openFile(const std::string& name) {
  closeFile();
  const auto failure = [&name](const std::string& reason) {
    return FatalFileError("Cannot create the list file " + name + " (" + reason + ")");
  };
  if (name.find_first_of("/\\") != std::string::npos) {
    throw failure("path separator in the name");
  }
  if (name.empty() || name.find('\0') != std::string::npos) throw failure("not a valid name");
  if (isCanonFile(name)) throw failure("that is the canon file");
  errno = 0;
  file_.open(name, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!file_.is_open()) {
    const int error = errno;
    file_.clear();
    throw failure(error != 0 ? std::strerror(error) : "not a valid name");
  }
  fileName_ = name;
  fileColumn_ = 1;
}

bool ReportSink::hasFile() const {
  return file_.is_open();
}

void ReportSink::closeFile() {
  if (!file_.is_open()) return;
  file_.close();
  const bool failed = file_.fail();
  file_.clear();
  const std::string name = std::move(fileName_);
  fileName_.clear();
  fileColumn_ = 1;
  if (failed) throw FatalFileError("Cannot write the list file " + name);
}

void ReportSink::fileWrite(std::string_view text) {
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  fileColumn_ += static_cast<int>(text.size());
}

void ReportSink::fileEndLine() {
  file_.write("\r\n", 2);
  fileColumn_ = 1;
  if (file_.fail()) {
    const std::string name = fileName_;
    file_.close();
    file_.clear();
    fileName_.clear();
    throw FatalFileError("Cannot write the list file " + name);
  }
}

void ReportSink::write(Target target, std::string_view text) {
  if (toScreen(target)) console_.write(text);
  if (toFile(target) && hasFile()) fileWrite(text);
}

void ReportSink::endLine(Target target) {
  if (toScreen(target)) console_.endLine();
  if (toFile(target) && hasFile()) fileEndLine();
}

void ReportSink::writeLine(Target target, std::string_view text) {
  write(target, text);
  endLine(target);
}

void ReportSink::tabTo(Target target, int column) {
  if (toScreen(target)) console_.tabTo(column);
  if (toFile(target) && hasFile()) {
    if (column < 1) column = 1;
    if (column > kColumns) column = (column - 1) % kColumns + 1;
    if (fileColumn_ > column) fileEndLine();
    if (fileColumn_ < column) fileWrite(std::string(column - fileColumn_, ' '));
  }
}

void ReportSink::writeUsing(Target target, std::string_view pictureTemplate,
                            const TemplateValues& values) {
  if (toScreen(target)) console::writeUsing(console_, pictureTemplate, values);
  if (toFile(target) && hasFile()) {
    fileWrite(formatUsing(pictureTemplate, values));
    fileEndLine();
  }
}

Console& ReportSink::console() {
  return console_;
}

}  // namespace umbrarium::console
