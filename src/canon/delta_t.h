#pragma once

#include <cstdint>

namespace umbrarium::canon {

// The decimal year of the middle of a month, year + (month - 0.5) / 12, on
// which Delta T and its standard error are reckoned.
double decimalYearOfMonth(double year, std::int16_t month);

// Delta T (TD - UT) in seconds for the middle of the given month, from the
// canon's fixed set of polynomials in the decimal year.
double deltaTSeconds(double year, std::int16_t month);

// The last year whose Delta T is measured; after it Delta T is a prediction.
inline constexpr double kDeltaTMeasuredUntilYear = 2026;

// The standard error of Delta T (one sigma), seconds, for a decimal year:
// how far the true Delta T may lie from the best estimate, and so how far
// to trust a Universal Time reckoned from it.
double deltaTSigmaSeconds(double decimalYear);
// The same for the middle of the given month, as deltaTSeconds takes it.
double deltaTSigmaSeconds(double year, std::int16_t month);

}  // namespace umbrarium::canon
