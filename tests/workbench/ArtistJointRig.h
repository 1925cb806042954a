#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

// The tool's skeleton placed on an artist's: our 21 joints where the
// artist's rig has their counterparts, so that a test of the binding judges
// the binding alone, not the fit.

using RigPoint = std::array<double, 3>;

struct ToolJoint {
    const char* name;
    int parent;          // index into kToolJoints, -1 for the hip
    const char* artist;  // the standard name of its counterpart, or null
};

// hip, abdomen, chest, neckDummy, neck, head, figureHair, the collars, arms
// and legs, each after its parent.
extern const std::vector<ToolJoint> kToolJoints;

// Our joints' places (in kToolJoints' order) on an artist's joints (standard
// names, as the shared characters' JSON gives them), for a character of
// `height` standing on y = 0. A joint whose counterpart the rig lacks
// stands between its placed neighbours along its chain, evenly spaced with
// any others missing there (the neck between the neck's base and the head;
// the collar halfway from the chest to the upper arm); figureHair, at the
// top of the head when the rig has no head end, is placed straight above
// the head at the character's top. A missing end of a chain (no hand) stands
// on the last joint placed before it.
std::vector<RigPoint> ToolJointsOnArtistJoints(const std::map<std::string, RigPoint>& artist, double height);
