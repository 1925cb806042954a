#pragma once

#include <string>

#include "Gesture.h"
#include "GestureReplay.h"
#include "SubstituteHost.h"

// What the replayed gesture did, in words: the events with their pixels and
// the world points the host handed the tool, the preview mesh after each
// event, the box of the last preview paint, and the document's skeleton as an
// indented tree (name, id, offset from the parent, world position).
std::string GestureText(const Gesture& gesture, const GestureReplay& replay, const SubstituteHost& host);
std::string SkeletonText(const HostSkeleton& skeleton);
