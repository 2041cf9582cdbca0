// Access to the Swiss Ephemeris: apparent geocentric positions of the Moon and
// the Sun from its JPL-derived files. The library keeps global state, so one
// Ephemeris object at a time per process; it is not thread-safe.
#pragma once

#include <stdexcept>
#include <string>

namespace umbrarium::generator {

inline constexpr const char* kDefaultEphemerisPath = "/usr/share/libswe/ephe";

// Raised when a position cannot be taken from the ephemeris files.
class EphemerisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Apparent geocentric position of date (true equator and equinox of date).
struct ApparentPosition {
  double rightAscensionDeg = 0;  // degrees, 0 to 360
  double declinationDeg = 0;     // degrees
  double distanceAu = 0;         // astronomical units
};

// True when `path` is a folder holding the Moon and planet files of the
// Swiss Ephemeris (semo_*.se1 and sepl_*.se1).
bool ephemerisFilesPresent(const std::string& path);

// A session with the ephemeris files in one folder. Opening it points the
// library at the folder; closing it (the destructor) releases the library's
// files, so that a forked process can open its own session.
class Ephemeris {
 public:
  explicit Ephemeris(const std::string& path);
  ~Ephemeris();
  Ephemeris(const Ephemeris&) = delete;
  Ephemeris& operator=(const Ephemeris&) = delete;

  // Apparent geocentric right ascension, declination and distance of the
  // Moon / the Sun at jdTT (Julian Day, Terrestrial Time), from swe_calc with
  // SEFLG_SWIEPH | SEFLG_EQUATORIAL. Throws EphemerisError when the library
  // reports an error or did not use its files (a silent fall back to its
  // analytic ephemeris).
  ApparentPosition moon(double jdTT) const;
  ApparentPosition sun(double jdTT) const;
};

}  // namespace umbrarium::generator
