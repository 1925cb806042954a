#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// T-posed humanoid characters made by the tests, as glTF has them: y up,
// facing +z, one unit a metre, the character's left on +x. Each is one
// closed, connected mesh (the surface of a union of boxes, filled into
// voxels (a hundredth of the height unless asked otherwise)), or a robot of
// separate closed boxes, each vertex labelled with its body part, and each
// has its own joints, where the tool's bones belong, worked out from its
// proportions. A hat floats beside the head, or is worn on it (a closed
// box of its own around the top of the head); a sword is a thin closed box
// of its own, its grip through the right hand and its blade hanging down.

enum class BodyPart { Head, Torso, LeftArm, RightArm, LeftLeg, RightLeg, Hat, Sword };

struct Proportions {
    const char* name;
    double height;  // metres
    double width;   // limbs' and torso's thickness, 1 for an average adult
    double head;    // the head's size, 1 for an average adult
    bool hat;       // a hat floating beside the head: a piece of its own
    bool armsDown = false;  // the arms hanging beside the torso: no T-pose
    int voxelsTall = 100;   // the voxels over the height: the mesh's fineness
    bool sword = false;     // a sword in the right hand, a piece of its own
    bool robot = false;     // every box a closed piece of its own, not one surface
    bool wornHat = false;   // a hat on the head, wider than it, a piece of its own
};

struct TestCharacter {
    std::vector<float> positions;      // x, y, z per vertex
    std::vector<std::uint32_t> indices;  // three per triangle, wound outwards
    std::vector<BodyPart> parts;       // per vertex
    std::map<std::string, std::array<double, 3>> joints;  // the tool's bone names
    double height = 0;

    // Whether a point lies inside the mesh: a ray's crossings counted.
    bool Inside(const std::array<double, 3>& point) const;
};

TestCharacter MakeCharacter(const Proportions& proportions);

// The character as a .gltf document with its buffer as a data URI.
std::string CharacterGltf(const TestCharacter& character);

std::string Base64(const std::string& bytes);
