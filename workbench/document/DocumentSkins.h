#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "BufferSources.h"
#include "DocumentNodes.h"

// skins[] of a checked node tree, read once for every reader that needs
// them: each skin's joints (nodes that exist, at least one, none twice in
// one skin, at most kMaxJoints in one skin) and its inverse bind matrices
// (a float MAT4 accessor of at least one matrix a joint, read with every
// accessor check; the identity for each joint when the skin names none).
// Refuses (DocumentRefusal) naming where.

struct FileSkin {
    std::vector<std::size_t> joints;  // nodes
    // 16 floats per joint, as the file holds them (column-major, column
    // vectors: the host's row-major, row-vector layout as they stand).
    std::vector<float> inverseBindMatrices;
    NodeMatrix InverseBindMatrix(std::size_t joint) const;
};

std::vector<FileSkin> ReadSkins(const Json& document, const std::vector<DocumentNode>& nodes,
                                const BufferTable& buffers);
