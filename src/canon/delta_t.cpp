// Delta T, the difference TD - UT, and its standard error.
#include "canon/delta_t.h"

#include <array>
#include <utility>

namespace umbrarium::canon {

namespace {

// Centuries from 1820, the epoch of the long-term parabolas.
double centuriesFrom1820(double y) {
  return (y - 1820) / 100;
}

// Correction for the Moon's tidal acceleration, seconds, subtracted by the
// rows before 1941: 0.000012932 (y - 1955)^2, y the decimal year.
double tidalCorrection(double y) {
  return 0.000012932 * (y - 1955) * (y - 1955);
}

// The long-term parabola -20 + 32 u^2, u in centuries from 1820.
double parabola(double y) {
  const double u = centuriesFrom1820(y);
  return -20 + 32 * u * u;
}

// Morrison and Stephenson's standard error of Delta T before the telescope,
// 0.8 u^2 seconds, u in centuries from 1820.
double morrisonStephensonSigma(double y) {
  const double u = centuriesFrom1820(y);
  return 0.8 * u * u;
}

// Where the parabola stops and the table of the telescope's centuries
// takes over.
constexpr double kParabolaSigmaUntilYear = 1200;

// The standard error after 1200 (year, seconds), as published canons
// tabulate it from Morrison and Stephenson (2004) and Stephenson and
// Houlden (1986): about 20 s from 1300 to 1600, from the decade
// fluctuations, then 5 s, 1 s and 0.1 s as the telescope's records pin
// them down. From 1200 to 1300 it runs from the parabola's own value for
// 1200 (30.75 s; the table rounds it to 31), so that the two join.
constexpr std::array<std::pair<double, double>, 5> kTelescopicSigma = {{
    {1300, 20}, {1600, 20}, {1700, 5}, {1800, 1}, {1900, 0.1}}};

// Measured Delta T, from the 20th century on: a tenth of a second at most.
constexpr double kMeasuredSigma = 0.1;

// After the last measured year Delta T is a prediction, whose error grows by
// about a minute a century: the decade fluctuations of the Earth's rotation
// cannot be foreseen, while the long-term parabola of the model carries the
// tidal trend (whose own error, 0.8 u^2, is smaller until beyond 4000).
constexpr double kPredictionSigmaPerYear = 0.6;

}  // namespace

double decimalYearOfMonth(double year, std::int16_t month) {
  return year + (month - 0.5) / 12;
}

// Delta T (TD - UT) in seconds for the middle of the given month.
// Given: year (astronomical numbering) and month 1 to 12.
// Returns: Delta T in seconds of time.
// Method: the polynomials of Espenak and Meeus (Five Millennium Canon of
// Solar Eclipses, 2006), one per range of the decimal year y = year +
// (month - 0.5) / 12; the ranges before 1941 subtract the tidal correction,
// and the range from 2050 on keeps the parabola with its linear term up to
// 2150. The ranges are not joined smoothly at their bounds.
double deltaTSeconds(double year, std::int16_t month) {
  const double y = decimalYearOfMonth(year, month);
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

// The standard error of Delta T, seconds, for a decimal year.
// Given: the decimal year (astronomical numbering).
// Returns: sigma in seconds, 0.1 or more.
// Method: Morrison and Stephenson's parabola 0.8 u^2 s, u = (y - 1820) / 100
// (J. Hist. Astron. 35, 327, 2004), up to 1200, which they give from the
// records of ancient eclipses and occultations for -1000 to 1200 and which
// before -1000 is its own extrapolation; from 1200 to 1900 the table of the
// published canons, interpolated linearly; 0.1 s for the measured values
// from 1900 to kDeltaTMeasuredUntilYear; after it, a prediction whose error
// grows by 0.6 s a year (a minute a century). At the table's years the
// parabola gives -1000: 636.2, -500: 430.6, 0: 265.0, 500: 139.4, 1000:
// 53.8 and 1200: 30.8 against the table's 636, 431, 265, 139, 54 and 31.
double deltaTSigmaSeconds(double decimalYear) {
  const double y = decimalYear;
  if (y < kParabolaSigmaUntilYear) return morrisonStephensonSigma(y);
  std::pair<double, double> from = {kParabolaSigmaUntilYear,
                                    morrisonStephensonSigma(kParabolaSigmaUntilYear)};
  for (const auto& to : kTelescopicSigma) {
    if (y < to.first) {
      return from.second + (to.second - from.second) * (y - from.first) / (to.first - from.first);
    }
    from = to;
  }
  if (y <= kDeltaTMeasuredUntilYear) return kMeasuredSigma;
  return kMeasuredSigma + kPredictionSigmaPerYear * (y - kDeltaTMeasuredUntilYear);
}

double deltaTSigmaSeconds(double year, std::int16_t month) {
  return deltaTSigmaSeconds(decimalYearOfMonth(year, month));
}

}  // namespace umbrarium::canon
