#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

// Vertices joined into groups (union-find with path halving): the lowest
// index of a group is its root, so numbering groups by their roots in
// order numbers them by their lowest vertex.
struct VertexGroups {
    std::vector<std::uint32_t> parent;

    explicit VertexGroups(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }

    std::uint32_t Find(std::uint32_t v)
    {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    }

    void Join(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a), b = Find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};
