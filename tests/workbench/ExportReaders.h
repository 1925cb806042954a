#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Readers for the exported glTF and BVH files, written for the tests apart
// from the writers: they follow the two formats' own rules (glTF: column
// vectors, node = parent x T x R x S; BVH: each joint's offset plus its
// position channels, then its rotation channels in the listed order) and
// give every node's parent and world position.

using Matrix = std::array<std::array<double, 4>, 4>;  // [row][column], column vectors
Matrix Times(const Matrix& a, const Matrix& b);        // a after b: (a x b) v

struct ReadJoint {
    std::string name;
    std::string parent;            // "" for a node without a parent
    std::array<float, 3> offset;   // translation from the parent, as written
    std::array<double, 3> world;   // position in the file's world
    Matrix global;                 // the node's world transform
};

struct ReadGltf {
    std::string version;
    std::vector<ReadJoint> nodes;  // in file order
    std::vector<std::string> sceneRoots;
    bool nodeRefersToSkin = false;
    struct Skin {
        std::string name, skeleton;
        std::vector<std::string> joints;
        std::vector<Matrix> inverseBindMatrices;
    };
    std::vector<Skin> skins;
    // A node with a mesh: its first primitive's positions (when floats) and, when the node
    // has a skin, its skin and the primitive's JOINTS_0 and WEIGHTS_0.
    struct MeshNode {
        std::string node;
        int skin = -1;
        std::vector<std::array<float, 3>> positions;
        std::vector<std::array<std::uint16_t, 4>> joints;
        std::vector<std::array<float, 4>> weights;
    };
    std::vector<MeshNode> meshNodes;
    // Each node's own transform as written (for posing it anew), and its parent's index or -1.
    struct NodeTrs {
        std::array<double, 3> translation{}, scale{{1, 1, 1}};
        std::array<double, 4> rotation{{0, 0, 0, 1}};  // x, y, z, w
        int parent = -1;
    };
    std::vector<NodeTrs> trs;
    // Animations, each channel with its sampler's times and values.
    struct Animation {
        std::string name;
        struct Channel {
            std::size_t node = 0;
            std::string path, interpolation;
            std::vector<float> times, values;  // values: 3 or 4 floats a time
        };
        std::vector<Channel> channels;
    };
    std::vector<Animation> animations;
    std::vector<std::string> extensionsUsed;
    std::string vrmSpecVersion, vrmName, vrmLicenseUrl;
    std::vector<std::string> vrmAuthors;
    std::vector<std::pair<std::string, std::string>> humanBones;  // VRM bone -> node name, in file order
    const ReadJoint* Node(const std::string& name) const;
};

// Throws std::runtime_error when the file breaks the rules these tests rely on.
ReadGltf ReadGltfText(const std::string& text);

// A binary .glb file: its header and chunks, and the glTF they hold.
struct GlbLayout {
    std::uint32_t version = 0, length = 0;
    struct Chunk {
        std::uint32_t type, length;
    };
    std::vector<Chunk> chunks;
};
ReadGltf ReadGlbBytes(const std::string& bytes, GlbLayout* layout);

struct ReadEndSite {
    std::string joint;             // the joint that ends in it
    std::array<double, 3> world;   // its position in the file's world, in the first frame
};

struct ReadBvh {
    std::vector<ReadJoint> joints;  // in the hierarchy's order
    std::vector<int> channelCounts;
    std::vector<ReadEndSite> endSites;  // in the hierarchy's order
    std::array<float, 3> rootPosition;  // the frame's position channels
    int frames = 0;
    const ReadJoint* Joint(const std::string& name) const;
};

ReadBvh ReadBvhText(const std::string& text);

std::string ReadFileText(const std::wstring& path);
