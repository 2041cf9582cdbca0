// The bare reading and parsing of the canon as a whole process, the
// yardstick of scripts/bench-processes.sh: every line of the canon file read
// and parsed into its record, one after the other, and the count printed.
#include <cstdio>

#include "canon/canon_file.h"
#include "canon/record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: umbrarium_read_canon CANON\n");
    return 2;
  }
  umbrarium::canon::CanonFile file;
  file.open(argv[1]);
  long count = 0;
  double check = 0;
  while (!file.atEnd()) {
    const umbrarium::canon::EclipseRecord record =
        umbrarium::canon::parseEclipseRecord(file.readLine());
    check += record.x[0];
    ++count;
  }
  std::printf("%ld eclipses (%g)\n", count, check);
  return 0;
}
