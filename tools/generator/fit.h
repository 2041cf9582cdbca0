// Least-squares polynomials whose coefficients lie on decimal grids, as the
// canon line stores them.
#pragma once

#include <span>
#include <vector>

namespace umbrarium::generator {

// Fits values(t) by a polynomial of degree gridDecimals.size() - 1 and returns
// its coefficients as whole numbers of grid units: coefficient k is
// units[k] / 10^gridDecimals[k] (t^k, same units as values over t^k). The
// coefficients are found from the highest degree down: each one is rounded to
// its grid, and the lower ones are fitted again to what remains, so that the
// lower coefficients absorb the rounding of the higher ones. Least squares by
// the normal equations on t scaled to [-1, 1].
std::vector<long long> fitPolynomialOnGrids(std::span<const double> t,
                                            std::span<const double> values,
                                            std::span<const int> gridDecimals);

// The value of units on a grid of `decimals` decimals.
double gridValue(long long units, int decimals);

}  // namespace umbrarium::generator
