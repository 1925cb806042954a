#pragma once

#include <vector>

#include "BonePose.h"
#include "Document.h"

// The document's meshes as the views draw them (Document::Triangles: one
// vertex list, the parts in order), each vertex with its influences on the
// host's bones, for a pose and for showing weights.
struct DocumentSkin {
    std::vector<const HostBone*> joints;       // every joint of every binding, once
    std::vector<VertexInfluences> influences;  // per vertex, into joints; all weights 0 where not bound
    bool Bound() const { return !joints.empty(); }
};

DocumentSkin SkinOf(const Document& document);

// Each vertex's weight for `bone` (0 where it has none).
std::vector<float> WeightsOf(const DocumentSkin& skin, const HostBone* bone);

// The vertices of Document::Triangles moved by the pose (unbound ones
// stay), into `posed`, whose memory a caller that poses every frame keeps.
void PoseVertices(const DocumentSkin& skin, const std::vector<Vector3>& rest, const BonePose& pose,
                  std::vector<Vector3>& posed);
// The same, as a new list.
std::vector<Vector3> PosedVertices(const DocumentSkin& skin, const std::vector<Vector3>& rest, const BonePose& pose);
