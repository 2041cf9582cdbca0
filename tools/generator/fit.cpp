/*
 * Fits polynomials by least squares and rounds their coefficients to decimal grids.
 * fitPolynomialOnGrids scales the times and then calls leastSquares once per degree, from the
 * highest down. Each call works on the values minus the rounded terms already fixed, and gridValue
 * turns grid units back into numbers.
 */
#include "generator/fit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace umbrarium::generator {
namespace {

// Least-squares coefficients a[0..degree] of sum a[k] u^k on the samples.
std::vector<double> leastSquares(std::span<const double> u, std::span<const double> v, int degree) {
  const int n = degree + 1;
  // The augmented normal-equation matrix: entry [r][c] sums u^(r+c) over the samples and column n
  // sums u^r v, so each sample needs powers up to u^(2n-2).
  std::vector<std::vector<double>> m(n, std::vector<double>(n + 1, 0.0));
  for (std::size_t i = 0; i < u.size(); ++i) {
    std::vector<double> powers(2 * n - 1, 1.0);
    for (int p = 1; p < 2 * n - 1; ++p) powers[p] = powers[p - 1] * u[i];
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) m[r][c] += powers[r + c];
      m[r][n] += powers[r] * v[i];
    }
  }
  // Gaussian elimination with partial pivoting.
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    std::swap(m[col], m[pivot]);
    // Only an exactly zero pivot is rejected. After pivoting, that means every remaining entry of
    // the column is zero.
    if (m[col][col] == 0.0) throw std::runtime_error("singular least-squares system");
    for (int r = col + 1; r < n; ++r) {
      const double factor = m[r][col] / m[col][col];
      for (int c = col; c <= n; ++c) m[r][c] -= factor * m[col][c];
    }
  }
  std::vector<double> a(n, 0.0);
  for (int r = n - 1; r >= 0; --r) {
    double sum = m[r][n];
    for (int c = r + 1; c < n; ++c) sum -= m[r][c] * a[c];
    a[r] = sum / m[r][r];
  }
  return a;
}

}  // namespace

double gridValue(long long units, int decimals) {
  // For example, 12345 units with 3 decimals is 12.345.
  return static_cast<double>(units) / std::pow(10.0, decimals);
}

std::vector<long long> fitPolynomialOnGrids(std::span<const double> t,
                                            std::span<const double> values,
                                            std::span<const int> gridDecimals) {
  // Needs equal lengths, at least one coefficient, and at least as many samples as coefficients.
  if (t.size() != values.size() || gridDecimals.empty() || t.size() < gridDecimals.size()) {
    throw std::invalid_argument("fitPolynomialOnGrids: too few samples");
  }
  double scale = 0.0;
  for (double ti : t) scale = std::max(scale, std::fabs(ti));
  // When every time is zero the scale would be zero, and 1 keeps the division defined.
  if (scale == 0.0) scale = 1.0;
  std::vector<double> u(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) u[i] = t[i] / scale;

  std::vector<double> rest(values.begin(), values.end());
  std::vector<long long> units(gridDecimals.size(), 0);
  for (int degree = static_cast<int>(gridDecimals.size()) - 1; degree >= 0; --degree) {
    const std::vector<double> a = leastSquares(u, rest, degree);
    // The coefficient of u^k equals the coefficient of t^k times scale^k, so dividing undoes the
    // scaling: with scale 10 and degree 2, 0.5 in u is 0.005 in t.
    const double coefficient = a[degree] / std::pow(scale, degree);
    units[degree] = std::llround(coefficient * std::pow(10.0, gridDecimals[degree]));
    const double rounded = gridValue(units[degree], gridDecimals[degree]);
    // The rounded term is removed in unscaled t, so the next, lower fit sees the rounding error
    // and can absorb it. On a 4-decimal grid, 0.12346 rounds to 0.1235 and leaves -0.00004 t^k in
    // the rest.
    for (std::size_t i = 0; i < t.size(); ++i) rest[i] -= rounded * std::pow(t[i], degree);
  }
  return units;
}

}  // namespace umbrarium::generator
