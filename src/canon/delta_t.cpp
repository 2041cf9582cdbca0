// Delta T, the difference TD - UT.
#include "canon/delta_t.h"

namespace umbrarium::canon {

namespace {

// Correction for the Moon's tidal acceleration, seconds, subtracted by the
// rows before 1941: 0.000012932 (y - 1955)^2, y the decimal year.
double tidalCorrection(double y) {
  return 0.000012932 * (y - 1955) * (y - 1955);
}

// The long-term parabola -20 + 32 u^2, u in centuries from 1820.
double parabola(double y) {
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u;
}

}  // namespace

// Delta T (TD - UT) in seconds for the middle of the given month.
// Given: year (astronomical numbering) and month 1 to 12.
// Returns: Delta T in seconds of time.
// Method: the polynomials of Espenak and Meeus (Five Millennium Canon of
// Solar Eclipses, 2006), one per range of the decimal year y = year +
// (month - 0.5) / 12; the ranges before 1941 subtract the tidal correction,
// and the range from 2050 on keeps the parabola with its linear term up to
// 2150. The ranges are not joined smoothly at their bounds.
double deltaTSeconds(double year, std::int16_t month) {
  const double y = year + (month - 0.5) / 12;
  const double c = tidalCorrection(y);
  if (y < -500) {
    return parabola(y) - c;
  }
  if (y < 500) {
    const double u = y / 100;
    return 10583.6 +
           u * (-1014.41 +
                u * (33.78311 +
                     u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521))))) -
           c;
  }
  if (y < 1600) {
    const double u = (y - 1000) / 100;
    return 1574.2 +
           u * (-556.01 +
                u * (71.23472 +
                     u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073))))) -
           c;
  }
  if (y < 1700) {
    const double t = y - 1600;
    return 120 - 0.9808 * t - 0.01532 * t * t + t * t * t / 7129 - c;
  }
  if (y < 1800) {
    const double t = y - 1700;
    return 8.83 + 0.1603 * t - 0.0059285 * t * t + 0.00013336 * t * t * t -
           t * t * t * t / 1174000 - c;
  }
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 +
           t * (-0.332447 +
                t * (0.0068612 +
                     t * (0.0041116 +
                          t * (-0.00037436 +
                               t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875)))))) -
           c;
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t -
           0.0004473624 * t * t * t * t + t * t * t * t * t / 233174 - c;
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 + t * -0.000197))) - c;
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.2 + 0.84493 * t - 0.0761 * t * t + 0.0020936 * t * t * t - c;
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 +
           t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  if (y < 2150) {
    return parabola(y) - 0.5628 * (2150 - y);
  }
  return parabola(y);
}

}  // namespace umbrarium::canon
