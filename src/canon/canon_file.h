// The canon file TENEBRA.TXT, read line by line from the first. The file is
// opened by a path (the bare name in the current directory unless another is
// given), without blocking, and only when it is a regular file; lines are
// read in bounded pieces, so that no line length can make memory grow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::canon {

inline constexpr const char* kCanonFileName = "TENEBRA.TXT";

// The longest part of a line that is kept; the rest of a longer line is read
// and dropped. A canon line has 249 characters.
inline constexpr std::size_t kMaxCanonLineBytes = 1024;

// The file as it was given, and for a relative path the folder it is taken
// from: "TENEBRA.TXT in /home/me/eclipses", "/home/me/eclipses/" as given.
std::string shownPath(const std::filesystem::path& path);

// The canon file cannot be opened or read. what() is the text shown on the
// screen; detail() is the line for standard error, with the file as it was
// given, the folder it was looked for in when it was given as a relative
// path, and the system's reason (strerror, or "not a regular file").
class CanonFileError : public std::runtime_error {
 public:
  // "Cannot read the canon file TENEBRA.TXT (Permission denied)"
  CanonFileError(std::filesystem::path path, std::string reason);
  const std::filesystem::path& path() const { return path_; }
  const std::string& reason() const { return reason_; }
  // "Cannot read the canon file TENEBRA.TXT in /home/me/eclipses (Permission denied)"
  const std::string& detail() const { return detail_; }

 protected:
  CanonFileError(const std::string& screenText, std::string detail, std::filesystem::path path,
                 std::string reason);

 private:
  std::filesystem::path path_;
  std::string reason_;
  std::string detail_;
};

// The canon file does not exist; what() is "File not found", detail()
// "File not found: TENEBRA.TXT in /home/me/eclipses (No such file or directory)".
class CanonFileMissing : public CanonFileError {
 public:
  explicit CanonFileMissing(std::filesystem::path path = kCanonFileName);
};

class CanonFile {
 public:
  CanonFile() = default;
  ~CanonFile();  // closes the file
  CanonFile(const CanonFile&) = delete;
  CanonFile& operator=(const CanonFile&) = delete;

  // Opens the file afresh, before its first line. A missing file throws
  // CanonFileMissing; anything else that cannot be read as a regular file (a
  // directory, a FIFO, a device, no permission) throws CanonFileError.
  void open(const std::filesystem::path& path);
  void open() { open(kCanonFileName); }
  // Opens the file for the lines that begin within its bytes [begin, end)
  // alone, numbered from 1 there; the file's other lines are not read.
  void open(const std::filesystem::path& path, std::uint64_t begin, std::uint64_t end);
  // Reads the lines of `text`, a canon held in memory, which must outlive
  // the reading; `path` names it in errors.
  void open(std::string_view text, const std::filesystem::path& path);
  bool isOpen() const;
  // True when no line that holds more than blanks remains. A read error
  // throws CanonFileError.
  bool atEnd();
  // The next line that holds more than blanks, without its line end (CR LF
  // or LF) and cut to kMaxCanonLineBytes; a byte-order mark at the start of
  // the file is not part of it. Empty at the end of the file.
  std::string readLine();
  // The same into `line`, whose room is kept for the lines to come.
  void readLine(std::string& line);
  // The number of the line readLine gave last, counted from 1 with the
  // blank lines; 0 before the first.
  long lineNumber() const { return lineNumber_; }
  // The lines read so far, blank ones counted: all of them once atEnd().
  long linesRead() const { return linesRead_; }
  void close();

 private:
  // Reads the next non-blank line into pending_; false at the end.
  bool fetchLine();
  // More bytes into the buffer; false at the end of the file.
  bool fill();
  const char* bytes() const;  // the unread bytes' storage

  int descriptor_ = -1;
  std::filesystem::path path_;
  std::vector<char> buffer_;
  std::string_view memory_;  // the text read, when it is held in memory
  bool inMemory_ = false;
  std::size_t start_ = 0, end_ = 0;      // unread bytes of buffer_
  std::uint64_t bufferStart_ = 0;        // the file's offset of buffer_[0]
  std::uint64_t readEnd_ = 0;            // the file's offset after the bytes read
  std::uint64_t rangeEnd_ = UINT64_MAX;  // no line that begins here or later is read
  bool atStartOfFile_ = true;
  bool endOfFile_ = true;
  bool pending_ = false;  // pendingLine_ holds the next line
  std::string pendingLine_;
  long linesRead_ = 0;      // lines read from the file, blank ones included
  long pendingNumber_ = 0;  // the number of the line in pending_
  long lineNumber_ = 0;
};

}  // namespace umbrarium::canon
