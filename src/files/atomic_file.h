// A file written to the side and renamed into place: the bytes go to a
// temporary file in the target's folder, and only commit() renames it onto
// the target. So the file of that name is always either what it was before
// or the whole new content. A symbolic link of that name is replaced, not
// written through, and a FIFO or device of that name is replaced without
// being opened.
//
// An older regular file of that name is written over only when the user may
// write it: a read-only one is refused at once with the reason an open for
// writing would give (EACCES, EROFS). The new file gets the older file's
// permission bits (a private 0600 list stays private); a new name gets the
// usual ones, 0666 less the umask. An older file with more than one hard
// link is not replaced but written in place at commit(), from the complete
// temporary, so that every name of it still shows the same file.
//
// The temporary's name is the target's name between a dot and a random
// suffix, with the target's name cut short when the whole would be longer
// than the file system takes.
//
// Every write, the flush to the disk, the close and the rename are checked;
// a failure throws std::system_error with the system's error number, after
// the temporary has been removed. Until commit() succeeds the temporary is
// also removed when the object goes, and by removePendingTemporaryFiles()
// when a signal ends the program. That cleanup keeps the names in a few
// fixed places: at most kMostPendingFiles files may be pending at once, and
// one more is refused with EMFILE.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace umbrarium::files {

inline constexpr int kMostPendingFiles = 4;

class AtomicFile {
 public:
  // Creates the temporary beside `target`; throws std::system_error.
  explicit AtomicFile(const std::filesystem::path& target);
  ~AtomicFile();  // removes the temporary unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends bytes (kept in a buffer, written out as it fills).
  void write(std::string_view bytes);
  // Writes what is buffered, flushes it to the disk, closes the temporary
  // and renames it onto the target (or, for a hard link, copies it into the
  // target and removes it).
  void commit();
  // Removes the temporary; the target stays as it was.
  void abandon() noexcept;

  const std::filesystem::path& target() const { return target_; }
  // The temporary's path while the file is being written, else empty.
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  void writeBuffer();
  void copyIntoTarget();
  [[noreturn]] void fail(int error);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  int slot_ = -1;         // where the signal handler finds the temporary's name
  bool inPlace_ = false;  // the target is a hard link, written in place
  std::string buffer_;
};

// Removes every temporary of an AtomicFile not yet committed. Safe to call
// from a signal handler (only unlink on names kept in static buffers).
void removePendingTemporaryFiles() noexcept;

}  // namespace umbrarium::files
