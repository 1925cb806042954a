// STUB: nearest segment, weight 1
#include <cmath>
#include "SkeletonSegments.h"
// Each parent–child pair gives a segment from the joint to its child, tagged with the parent's
// index; a joint without children gets a zero-length segment at its own position.
std::vector<BoneSegment> SkeletonSegments(const std::vector<RigJoint>& joints, const TriangleMesh&)
{
    std::vector<BoneSegment> out;
    for (std::size_t j = 0; j < joints.size(); ++j) {
        bool child = false;
        for (std::size_t c = 0; c < joints.size(); ++c)
            if (joints[c].parent == int(j)) { out.push_back({joints[j].position, joints[c].position, std::uint16_t(j)}); child = true; }
        if (!child) out.push_back({joints[j].position, joints[j].position, std::uint16_t(j)});
    }
    return out;
}
// Squared distance from p to the segment: t is clamped to [0, 1], and a zero-length segment uses t
// = 0; e.g. from (0,0,0) to (2,0,0) with p = (3,1,0), t = 1.5 becomes 1 and the result is 1.
static double D(const Vector3& p, const BoneSegment& s)
{
    double d[3] = {double(s.to.x) - s.from.x, double(s.to.y) - s.from.y, double(s.to.z) - s.from.z};
    double q[3] = {double(p.x) - s.from.x, double(p.y) - s.from.y, double(p.z) - s.from.z};
    double dd = d[0]*d[0]+d[1]*d[1]+d[2]*d[2]; double t = dd > 0 ? (q[0]*d[0]+q[1]*d[1]+q[2]*d[2])/dd : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t; double r = 0; for (int i=0;i<3;++i){double e=q[i]-t*d[i]; r+=e*e;} return r;
}
BoneHeatBinding BindByBoneHeat(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones, std::size_t)
{
    BoneHeatBinding out;
    if (bones.empty()) { out.problem = "no bones"; return out; }
    for (const Vector3& v : mesh.vertices) {
        // Each vertex takes only its nearest segment's joint, at weight 1; on a tie the lower
        // index wins.
        std::size_t best = 0; for (std::size_t b = 1; b < bones.size(); ++b) if (D(v, bones[b]) < D(v, bones[best])) best = b;
        VertexInfluences i; i.joints[0] = bones[best].joint; i.weights[0] = 1; out.influences.push_back(i);
    }
    return out;
}
