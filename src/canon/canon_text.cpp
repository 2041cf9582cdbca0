#include "canon/canon_text.h"

#include <algorithm>

#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

CanonText CanonText::read(const std::filesystem::path& path) {
  CanonText canon;
  canon.path_ = path;
  CanonFile file;
  file.open(path);
  double previousYear = -1e9;
  for (std::size_t number = 1; !file.atEnd(); ++number) {
    const std::string line = file.readLine();
    const double year = canonLineYear(line);
    if (!isCanonLine(line) || year < previousYear) {
      throw CanonFileError(path, "line " + std::to_string(number) + " is not a canon line");
    }
    previousYear = year;
    canon.lineStarts_.push_back(canon.text_.size());
    canon.lineYears_.push_back(year);
    canon.text_ += line;
    canon.text_ += '\n';
  }
  if (canon.lineStarts_.empty()) throw CanonFileError(path, "no eclipse in it");
  return canon;
}

std::string_view CanonText::linesFrom(double firstYear) const {
  const auto first = std::lower_bound(lineYears_.begin(), lineYears_.end(), firstYear);
  if (first == lineYears_.end()) return {};
  return std::string_view(text_).substr(
      lineStarts_[static_cast<std::size_t>(first - lineYears_.begin())]);
}

}  // namespace umbrarium::canon
