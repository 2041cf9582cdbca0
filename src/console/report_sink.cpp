#include "console/report_sink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/console.h"
#include "console/cp437.h"
#include "graphics/text_codes.h"

namespace umbrarium::console {

namespace {

bool toScreen(Target target) {
  return target == Target::Screen || target == Target::Both;
}
bool toFile(Target target) {
  return target == Target::File || target == Target::Both;
}

// A list file that is the canon file (the same file by another name, or by
// the case of its letters where the file system ignores case) would destroy
// it, so it is refused. So is the name TENEBRA.TXT when the canon read is
// another file (given on the command line, or installed): the list would be
// taken for the canon when the program next starts in this folder.
bool isCanonFile(const std::filesystem::path& name, const std::filesystem::path& canonFile) {
  if (name == "TENEBRA.TXT") return true;
  std::error_code error;
  return std::filesystem::equivalent(name, canonFile, error) && !error;
}

}  // namespace

ReportSink::ReportSink(Console& console) : console_(console) {}

ReportSink::~ReportSink() = default;

void ReportSink::openFile(const std::string& name, const std::filesystem::path& canonFile) {
  file_.reset();
  const std::string shownName = cp437OfUtf8(name);
  const auto failure = [&shownName](const std::string& reason) {
    return FatalFileError("Cannot create the list file " + shownName + " (" + reason + ")");
  };
  if (name.find_first_of("/\\") != std::string::npos) {
    throw failure("path separator in the name");
  }
  if (name.empty() || name.find('\0') != std::string::npos) throw failure("not a valid name");
  const std::filesystem::path path(name);
  if (isCanonFile(path, canonFile)) throw failure("that is the canon file");
  // A folder of that name could not be replaced: say so before the list.
  std::error_code ignored;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored))) {
    throw failure(std::strerror(EISDIR));
  }
  try {
    file_ = std::make_unique<files::AtomicFile>(path);
  } catch (const std::system_error& error) {
    throw failure(std::strerror(error.code().value()));
  }
  fileName_ = shownName;
  fileColumn_ = 1;
}

bool ReportSink::hasFile() const {
  return file_ != nullptr;
}

void ReportSink::closeFile() {
  if (!file_) return;
  try {
    file_->commit();
  } catch (const std::system_error& error) {
    failWriting(error.code().value());
  }
  file_.reset();
  fileName_.clear();
  fileColumn_ = 1;
}

void ReportSink::failWriting(int error) {
  file_.reset();  // removes the temporary
  const std::string name = std::move(fileName_);
  fileName_.clear();
  fileColumn_ = 1;
  throw FatalFileError("Cannot write the list file " + name + " (" + std::strerror(error) + ")");
}

void ReportSink::fileWriteBytes(std::string_view bytes) {
  try {
    file_->write(bytes);
  } catch (const std::system_error& error) {
    failWriting(error.code().value());
  }
}

void ReportSink::fileWrite(std::string_view text) {
  fileWriteBytes(graphics::printableCodes(text));
  fileColumn_ += static_cast<int>(text.size());
}

void ReportSink::fileEndLine() {
  fileWriteBytes("\r\n");
  fileColumn_ = 1;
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
                            const numbers::TemplateValues& values) {
  if (toScreen(target)) console::writeUsing(console_, pictureTemplate, values);
  if (toFile(target) && hasFile()) {
    fileWrite(numbers::formatUsing(pictureTemplate, values));
    fileEndLine();
  }
}

Console& ReportSink::console() {
  return console_;
}

}  // namespace umbrarium::console
