// The scan of the canon over a period of years, in the file's order.
#pragma once

#include <string>

#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

// Reads the canon file from its first line and hands every record of the
// years firstYear to lastYear (both inclusive) to `list`; lines are judged by
// their year and kind before they are parsed, and the scan ends at the first
// line after lastYear. With umbralOnly, kinds 3 and 4 are skipped.
template <typename ListRecord>
void scanPeriod(CanonFile& canonFile, double firstYear, double lastYear, bool umbralOnly,
                ListRecord&& list) {
  while (!canonFile.atEnd()) {
    const std::string line = canonFile.readLine();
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
    list(parseEclipseRecord(line));
  }
}

}  // namespace umbrarium::canon
