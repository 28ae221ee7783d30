/*
 * Inverts small square matrices and applies them to vectors. InvertMatrix returns an empty matrix
 * when a pivot column has nothing above 1e-12, so a caller checks for that before calling
 * MultiplyMatrix.
 */
#include "quality/advisor/small_linear.h"

#include <cmath>
#include <utility>

Matrix InvertMatrix(Matrix a) {
  const std::size_t n = a.size();
  Matrix inv(n, std::vector<double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    // Partial pivoting: the row with the largest entry in this column becomes the pivot, which
    // keeps the division by d well conditioned.
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    if (std::abs(a[pivot][c]) < 1e-12) return {};
    std::swap(a[c], a[pivot]);
    std::swap(inv[c], inv[pivot]);
    const double d = a[c][c];
    for (std::size_t k = 0; k < n; ++k) a[c][k] /= d, inv[c][k] /= d;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (std::size_t k = 0; k < n; ++k) a[r][k] -= f * a[c][k], inv[r][k] -= f * inv[c][k];
    }
  }
  return inv;
}

std::vector<double> MultiplyMatrix(const Matrix& a, const std::vector<double>& x) {
  std::vector<double> y(a.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < x.size(); ++j) y[i] += a[i][j] * x[j];
  return y;
}
