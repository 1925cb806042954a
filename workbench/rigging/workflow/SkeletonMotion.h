#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostSkeleton.h"
#include "SkeletonClip.h"

// Motion on the document's skeleton: a BVH file read and put on it
// (MotionRetarget.h), or the built-in test motion made for it
// (TestMotion.h). The skeleton is the document's first with the joints a
// motion needs (RequiredMotionJoints: our names, as the tool makes them).
// Nothing is changed here: the caller puts the clip in the document.

struct MotionOutcome {
    std::string problem;  // why there is no clip, or empty
    std::shared_ptr<const SkeletonClip> clip;
    std::string skeleton;  // its name, "Skeleton 1"
    // Our joints with a counterpart in the file, and its joint's name.
    std::vector<std::pair<std::string, std::string>> counterparts;
    double scale = 1;  // of the hips' path
};

// The file's motion, named after the file ("walk" for walk.bvh). The
// problem names the file's fault ("line 12: ..."), or what it lacks.
MotionOutcome MotionFromFile(const std::wstring& path, const HostSkeleton& skeleton);
// The same from BVH text, named `name`.
MotionOutcome MotionFromText(const std::string& text, const std::string& name, const HostSkeleton& skeleton);
MotionOutcome TestMotionFor(const HostSkeleton& skeleton);

// "Motion 'walk': 120 frames, 30 a second (4.00 s), on Skeleton 1" and,
// for a file's, a line of which of its joints moves which of ours.
std::string MotionText(const MotionOutcome& outcome);
