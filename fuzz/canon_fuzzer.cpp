// Fuzz target: any bytes read as the canon file. Every line goes the way the
// options take it: judged by year and kind, parsed, its instants found, its
// row of the list of all eclipses laid out, its Saros member taken, and its
// drawing computed and drawn on a small raster and on the braille grid (a
// crafted line can put the drawing's coordinates anywhere). Every line is
// checked against the layout as the command line checks the file before it
// answers (canon_check.h): a line taken holds the ranges the check promises,
// and --version's summary finds the same first fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "canon/canon_check.h"
#include "canon/canon_file.h"
#include "canon/canon_location.h"
#include "canon/delta_t.h"
#include "sky/instants.h"
#include "canon/record.h"
#include "eclipse/circumstances.h"
#include "eclipse/drawing.h"
#include "graphics/cells.h"
#include "graphics/raster.h"
#include "lists/list_all_eclipses.h"
#include "saros/saros_series.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes as a file of its own, so that CanonFile reads them as it reads
  // TENEBRA.TXT.
  const int memory = ::memfd_create("canon", MFD_CLOEXEC);
  if (memory < 0) return 0;
  std::size_t written = 0;
  while (written < size) {
    const ssize_t count = ::write(memory, data + written, size - written);
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(memory);
  umbrarium::canon::CanonFile file;
  umbrarium::canon::CanonChecker checker;
  std::optional<umbrarium::canon::CanonFault> firstFault;
  long lineCount = 0;
  bool readWhole = false;
  try {
    file.open(path);
    while (!file.atEnd()) {
      const std::string line = file.readLine();
      ++lineCount;
      if (line.size() > umbrarium::canon::kMaxCanonLineBytes) __builtin_trap();
      const double year = umbrarium::canon::canonLineYear(line);
      static_cast<void>(umbrarium::canon::canonLineKind(line));
      static_cast<void>(umbrarium::saros::sarosMemberOfLine(line));
      const umbrarium::canon::EclipseRecord record = umbrarium::canon::parseEclipseRecord(line);
      if (record.year != year) __builtin_trap();
      // A line judged a canon line holds the date and kind the parser reads.
      // A line the check takes holds what it promises.
      const std::optional<umbrarium::canon::CanonFault> fault = umbrarium::canon::lineFault(line);
      if (!fault &&
          (record.year < -1999 || record.year > 4000 || record.month < 1 || record.month > 12 ||
           record.day < 1 || record.day > 31 || record.kind < 1 || record.kind > 4 ||
           record.saros < -20 || record.saros > 217 || record.referenceHour < 0 ||
           record.referenceHour > 23 || !(record.umbraRadius[0] > 0) ||
           !(record.umbraRadius[0] < record.penumbraRadius[0]) || !(record.moonRadius[0] > 0) ||
           !(record.moonParallax[0] > 0))) {
        __builtin_trap();
      }
      if (fault && umbrarium::canon::faultText(*fault).empty()) __builtin_trap();
      if (!firstFault) firstFault = checker.check(line, file.lineNumber());
      static_cast<void>(umbrarium::sky::eclipseInstants(record));
      const double deltaT = umbrarium::canon::deltaTSeconds(record.year, record.month);
      static_cast<void>(umbrarium::lists::allEclipsesLine(record, deltaT));
      const auto circumstances = umbrarium::eclipse::computeCircumstances(record, deltaT);
      const auto picture = umbrarium::eclipse::eclipsePicture(record, circumstances, deltaT);
      static_cast<void>(umbrarium::graphics::rasterise(picture, 64, 48));
      static_cast<void>(umbrarium::graphics::braillePicture(picture, 16, 6));
    }
    readWhole = true;
  } catch (const umbrarium::canon::CanonFileError&) {
  }
  file.close();
  if (!firstFault) firstFault = checker.finish();
  const auto summary = umbrarium::canon::summarizeCanon(path);
  if (readWhole && summary) {
    // The summary stops at the first fault, which the check finds too.
    if (summary->fault.has_value() != firstFault.has_value()) __builtin_trap();
    if (firstFault && umbrarium::canon::faultText(*summary->fault) !=
                          umbrarium::canon::faultText(*firstFault)) {
      __builtin_trap();
    }
    if (!firstFault && summary->eclipseCount != lineCount) __builtin_trap();
  }
  ::close(memory);
  return 0;
}
