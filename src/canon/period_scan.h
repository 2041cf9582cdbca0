// The scan of the canon over a period of years, in the file's order.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

// Reads the canon file from its first line and hands every line of the
// years firstYear to lastYear (both inclusive) to `list`, unparsed (the
// line's storage is used again for the next); lines
// are judged by their year and kind, and the scan ends at the first line
// after lastYear. With umbralOnly, kinds 3 and 4 are skipped. A `list` that
// returns bool ends the scan by returning false.
template <typename ListLine>
void scanPeriodLines(CanonFile& canonFile, double firstYear, double lastYear, bool umbralOnly,
                     ListLine&& list) {
  std::string line;  // one buffer for every line
  while (!canonFile.atEnd()) {
    canonFile.readLine(line);
    if (line.empty()) {
      continue;  // a stray empty line (at the end of the file) holds no eclipse
    }
    const double year = canonLineYear(line);
    if (year < firstYear) {
      continue;
    }
    if (year > lastYear) {
      break;
    }
    if (umbralOnly && !isUmbral(canonLineKind(line))) {
      continue;
    }
    if constexpr (std::is_same_v<std::invoke_result_t<ListLine, const std::string&>, bool>) {
      if (!list(std::as_const(line))) break;
    } else {
      list(std::as_const(line));
    }
  }
}

// The same, each line parsed into its record.
template <typename ListRecord>
void scanPeriod(CanonFile& canonFile, double firstYear, double lastYear, bool umbralOnly,
                ListRecord&& list) {
  scanPeriodLines(canonFile, firstYear, lastYear, umbralOnly,
                  [&](const std::string& line) { list(parseEclipseRecord(line)); });
}

}  // namespace umbrarium::canon
