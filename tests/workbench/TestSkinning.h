#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "ExportReaders.h"

// The tests' own linear blend skinning of a saved glTF, written from the
// format's rule apart from the workbench's: each vertex through its joints'
// world matrices after their inverse bind matrices, weighted.

using Point3 = std::array<double, 3>;

Point3 Apply(const Matrix& m, const Point3& p);
double Distance(const Point3& a, const Point3& b);

// A turn by `degrees` about the axis (0 x, 1 y, 2 z) through `pivot`.
Matrix TurnAbout(int axis, const Point3& pivot, double degrees);

// Every node's world matrix at rest, by name.
std::map<std::string, Matrix> RestWorlds(const ReadGltf& gltf);

// Every vertex of the mesh node skinned by `worlds` (the joints' world
// matrices by name) through its skin's inverse bind matrices.
std::vector<Point3> Skinned(const ReadGltf& gltf, const ReadGltf::MeshNode& mesh,
                            const std::map<std::string, Matrix>& worlds);
