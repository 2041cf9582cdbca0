// A file written to the side and renamed into place: the bytes go to a
// temporary file in the target's folder, and only commit() renames it onto
// the target. So the file of that name is always either what it was before
// or the whole new content. A symbolic link of that name is replaced, not
// written through, and a FIFO or device of that name is replaced without
// being opened.
//
// Every write, the flush to the disk, the close and the rename are checked;
// a failure throws std::system_error with the system's error number, after
// the temporary has been removed. Until commit() succeeds the temporary is
// also removed when the object goes, and by removePendingTemporaryFiles()
// when a signal ends the program.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace umbrarium::files {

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
  // and renames it onto the target.
  void commit();
  // Removes the temporary; the target stays as it was.
  void abandon() noexcept;

  const std::filesystem::path& target() const { return target_; }
  // The temporary's path while the file is being written, else empty.
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  void writeBuffer();
  [[noreturn]] void fail(int error);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
  int slot_ = -1;  // where the signal handler finds the temporary's name
  std::string buffer_;
};

// Removes every temporary of an AtomicFile not yet committed. Safe to call
// from a signal handler (only unlink on names kept in static buffers).
void removePendingTemporaryFiles() noexcept;

}  // namespace umbrarium::files
