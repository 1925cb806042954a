#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCholesky>

// Many right-hand sides of one factorized system, solved together: each
// row holds one unknown's values for every right-hand side, so a pass over
// the factor's columns updates whole rows at once. The factor is read twice
// (forward and back) instead of twice per right-hand side, which is what
// solving them one by one costs.
using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Replaces `columns` (the right-hand sides, one per column) by the solutions.
void SolveTogether(const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>& factors, RowMajorMatrix& columns);
