// Helpers for the tests of option 4: the shared console that keeps a copy of
// the screen each time an answer is asked and the shared working folder, and
// canon lines with chosen fields.
#pragma once

#include <cstdio>
#include <string>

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
  char text[64];
  std::snprintf(text, sizeof text, "%5d %2d %2d  %1d  %5s %7s %3d  12", year, month, day, kind,
                penumbral, umbral, saros);
  std::string line = text;
  line.resize(249, ' ');
  return line;
}

}  // namespace umbrarium::sarostest
