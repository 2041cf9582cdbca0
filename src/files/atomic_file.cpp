#include "files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

namespace umbrarium::files {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The names of the temporaries not yet committed, for the signal handler:
// a handler may only read plain static memory. A slot is in use while its
// flag is 1; the name is complete before the flag is set.
constexpr int kSlots = 4;
char gTemporaryNames[kSlots][PATH_MAX];
volatile std::sig_atomic_t gSlotInUse[kSlots] = {};

int takeSlot(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gSlotInUse[slot] != 0) continue;
    std::memcpy(gTemporaryNames[slot], name.c_str(), name.size() + 1);
    gSlotInUse[slot] = 1;
    return slot;
  }
  return -1;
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

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& target) : target_(target) {
  std::filesystem::path folder = target.parent_path();
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor_ < 0) throw std::system_error(errno, std::generic_category(), target.string());
  temporary_ = pattern;
  slot_ = takeSlot(pattern);
  if (::fchmod(descriptor_, newFileMode()) != 0) fail(errno);
  buffer_.reserve(kBufferSize);
}

AtomicFile::~AtomicFile() {
  abandon();
}

void AtomicFile::write(std::string_view bytes) {
  if (descriptor_ < 0) throw std::system_error(EBADF, std::generic_category(), target_.string());
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) writeBuffer();
}

void AtomicFile::writeBuffer() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t count = ::write(descriptor_, buffer_.data() + done, buffer_.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    if (count == 0) fail(EIO);
    done += static_cast<std::size_t>(count);
  }
  buffer_.clear();
}

void AtomicFile::commit() {
  if (descriptor_ < 0) throw std::system_error(EBADF, std::generic_category(), target_.string());
  writeBuffer();
  if (::fsync(descriptor_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0 && errno != EINTR) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  releaseSlot(slot_);
  temporary_.clear();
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
  throw std::system_error(error, std::generic_category(), target_.string());
}

void removePendingTemporaryFiles() noexcept {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gSlotInUse[slot] != 0) ::unlink(gTemporaryNames[slot]);
  }
}

}  // namespace umbrarium::files
