// Shared helpers of the generator's tests: the committed canon file, the
// instants of a line in Julian Days, and small statistics.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "canon/calendar.h"
#include "canon/record.h"
#include "support/test_support.h"

namespace umbrarium::generator::testing {

using ::umbrarium::testing::projectCanonPath;
using ::umbrarium::testing::readBytes;

// The lines of a CR LF text, without their line ends; a final piece without a
// line end is kept as a line too, so that it shows up in the checks.
inline std::vector<std::string> splitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The committed canon, read once.
inline const std::vector<std::string>& committedCanonLines() {
  static const std::vector<std::string> lines = splitCrLfLines(readBytes(projectCanonPath()));
  return lines;
}

// Julian Day (TT) of the line's reference instant and of t hours from it.
inline double referenceJulianDay(const canon::EclipseRecord& record) {
  return canon::julianDayOfDate(record.year, record.month, record.day) +
         record.referenceHour / 24.0;
}
inline double julianDayAt(const canon::EclipseRecord& record, double tHours) {
  return referenceJulianDay(record) + tHours / 24.0;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

inline double worst(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

}  // namespace umbrarium::generator::testing
