#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <vector>

#include "MeshPieces.h"

// The surface's discrete Laplacian with cotangent weights, as the stiffness
// matrix L of the Dirichlet energy: L_ij = -(cot α_ij + cot β_ij) / 2 for
// an edge ij with opposite angles α and β (summed over every triangle on
// the edge, however many), L_ii = -Σ_j L_ij. L is symmetric and positive
// semi-definite. Every vertex has its diagonal entry, stored even when 0
// (a vertex in no triangle of area has nothing else in its row), so that a
// diagonal can be added to L in place.
//
// `mass` receives the lumped mass: a third of each triangle's area at each
// of its corners, so a vertex has mass exactly when it has a row.
//
// Triangles of negligible area (see kNegligibleArea) are left out: their
// cotangents are unbounded. So are triangles whose corners are not vertices
// of the mesh. Computed in double.
Eigen::SparseMatrix<double> CotangentLaplacian(const TriangleMesh& mesh, Eigen::VectorXd& mass);

// A triangle whose area is at most this share of the square of the mesh's
// size (the diagonal of the box around its vertices) counts as having none:
// far below any real triangle, far above float rounding of a flat one.
constexpr double kNegligibleArea = 1e-10;

// Which triangles the Laplacian counts: those whose corners are vertices of
// the mesh and whose area is more than negligible.
std::vector<bool> TrianglesWithArea(const TriangleMesh& mesh);

// The diagonal of the box around the mesh's vertices; 0 without vertices.
double MeshSize(const TriangleMesh& mesh);
