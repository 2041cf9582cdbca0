// The canon file TENEBRA.TXT, opened by its bare name in the current
// directory and read line by line from the first.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

namespace umbrarium::canon {

inline constexpr const char* kCanonFileName = "TENEBRA.TXT";

// The canon file cannot be opened; what() is "File not found".
class CanonFileMissing : public std::runtime_error {
 public:
  CanonFileMissing() : std::runtime_error("File not found") {}
};

class CanonFile {
 public:
  CanonFile() = default;
  ~CanonFile() = default;  // closes the file
  CanonFile(const CanonFile&) = delete;
  CanonFile& operator=(const CanonFile&) = delete;

  // Opens the file afresh, before its first line; throws CanonFileMissing.
  void open();
  bool isOpen() const;
  bool atEnd();
  // The next line without its line end (CR LF or LF).
  std::string readLine();
  void close();

 private:
  std::ifstream stream_;
};

}  // namespace umbrarium::canon
