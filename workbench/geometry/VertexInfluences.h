#pragma once

#include <array>
#include <cstdint>

// How a vertex follows a skeleton: at most kMaxInfluences joints, each with
// its weight. Weights are finite, positive where used and sum to 1; the
// slots are in order of falling weight, and an unused slot holds joint 0
// with weight 0 (as glTF's JOINTS_0 and WEIGHTS_0 hold them).
constexpr std::size_t kMaxInfluences = 4;

struct VertexInfluences {
    std::array<std::uint16_t, kMaxInfluences> joints{};
    std::array<float, kMaxInfluences> weights{};
};
