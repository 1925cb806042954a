#pragma once

#include "HostSkeleton.h"

// Puts a bone's joint at `target` in the world by its local translation
// alone (its offset from its parent's joint, in the parent's frame): the
// bone's turn and its children's offsets stay, so its children move with it.
void PlaceJoint(HostBone& bone, const Vector3& target);
