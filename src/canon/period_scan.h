// The scan of the canon over a period of years, in the file's order.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "canon/canon_file.h"
#include "canon/record.h"

namespace umbrarium::canon {

// The lines of the years firstYear to lastYear (both inclusive) of the
// canon file, unparsed, read from its first line and handed out one at a
// time: lines are judged by their year and kind, and the reading ends at the
// first line after lastYear. With umbralOnly, kinds 3 and 4 are skipped.
class PeriodLines {
 public:
  PeriodLines(CanonFile& canonFile, double firstYear, double lastYear, bool umbralOnly)
      : canonFile_(canonFile), firstYear_(firstYear), lastYear_(lastYear), umbralOnly_(umbralOnly) {}

  // The next line of the period into `line`, whose room is kept for the
  // lines to come; false at the period's end. A read error throws
  // CanonFileError.
  bool next(std::string& line) {
    while (!ended_ && !canonFile_.atEnd()) {
      canonFile_.readLine(line);
      if (line.empty()) {
        continue;  // a stray empty line (at the end of the file) holds no eclipse
      }
      const double year = canonLineYear(line);
      if (year < firstYear_) {
        continue;
      }
      if (year > lastYear_) {
        break;
      }
      if (umbralOnly_ && !isUmbral(canonLineKind(line))) {
        continue;
      }
      return true;
    }
    ended_ = true;
    return false;
  }

 private:
  CanonFile& canonFile_;
  double firstYear_, lastYear_;
  bool umbralOnly_;
  bool ended_ = false;
};

// Reads the canon file's lines of the years firstYear to lastYear
// (PeriodLines) and hands each to `list` (the line's storage is used again
// for the next). A `list` that returns bool ends the scan by returning false.
template <typename ListLine>
void scanPeriodLines(CanonFile& canonFile, double firstYear, double lastYear, bool umbralOnly,
                     ListLine&& list) {
  PeriodLines lines(canonFile, firstYear, lastYear, umbralOnly);
  std::string line;  // one buffer for every line
  while (lines.next(line)) {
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
