/*
 * Finds the clip mark covering a frame: the last one starting at or before it.
 */
#include "MotionClip.h"

const ClipMark* MotionClip::MarkAt(std::size_t frame) const
{
    const ClipMark* found = nullptr;
    for (const ClipMark& mark : marks)
        if (mark.frame <= frame)
            found = &mark;
    return found;
}
