#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The artists' characters beside the project (../shared/characters): each a
// mesh-only GLB at the artist's bind pose and a JSON with the artist's
// joints under standard names and each vertex's body part. They stand on
// y = 0, up +y, facing +z, the character's left on +x.

using Point = std::array<double, 3>;

struct SharedCharacter {
    std::string name;
    double height = 0;
    std::string pose;                       // "T" or "A"
    std::map<std::string, Point> joints;    // standard name -> position at bind
    std::vector<std::pair<std::string, std::size_t>> primitives;  // piece name, vertex count, in GLB order
    std::vector<std::string> vertexPart;    // one body part per vertex, over the primitives in GLB order
    std::wstring glbPath;
    std::string glbBytes;
};

// The names of the characters there, sorted.
std::vector<std::string> SharedCharacterNames();

// Reads NAME.json and NAME.glb; the test fails (and the character is empty) when either is missing.
SharedCharacter LoadSharedCharacter(const std::string& name);

// The tool's joints that the artists' rigs have too: our bone name -> the
// standard joint name (the character's left is "l").
const std::map<std::string, std::string>& ArtistCounterparts();

// The body part each of our bones moves: our bone name -> the body part
// name of the characters' vertex_part.
const std::map<std::string, std::string>& BodyPartOfBone();
