#include "files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace umbrarium::files {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The names of the temporaries not yet committed, for the signal handler:
// a handler may only read plain static memory. A slot is in use while its
// flag is 1. The name is written before the flag is set, and a signal fence
// keeps the compiler from moving the name's bytes past the flag's store.
char gTemporaryNames[kMostPendingFiles][PATH_MAX];
volatile std::sig_atomic_t gSlotInUse[kMostPendingFiles] = {};

// A slot not in use, or -1 when every slot is.
int freeSlot() {
  for (int slot = 0; slot < kMostPendingFiles; ++slot) {
    if (gSlotInUse[slot] == 0) return slot;
  }
  return -1;
}

// Keeps `name` in the free `slot` and marks it in use. The name is one the
// system has taken, so it is shorter than PATH_MAX.
void takeSlot(int slot, const std::string& name) {
  std::memcpy(gTemporaryNames[slot], name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_release);
  gSlotInUse[slot] = 1;
}

void releaseSlot(int& slot) {
  if (slot >= 0) gSlotInUse[slot] = 0;
  slot = -1;
}

// The permissions a new file gets from the process's umask.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

std::system_error failure(int error, const std::filesystem::path& target) {
  return std::system_error(error, std::generic_category(), target.string());
}

// The temporary's path, a pattern for mkostemp: in the target's folder, a
// dot, the target's name and ".XXXXXX". When that would be longer than the
// longest name the folder's file system takes, the target's name is cut
// short (never inside a UTF-8 character). A target's name that is itself too
// long fails as creating it would.
std::string temporaryPattern(const std::filesystem::path& target) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  const std::filesystem::path folder = target.parent_path();
  const std::string name = target.filename().string();
  long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (longest <= 0) longest = NAME_MAX;
  const auto most = static_cast<std::size_t>(longest);
  if (name.size() > most) throw failure(ENAMETOOLONG, target);
  std::size_t kept = name.size();
  if (1 + kept + kSuffix.size() > most) {
    kept = most > 1 + kSuffix.size() ? most - 1 - kSuffix.size() : 0;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
  }
  std::string temporaryName;
  temporaryName.reserve(1 + kept + kSuffix.size());
  temporaryName += '.';
  temporaryName.append(name, 0, kept);
  temporaryName += kSuffix;
  return (folder / temporaryName).string();
}

// Writes all `size` bytes; 0, or the system's error number.
int writeAll(int descriptor, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::write(descriptor, bytes + done, size - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (count == 0) return EIO;
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
  const int slot = freeSlot();
  if (slot < 0) throw failure(EMFILE, target);
  mode_t mode = newFileMode();
  struct stat older {};
  if (::lstat(target.c_str(), &older) == 0 && S_ISREG(older.st_mode)) {
    // The check an open for writing makes, with the same ids.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) throw failure(errno, target);
    mode = older.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    inPlace_ = older.st_nlink > 1;
  }
  std::string pattern = temporaryPattern(target);
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) throw failure(errno, target);
  temporary_ = pattern;
  takeSlot(slot, pattern);
  slot_ = slot;
  if (::fchmod(descriptor_, mode) != 0) fail(errno);
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  abandon();
}

void AtomicFile::write(std::string_view bytes) {
  if (descriptor_ < 0) throw failure(EBADF, target_);
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) writeBuffer();
}

void AtomicFile::writeBuffer() {
  if (const int error = writeAll(descriptor_, buffer_.data(), buffer_.size()); error != 0) {
    fail(error);
  }
  buffer_.clear();
}

void AtomicFile::commit() {
  if (descriptor_ < 0) throw failure(EBADF, target_);
  writeBuffer();
  if (inPlace_) {
    copyIntoTarget();
    return;
  }
  if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0 && errno != EINTR) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  releaseSlot(slot_);
  temporary_.clear();
}

// The whole temporary copied over the target's older bytes: the target keeps
// its inode, so every hard link of it shows the new content. Only this copy
// can leave the target part written; the content was complete before it.
void AtomicFile::copyIntoTarget() {
  if (::lseek(descriptor_, 0, SEEK_SET) != 0) fail(errno);
  // Not blocking: a FIFO put in the target's place fails instead of waiting.
  const int target =
      ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (target < 0) fail(errno);
  int error = 0;
  buffer_.resize(kBufferSize);
  for (;;) {
    const ssize_t count = ::read(descriptor_, buffer_.data(), buffer_.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      if (count < 0) error = errno;
      break;
    }
    error = writeAll(target, buffer_.data(), static_cast<std::size_t>(count));
    if (error != 0) break;
  }
  if (error == 0 && ::fsync(target) != 0 && errno != EINVAL && errno != EROFS) error = errno;
  if (::close(target) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) fail(error);
  abandon();  // the temporary, now copied, is removed
}

void AtomicFile::abandon() noexcept {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  releaseSlot(slot_);
  buffer_.clear();
}

void AtomicFile::fail(int error) {
  abandon();
  throw failure(error, target_);
}

void removePendingTemporaryFiles() noexcept {
  for (int slot = 0; slot < kMostPendingFiles; ++slot) {
    if (gSlotInUse[slot] != 0) ::unlink(gTemporaryNames[slot]);
  }
}

}  // namespace umbrarium::files
