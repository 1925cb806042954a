#include "SolveTogether.h"

void SolveTogether(const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>>& factors, RowMajorMatrix& columns)
{
    // P A Pᵀ = L D Lᵀ, L unit lower triangular with its diagonal not stored.
    const Eigen::SparseMatrix<double>& lower = factors.matrixL().nestedExpression();
    const Eigen::Index n = lower.cols(), m = columns.cols();
    const int* outer = lower.outerIndexPtr();
    const int* inner = lower.innerIndexPtr();
    const double* values = lower.valuePtr();
    const Eigen::VectorXd& diagonal = factors.vectorD();
    const auto& permutation = factors.permutationP().indices();

    RowMajorMatrix x(n, m);
    for (Eigen::Index i = 0; i < n; ++i)
        x.row(permutation[i]) = columns.row(i);
    double* rows = x.data();
    // L y = P b, column by column: row j is final once reached.
    for (Eigen::Index j = 0; j < n; ++j) {
        const double* done = rows + j * m;
        for (int p = outer[j]; p < outer[j + 1]; ++p) {
            double* row = rows + static_cast<Eigen::Index>(inner[p]) * m;
            const double l = values[p];
            for (Eigen::Index c = 0; c < m; ++c)
                row[c] -= l * done[c];
        }
    }
    for (Eigen::Index j = 0; j < n; ++j) {
        double* row = rows + j * m;
        for (Eigen::Index c = 0; c < m; ++c)
            row[c] /= diagonal[j];
    }
    // Lᵀ z = D⁻¹ y, from the last row up: row j gathers the rows below it.
    for (Eigen::Index j = n - 1; j >= 0; --j) {
        double* row = rows + j * m;
        for (int p = outer[j]; p < outer[j + 1]; ++p) {
            const double* below = rows + static_cast<Eigen::Index>(inner[p]) * m;
            const double l = values[p];
            for (Eigen::Index c = 0; c < m; ++c)
                row[c] -= l * below[c];
        }
    }
    for (Eigen::Index i = 0; i < n; ++i)
        columns.row(i) = x.row(permutation[i]);
}
