// Sequential reading of the canon file.
#include "canon/canon_file.h"

namespace umbrarium::canon {

void CanonFile::open() {
  close();
  // Binary mode keeps the bytes as they are; readLine drops the line ends.
  stream_.open(kCanonFileName, std::ios::in | std::ios::binary);
  if (!stream_.is_open()) {
    throw CanonFileMissing();
  }
}

bool CanonFile::isOpen() const {
  return stream_.is_open();
}

bool CanonFile::atEnd() {
  if (!stream_.is_open() || !stream_.good()) {
    return true;
  }
  return stream_.peek() == std::ifstream::traits_type::eof();
}

std::string CanonFile::readLine() {
  std::string line;
  if (!stream_.is_open()) {
    return line;
  }
  std::getline(stream_, line);
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

void CanonFile::close() {
  if (stream_.is_open()) {
    stream_.close();
  }
  stream_.clear();
}

}  // namespace umbrarium::canon
