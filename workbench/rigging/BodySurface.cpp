/*
 * Blends the stored weights of the nearest body triangle's three corners into one set of weights
 * for any point; it holds the influences by reference, so the caller's vector must outlive it and
 * be filled before weights are asked for.
 */
#include "BodySurface.h"

#include <algorithm>

#include "InfluenceChoice.h"

// empty_ is true when no triangle is marked as body.
BodySurface::BodySurface(const TriangleMesh& mesh, const std::vector<bool>& body,
                         const std::vector<VertexInfluences>& influences)
    : tree_(mesh, body), influences_(influences), empty_(std::find(body.begin(), body.end(), true) == body.end())
{
}

VertexInfluences BodySurface::WeightsAt(const TriangleTree::NearestPoint& nearest) const
{
    if (!nearest.found)
        return {};
    std::vector<JointHeat> heats;
    std::size_t heaviestCorner = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (nearest.weights[k] > nearest.weights[heaviestCorner])
            heaviestCorner = k;
        const VertexInfluences& corner = influences_[nearest.vertices[k]];
        // A corner's slots end at its first zero weight; each share is the corner's barycentric
        // weight times the slot's weight, such as 0.5 × 0.6 = 0.3.
        for (std::size_t slot = 0; slot < kMaxInfluences && corner.weights[slot] > 0; ++slot) {
            const double share = nearest.weights[k] * corner.weights[slot];
            // A joint reached from several corners sums its shares into one heat.
            auto same = std::find_if(heats.begin(), heats.end(),
                                     [&](const JointHeat& h) { return h.joint == corner.joints[slot]; });
            if (same != heats.end())
                same->heat += share;
            else
                heats.push_back({corner.joints[slot], share});
        }
    }
    // The corner with the largest barycentric weight gives its first joint to StrongestInfluences.
    return StrongestInfluences(heats, influences_[nearest.vertices[heaviestCorner]].joints[0]);
}
