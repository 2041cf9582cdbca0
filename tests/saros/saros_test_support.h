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
// number are given. The polynomial columns, which the option does not read,
// hold those of the canon's eclipse of 2007 August 28, so that the line is
// one the program's check of the canon takes.
inline std::string canonLine(int year, int month, int day, int kind, const char* penumbral,
                             const char* umbral, int saros) {
  std::string line =
      "                                       -0.2754297 -0.4973226 -1727    99 -0.0980835 "
      " 0.2542582  1664   -67 1.267886  3885  -269 0.740128  3836  -269 0.270184  1041  -73"
      " 336.90509 0.54257 -0.000235  -9.85846  0.26930  0.000537 0.991589  0.000382 -266";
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
