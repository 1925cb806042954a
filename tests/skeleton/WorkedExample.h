#pragma once

// The worked example of a build: anchor (1, 2, 0) and drag point
// (5.5, 12.75, 0), so width 4 and height 10, and the exact journal a build
// on an empty skeleton writes.

#include <cstdint>
#include <string>

#include "Bits.h"
#include "ToolFixture.h"

inline const char kLabel[] = "\"Create Skeleton\"";

// The bone table with the child offsets of the worked example (anchor
// (1, 2, 0), drag point (5.5, 12.75, 0): width 4, height 10), each one
// single-precision product of factor and extent.
struct ExpectedBone {
    const char* name;
    const char* parent;
    std::uint32_t x;
    std::uint32_t y;
};
inline const ExpectedBone kWorkedExample[] = {
    {"hip", nullptr, 0x40500000u /* 3.25: the centre */, 0x41060000u /* 7.375 + 1 */},
    {"abdomen", "hip", 0, 0x3F000000u},             // 0.05 x 10 = 0.5
    {"chest", "abdomen", 0, 0x3F4CCCCCu},           // 0.08 x 10: one step below 0.8
    {"neckDummy", "chest", 0, kOne},                // 0.1 x 10 = 1
    {"lCollar", "chest", 0x3E4CCCCDu, kOne},        // 0.05 x 4 = 0.2
    {"lShldr", "lCollar", 0x3F19999Au, 0},          // 0.15 x 4: the float nearest 0.6
    {"lForearm", "lShldr", kOne, 0},                // 0.25 x 4
    {"lHand", "lForearm", kOne, 0},
    {"rCollar", "chest", 0xBE4CCCCDu, kOne},
    {"rShldr", "rCollar", 0xBF19999Au, 0},
    {"rForearm", "rShldr", kMinusOne, 0},
    {"rHand", "rForearm", kMinusOne, 0},
    {"neck", "neckDummy", 0, 0x3F199999u},          // 0.06 x 10
    {"head", "neck", 0, 0x3F199999u},
    {"figureHair", "head", 0, 0x3E999999u},         // 0.03 x 10
    {"lThigh", "hip", 0x3F19999Au, 0xBF4CCCCCu},
    {"lShin", "lThigh", 0, 0xC0200000u},            // -0.25 x 10 = -2.5
    {"lFoot", "lShin", 0, 0xC0200000u},
    {"rThigh", "hip", 0xBF19999Au, 0xBF4CCCCCu},
    {"rShin", "rThigh", 0, 0xC0200000u},
    {"rFoot", "rShin", 0, 0xC0200000u},
};

// One id search: a skeleton of its own, ids tried from 1 up to the free one.
inline void AppendSearch(Lines& lines, int lastTried)
{
    lines.push_back("document.GetSkeleton");
    for (int id = 1; id <= lastTried; ++id)
        lines.push_back("skeleton.IsBoneIdUsed " + std::to_string(id));
    lines.push_back("skeleton.Release");
}

// The whole journal of a successful build on an empty skeleton, given the
// orientation call (if any), the root matrix and each child's offset.
inline Lines ExpectedBuild(const std::string& orientationCall, const std::string& rootMatrix, const ExpectedBone (&bones)[21])
{
    Lines lines = {"document.GetEditContext", std::string("context.BeginEdit 7 ") + kLabel};
    if (!orientationCall.empty())
        lines.push_back(orientationCall);
    lines.push_back("document.GetSkeleton");
    lines.push_back(std::string("document.BeginChange ") + kLabel);
    AppendSearch(lines, 1);
    lines.push_back("skeleton.CreateRootBone \"hip\" 1 " + rootMatrix);
    for (int id = 2; id <= 21; ++id) {
        const ExpectedBone& bone = bones[id - 1];
        AppendSearch(lines, id);
        lines.push_back(std::string("bone:") + bone.parent + ".AddChildBone \"" + bone.name + "\" " + std::to_string(id) +
                        " " + TranslationBits(bone.x, bone.y, 0));
        if (id == 2)
            lines.push_back("bone:abdomen.SetBoneStyle 4");
    }
    lines.insert(lines.end(), {"document.EndChange 1", "mesh.Clear", "skeleton.Release", "context.Release"});
    return lines;
}
