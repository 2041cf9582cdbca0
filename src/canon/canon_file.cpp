// Sequential reading of the canon file.
#include "canon/canon_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace umbrarium::canon {

namespace {

// Each read fills up to this many bytes, the size open gives buffer_; a longer line is put
// together across several fills.
constexpr std::size_t kReadSize = 64 * 1024;
// Stripped only from the first line read after opening the file at its start; a range opened past
// byte 0 keeps these bytes.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Empty lines and lines of only spaces, tabs and CRs count as blank; fetchLine skips them but
// still counts them in linesRead_.
bool isBlankLine(const std::string& line) {
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

CanonFileError unreadable(const std::filesystem::path& path, int error) {
  return CanonFileError(path, std::strerror(error));
}

}  // namespace

// For a relative path the current folder is added after " in "; if the folder cannot be found, the
// path is shown as given.
std::string shownPath(const std::filesystem::path& path) {
  if (path.is_absolute()) return path.string();
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? path.string() : path.string() + " in " + folder.string();
}

// The screen text names the path as given; the detail names it through shownPath, with its folder.
CanonFileError::CanonFileError(std::filesystem::path path, std::string reason)
    : CanonFileError("Cannot read the canon file " + path.string() + " (" + reason + ")",
                     "Cannot read the canon file " + shownPath(path) + " (" + reason + ")",
                     path, reason) {}

CanonFileError::CanonFileError(const std::string& screenText, std::string detail,
                               std::filesystem::path path, std::string reason)
    : std::runtime_error(screenText),
      path_(std::move(path)),
      reason_(std::move(reason)),
      detail_(std::move(detail)) {}

CanonFileMissing::CanonFileMissing(std::filesystem::path path)
    : CanonFileError("File not found",
                     "File not found: " + shownPath(path) + " (" + std::strerror(ENOENT) + ")",
                     path, std::strerror(ENOENT)) {}

CanonFile::~CanonFile() {
  close();
}

// endOfFile_ is left true, so fill never reads; the whole text is one window from start_ to end_,
// with rangeEnd_ left unbounded by close.
void CanonFile::open(std::string_view text, const std::filesystem::path& path) {
  close();
  memory_ = text;
  inMemory_ = true;
  path_ = path;
  start_ = 0;
  end_ = text.size();
  atStartOfFile_ = true;
  endOfFile_ = true;  // nothing more to read than the text itself
}

void CanonFile::open(const std::filesystem::path& path) {
  close();
  // Without blocking, so that a FIFO of that name cannot hang the program;
  // the flag is dropped again once the file is known to be a regular one.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // Only a missing file becomes CanonFileMissing; any other open failure carries the system's
  // reason.
  if (descriptor < 0) {
    const int error = errno;
    if (error == ENOENT) throw CanonFileMissing(path);
    throw unreadable(path, error);
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    const int error = errno;
    ::close(descriptor);
    throw unreadable(path, error);
  }
  // The descriptor is closed here because descriptor_ does not own it yet; a directory gets the
  // EISDIR text, a FIFO or device "not a regular file".
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    if (S_ISDIR(status.st_mode)) throw unreadable(path, EISDIR);
    throw CanonFileError(path, "not a regular file");
  }
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags >= 0) ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
  descriptor_ = descriptor;
  path_ = path;
  buffer_.resize(kReadSize);
  start_ = end_ = 0;
  bufferStart_ = readEnd_ = 0;
  rangeEnd_ = UINT64_MAX;
  atStartOfFile_ = true;
  endOfFile_ = false;
  linesRead_ = pendingNumber_ = lineNumber_ = 0;
}

// Lines are numbered from 1 within the range. For begin 100, byte 99 is read first: if it is a
// newline, the line at 100 is the first one read; otherwise reading starts after the next newline.
// With no newline before the end, nothing is read.
void CanonFile::open(const std::filesystem::path& path, std::uint64_t begin, std::uint64_t end) {
  open(path);
  rangeEnd_ = end;
  if (begin == 0) return;
  atStartOfFile_ = false;
  // The first line that begins in the range follows the first line end at
  // or after the byte before it.
  if (::lseek(descriptor_, static_cast<off_t>(begin - 1), SEEK_SET) < 0) {
    throw unreadable(path_, errno);
  }
  // The offsets start at begin - 1, so that fill keeps bufferStart_ a file offset, as the range
  // test in fetchLine needs.
  bufferStart_ = readEnd_ = begin - 1;
  for (;;) {
    if (start_ == end_ && !fill()) return;
    const void* found = std::memchr(buffer_.data() + start_, '\n', end_ - start_);
    if (found != nullptr) {
      start_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
      return;
    }
    start_ = end_;
  }
}

bool CanonFile::isOpen() const {
  return descriptor_ >= 0 || inMemory_;
}

const char* CanonFile::bytes() const {
  return inMemory_ ? memory_.data() : buffer_.data();
}

// Called only once the buffer is used up, so replacing its contents loses nothing; an interrupted
// read is retried, and any other error throws.
bool CanonFile::fill() {
  if (endOfFile_ || descriptor_ < 0) return false;
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (count > 0) {
      start_ = 0;
      end_ = static_cast<std::size_t>(count);
      bufferStart_ = readEnd_;
      readEnd_ += end_;
      return true;
    }
    if (count == 0) {
      endOfFile_ = true;
      return false;
    }
    if (errno != EINTR) throw unreadable(path_, errno);
  }
}

bool CanonFile::fetchLine() {
  for (;;) {
    if (start_ == end_ && !fill()) return false;
    // A line is read only when it begins before rangeEnd_, and then to its end, even past
    // rangeEnd_. So with ranges [0,100) and [100,200), a line over bytes 90-150 is read once, by
    // the first range.
    if (bufferStart_ + start_ >= rangeEnd_) return false;
    std::string& line = pendingLine_;
    line.clear();
    bool ended = false;
    while (!ended) {
      if (start_ == end_ && !fill()) break;
      const char* begin = bytes() + start_;
      const char* stop = bytes() + end_;
      const void* found = std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin));
      const char* newline = found != nullptr ? static_cast<const char*>(found) : stop;
      // At most kMaxCanonLineBytes + 1 bytes are kept. A 2000-byte line keeps 1025 and is cut to
      // 1024 below; the rest is read and dropped.
      const std::size_t room =
          kMaxCanonLineBytes + 1 - std::min(line.size(), kMaxCanonLineBytes + 1);
      line.append(begin, std::min(static_cast<std::size_t>(newline - begin), room));
      // With no newline in the buffer, the loop refills and goes on; a last line without a newline
      // ends when fill fails.
      ended = newline != stop;
      start_ = static_cast<std::size_t>(newline - bytes()) + (ended ? 1 : 0);
    }
    ++linesRead_;
    // One byte past the bound is kept above, so that a CR right at the
    // bound is still seen as part of the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxCanonLineBytes) line.resize(kMaxCanonLineBytes);
    // The mark is looked for in the first line read, blank or not, and never again.
    if (atStartOfFile_) {
      atStartOfFile_ = false;
      if (line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        line.erase(0, kByteOrderMark.size());
      }
    }
    if (!isBlankLine(line)) {
      pending_ = true;
      pendingNumber_ = linesRead_;
      return true;
    }
    // A blank last line with no line end ends the file; a blank line with one is skipped.
    if (!ended) return false;
  }
}

// A line found here is held as pending, so the next readLine returns it without reading again;
// lineNumber_ changes only in readLine.
bool CanonFile::atEnd() {
  if (pending_) return false;
  return !fetchLine();
}

std::string CanonFile::readLine() {
  std::string line;
  readLine(line);
  return line;
}

void CanonFile::readLine(std::string& line) {
  if (!pending_ && !fetchLine()) {
    line.clear();
    return;
  }
  // The swap hands the caller's old string to pendingLine_, whose room is reused for the next
  // line.
  line.swap(pendingLine_);
  pending_ = false;
  lineNumber_ = pendingNumber_;
}

// endOfFile_ is set so fill reads nothing until the next open, and the buffer's memory is
// released.
void CanonFile::close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  inMemory_ = false;
  memory_ = {};
  pending_ = false;
  start_ = end_ = 0;
  bufferStart_ = readEnd_ = 0;
  rangeEnd_ = UINT64_MAX;
  endOfFile_ = true;
  buffer_.clear();
  buffer_.shrink_to_fit();
}

}  // namespace umbrarium::canon
