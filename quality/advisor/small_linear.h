#pragma once
// Small dense linear algebra for the advisor's least-squares fits (a handful of unknowns).
#include <vector>

using Matrix = std::vector<std::vector<double>>;

// The inverse of a square matrix by Gauss–Jordan elimination with partial pivoting; empty when
// the matrix is singular.
Matrix InvertMatrix(Matrix a);
std::vector<double> MultiplyMatrix(const Matrix& a, const std::vector<double>& x);
