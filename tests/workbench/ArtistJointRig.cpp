/*
 * Places the tool's joints on an artist's named joints, in table order. A joint with a named
 * counterpart takes that position. figureHair without one goes straight above the head at
 * `height`. Each other run of missing joints down a chain is spaced evenly from the parent above
 * the run to the first placed joint below it.
 */
#include "ArtistJointRig.h"

const std::vector<ToolJoint> kToolJoints = {
    {"hip", -1, "hips"},          {"abdomen", 0, "spine"},         {"chest", 1, "chest"},
    {"neckDummy", 2, "neck"},     {"neck", 3, nullptr},            {"head", 4, "head"},
    {"figureHair", 5, "head_top"}, {"lCollar", 2, "l_shoulder"},   {"lShldr", 7, "l_upper_arm"},
    {"lForearm", 8, "l_lower_arm"}, {"lHand", 9, "l_hand"},        {"rCollar", 2, "r_shoulder"},
    {"rShldr", 11, "r_upper_arm"}, {"rForearm", 12, "r_lower_arm"}, {"rHand", 13, "r_hand"},
    {"lThigh", 0, "l_upper_leg"},  {"lShin", 15, "l_lower_leg"},   {"lFoot", 16, "l_foot"},
    {"rThigh", 0, "r_upper_leg"},  {"rShin", 18, "r_lower_leg"},   {"rFoot", 19, "r_foot"},
};

std::vector<RigPoint> ToolJointsOnArtistJoints(const std::map<std::string, RigPoint>& artist, double height)
{
    const int count = static_cast<int>(kToolJoints.size());
    std::vector<RigPoint> at(kToolJoints.size());
    std::vector<bool> placed(kToolJoints.size(), false);
    for (int j = 0; j < count; ++j) {
        // A null counterpart name, as for neck, is never looked up, so that joint is always left
        // for interpolation.
        const auto found = kToolJoints[j].artist ? artist.find(kToolJoints[j].artist) : artist.end();
        if (found != artist.end()) {
            at[j] = found->second;
            placed[j] = true;
        }
    }
    const int head = 5, figureHair = 6;
    if (!placed[figureHair]) {
        at[figureHair] = {at[head][0], height, at[head][2]};
        placed[figureHair] = true;
    }
    // The only child of a joint on a chain (each missing joint here has one).
    auto child = [&](int j) {
        for (int c = 0; c < count; ++c)
            if (kToolJoints[c].parent == j)
                return c;
        return -1;
    };
    for (int j = 0; j < count; ++j) {
        if (placed[j])
            continue;
        int above = kToolJoints[j].parent, below = j;
        std::vector<int> missing;
        // Walks down the chain from j, collecting unplaced joints until it reaches a placed one or
        // runs off the end.
        while (below >= 0 && !placed[below]) {
            missing.push_back(below);
            below = child(below);
        }
        if (below < 0)  // a chain's end missing: its joints at the last placed one
            below = above;
        for (std::size_t m = 0; m < missing.size(); ++m) {
            // One missing joint gets t = 1/2, the midpoint; two get t = 1/3 and 2/3.
            const double t = static_cast<double>(m + 1) / (missing.size() + 1);
            for (int k = 0; k < 3; ++k)
                at[missing[m]][k] = at[above][k] + t * (at[below][k] - at[above][k]);
            placed[missing[m]] = true;
        }
    }
    return at;
}
