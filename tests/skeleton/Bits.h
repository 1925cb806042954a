#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "Journal.h"
#include "Matrix4.h"

// Exact float comparisons: tests state expected values as bit patterns.
inline std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline float FromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A matrix given as sixteen bit patterns, row by row.
inline Matrix4 MatrixFromBits(const std::uint32_t (&bits)[16])
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = FromBits(bits[i]);
    return m;
}

constexpr std::uint32_t kOne = 0x3F800000u;
constexpr std::uint32_t kMinusOne = 0xBF800000u;
// cos of the single-precision quarter turn: -4.3711388e-8.
constexpr std::uint32_t kQuarterTurnCosine = 0xB33BBD2Eu;

// The journal text of a translation-only matrix (identity 3x3 block).
inline std::string TranslationBits(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    const std::uint32_t bits[16] = {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne, 0, x, y, z, kOne};
    return MatrixBits(MatrixFromBits(bits));
}
