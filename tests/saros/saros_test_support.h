// Helpers for the tests of option 4: the shared console that keeps a copy of
// the screen each time an answer is asked and the shared working folder, and
// canon lines with chosen fields.
#pragma once

#include <string>

#include "canon/line_layout.h"
#include "support/test_support.h"

namespace umbrarium::sarostest {

using testing::projectCanonPath;
using testing::RecordingConsole;
using testing::rowOf;
using testing::rowStartingWith;
using testing::WorkFolder;

// A canon line of full length whose date, kind, magnitude texts and Saros
// number are given; the polynomial columns are left blank (they read as 0).
inline std::string canonLine(int year, int month, int day, int kind, const char* penumbral,
                             const char* umbral, int saros) {
  std::string line = canon::blankCanonLine();
  canon::placeField(line, canon::kYearField, std::to_string(year));
  canon::placeField(line, canon::kMonthField, std::to_string(month));
  canon::placeField(line, canon::kDayField, std::to_string(day));
  canon::placeField(line, canon::kKindField, std::to_string(kind));
  canon::placeField(line, canon::kPenumbralMagnitudeField, penumbral);
  canon::placeField(line, canon::kUmbralMagnitudeField, umbral);
  canon::placeField(line, canon::kSarosField, std::to_string(saros));
  canon::placeField(line, canon::kReferenceHourField, "12");
  return line;
}

}  // namespace umbrarium::sarostest
