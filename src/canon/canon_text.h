// The canon held in memory, read once and shared read-only by any number of
// readers (the server's requests), with the place of each year's first line
// so that a reader starts at the year it asks for.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace umbrarium::canon {

class CanonText {
 public:
  // Reads the canon file at `path` whole. A file that cannot be read throws
  // CanonFileError (CanonFileMissing when it does not exist); one whose
  // lines do not fit the canon's layout throws CanonFileInvalid, naming the
  // line and the field (canon_check.h).
  static CanonText read(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  std::size_t eclipseCount() const { return lineStarts_.size(); }
  // The lines (each ended by a line feed) from the first of a year on or
  // after `firstYear` to the end.
  std::string_view linesFrom(double firstYear) const;
  std::string_view lines() const { return text_; }

 private:
  std::filesystem::path path_;
  std::string text_;                      // every line, each ended by '\n'
  std::vector<std::size_t> lineStarts_;   // where each line begins in text_
  std::vector<double> lineYears_;         // the year of each line
};

}  // namespace umbrarium::canon
