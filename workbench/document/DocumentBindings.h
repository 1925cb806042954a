#pragma once

#include <cstddef>
#include <vector>

#include "BufferSources.h"
#include "Document.h"
#include "DocumentMeshes.h"
#include "DocumentNodes.h"
#include "DocumentSkins.h"

// The file's bound meshes: a node with a mesh and a skin whose every
// triangle primitive has JOINTS_0 and WEIGHTS_0. Their influences are read
// (at most four a vertex: the first set; unsigned byte or short joints
// within the skin's; float or normalized weights, finite and not negative,
// normalised when their sum is not 1), and their parts are placed where
// the skin puts them at rest: each vertex by its joints' world matrices
// after their inverse bind matrices, weighted. A binding the workbench can
// undo or redo places its mesh by one matrix, the node's world transform:
// every joint it uses has the same world matrix after its inverse bind
// matrix (the file stands at its bind pose), and that is the node's.

// Each bound node's MeshBinding, its fileSkin set and its joints left for
// the host's bones (CreateSkeletons). Refuses (DocumentRefusal) a malformed
// JOINTS_0 or WEIGHTS_0, naming it.
std::vector<MeshBinding> ReadBindings(const Json& document, const std::vector<DocumentNode>& nodes,
                                      const std::vector<FileSkin>& skins, const BufferTable& buffers,
                                      std::vector<MeshPart>& meshes);
