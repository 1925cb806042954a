/*
 * Reads the file whole, up to kMaxMotionFileBytes, then parses its text; a failed read leaves the
 * motion empty.
 */
#include "BvhReader.h"

#include "InputFile.h"

bool ReadBvhFile(const std::wstring& path, CapturedMotion& motion, std::string& problem)
{
    std::string text;
    if (!ReadInputFile(path, kMaxMotionFileBytes, text, problem)) {
        motion = CapturedMotion();
        return false;
    }
    return ReadBvhText(text, motion, problem);
}
