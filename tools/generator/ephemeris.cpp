/*
 * Wraps the Swiss Ephemeris calls that give apparent equatorial positions of the Moon and the Sun,
 * and checks that a folder holds the Moon and planet data files. An Ephemeris points the library
 * at its folder when constructed and calls swe_close when destroyed. Its position methods share
 * one helper that rejects errors and results not taken from the files.
 */
#include "generator/ephemeris.h"

#include <swephexp.h>

#include <array>
#include <filesystem>
#include <string>

namespace umbrarium::generator {
namespace {

ApparentPosition apparentPosition(int body, double jdTT) {
  std::array<double, 6> xx{};
  std::array<char, AS_MAXCH> error{};
  const int32 flags = SEFLG_SWIEPH | SEFLG_EQUATORIAL;
  // swe_calc returns the flags it actually used, or a negative value on error. With
  // SEFLG_EQUATORIAL the first three entries of xx are right ascension, declination and distance.
  const int32 used = swe_calc(jdTT, body, flags, xx.data(), error.data());
  if (used < 0) {
    throw EphemerisError("swe_calc failed at JD " + std::to_string(jdTT) + ": " + error.data());
  }
  if ((used & SEFLG_SWIEPH) == 0) {
    throw EphemerisError("the Swiss Ephemeris files were not used at JD " + std::to_string(jdTT) +
                         " (" + error.data() + ")");
  }
  return ApparentPosition{xx[0], xx[1], xx[2]};
}

bool hasFileStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::error_code ec;
  // With the error_code form an unreadable folder yields no entries, so the answer is false.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".se1") return true;
  }
  return false;
}

}  // namespace

bool ephemerisFilesPresent(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_directory(path, ec)) return false;
  return hasFileStartingWith(path, "semo") && hasFileStartingWith(path, "sepl");
}

Ephemeris::Ephemeris(const std::string& path) {
  // A copy, because swe_set_ephe_path takes a non-const char pointer.
  std::string copy = path;
  swe_set_ephe_path(copy.data());
}

Ephemeris::~Ephemeris() {
  swe_close();
}

ApparentPosition Ephemeris::moon(double jdTT) const {
  return apparentPosition(SE_MOON, jdTT);
}

ApparentPosition Ephemeris::sun(double jdTT) const {
  return apparentPosition(SE_SUN, jdTT);
}

}  // namespace umbrarium::generator
