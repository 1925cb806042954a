#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CapturedMotion.h"

// A BVH file's text read into a captured motion: HIERARCHY with one ROOT,
// its JOINTs and End Sites (each with an OFFSET, and CHANNELS of any of
// the six kinds in any order; a name may hold blanks, as in "Bip01 L
// Thigh"), then MOTION with "Frames:", "Frame Time:" and one line of
// values per frame, as many as the channels take. Keywords are read in any
// case; numbers in C's notation (a point for decimals), whatever the
// machine's locale.
//
// Refused, with a message naming the line and what is wrong: a text that
// does not start with HIERARCHY, a hierarchy cut short or malformed, a
// CHANNELS count its channel names do not match, a missing MOTION section,
// a frame count the lines do not match, a line with the wrong number of
// values, a value that is not a finite number or lies beyond
// kLargestCapturedValue, and anything beyond the limits below (checked
// before anything they bound is allocated).

constexpr std::uint64_t kMaxMotionFileBytes = 256ull << 20;
constexpr std::size_t kMaxCapturedJoints = 1024;   // end sites count too
constexpr std::size_t kMaxCapturedFrames = 100000;  // 55 minutes at 30 frames a second
constexpr std::size_t kMaxCapturedValues = 1u << 25;  // frames times channels
constexpr double kLargestCapturedValue = 1e9;      // any offset, position or angle
constexpr double kLongestFrameSeconds = 10;
// 10,000 frames a second, beyond any capture's rate; shorter frames would
// not keep their order as the single-precision times a glTF file holds.
constexpr double kShortestFrameSeconds = 1e-4;

// False, with the reason in `problem` and `motion` left empty, when the text is refused.
bool ReadBvhText(const std::string& text, CapturedMotion& motion, std::string& problem);

// The file read whole (at most kMaxMotionFileBytes), then its text; a file
// that cannot be read gives the system's reason.
bool ReadBvhFile(const std::wstring& path, CapturedMotion& motion, std::string& problem);
