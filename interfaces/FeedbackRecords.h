#pragma once

#include <cstddef>
#include <cstdint>

#include "Vector3.h"

// Records passed by address to the host's preview mesh. Both are little-endian
// and every byte not named here is zero in every record passed.

// One vertex of the preview disc: bytes 0-11 are the position, 12-31 zero.
struct FeedbackVertex {
    Vector3 position;
    std::uint8_t reserved[20];
};

// One triangle of the preview disc: three 16-bit vertex indices at bytes 2-7;
// bytes 0-1 and 8-123 zero.
struct FeedbackFace {
    std::uint16_t reserved0;
    std::uint16_t corners[3];
    std::uint8_t reserved1[116];
};

static_assert(sizeof(FeedbackVertex) == 32, "FeedbackVertex is 32 bytes");
static_assert(offsetof(FeedbackVertex, position) == 0, "vertex position at bytes 0-11");
static_assert(offsetof(FeedbackVertex, reserved) == 12, "vertex padding at bytes 12-31");
static_assert(sizeof(FeedbackFace) == 124, "FeedbackFace is 124 bytes");
static_assert(offsetof(FeedbackFace, corners) == 2, "face corners at bytes 2-7");
static_assert(offsetof(FeedbackFace, reserved1) == 8, "face padding at bytes 8-123");
