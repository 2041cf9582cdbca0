#include "canon/canon_text.h"

#include <algorithm>

#include "canon/canon_check.h"
#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

CanonText CanonText::read(const std::filesystem::path& path) {
  CanonText canon;
  canon.path_ = path;
  CanonFile file;
  file.open(path);
  CanonChecker checker;
  std::string line;
  while (!file.atEnd()) {
    file.readLine(line);
    if (const std::optional<CanonFault> fault = checker.check(line, file.lineNumber())) {
      throw CanonFileInvalid(path, *fault);
    }
    canon.lineStarts_.push_back(canon.text_.size());
    canon.lineYears_.push_back(canonLineYear(line));
    canon.text_ += line;
    canon.text_ += '\n';
  }
  if (const std::optional<CanonFault> fault = checker.finish()) throw CanonFileInvalid(path, *fault);
  return canon;
}

std::string_view CanonText::linesFrom(double firstYear) const {
  const auto first = std::lower_bound(lineYears_.begin(), lineYears_.end(), firstYear);
  if (first == lineYears_.end()) return {};
  return std::string_view(text_).substr(
      lineStarts_[static_cast<std::size_t>(first - lineYears_.begin())]);
}

}  // namespace umbrarium::canon
