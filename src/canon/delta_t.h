#pragma once

#include <cstdint>

namespace umbrarium::canon {

// Delta T (TD - UT) in seconds for the middle of the given month, from the
// canon's fixed set of polynomials in the decimal year.
double deltaTSeconds(double year, std::int16_t month);

}  // namespace umbrarium::canon
