#include "CaptureJointNames.h"

#include <cctype>
#include <map>
#include <vector>

namespace {
bool Lower(char c) { return std::islower(static_cast<unsigned char>(c)) != 0; }
bool Upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool Alphanumeric(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The name's words, in lower case: split at every other character and at
// changes of case ("LHipJoint": l, hip, joint; "upperarm_l": upperarm, l).
std::vector<std::string> Words(const std::string& name)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!Alphanumeric(c)) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
            continue;
        }
        const bool startsWord = !word.empty() && Upper(c) &&
                                (Lower(name[i - 1]) || (i + 1 < name.size() && Lower(name[i + 1]) && Upper(name[i - 1])));
        if (startsWord) {
            words.push_back(word);
            word.clear();
        }
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Joints of a side, by what the name calls them once the side is set aside.
const std::map<std::string, std::string>& SidedNames()
{
    static const std::map<std::string, std::string> names = {
        {"shoulder", "Collar"}, {"clavicle", "Collar"},  {"collar", "Collar"},    {"collarbone", "Collar"},
        {"arm", "Shldr"},       {"upperarm", "Shldr"},    {"uparm", "Shldr"},      {"shldr", "Shldr"},
        {"humerus", "Shldr"},   {"forearm", "Forearm"},   {"lowerarm", "Forearm"}, {"elbow", "Forearm"},
        {"hand", "Hand"},       {"wrist", "Hand"},        {"upleg", "Thigh"},      {"upperleg", "Thigh"},
        {"thigh", "Thigh"},     {"hip", "Thigh"},         {"femur", "Thigh"},      {"leg", "Shin"},
        {"lowerleg", "Shin"},   {"shin", "Shin"},         {"calf", "Shin"},        {"knee", "Shin"},
        {"foot", "Foot"},       {"ankle", "Foot"},
    };
    return names;
}

// Joints of the middle.
const std::map<std::string, std::string>& MiddleNames()
{
    static const std::map<std::string, std::string> names = {
        {"hips", "hip"},         {"hip", "hip"},         {"pelvis", "hip"},          {"head", "head"},
        {"neckdummy", "neckDummy"}, {"headtop", "figureHair"}, {"headtopend", "figureHair"},
        {"headend", "figureHair"},  {"figurehair", "figureHair"},
    };
    return names;
}

// "neck", "neck1", "neck01": a joint of the neck.
bool NeckName(const std::string& joined)
{
    if (joined.compare(0, 4, "neck") != 0)
        return false;
    for (std::size_t i = 4; i < joined.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(joined[i])))
            return false;
    return true;
}
}  // namespace

std::string CaptureJointCounterpart(const std::string& captureName)
{
    // A namespace ("mixamorig:", "Armature|") is no part of the joint's name.
    const std::size_t namespaceEnd = captureName.find_last_of(":|");
    std::vector<std::string> words =
        Words(namespaceEnd == std::string::npos ? captureName : captureName.substr(namespaceEnd + 1));
    std::string side;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == "l" || words[i] == "left" || words[i] == "r" || words[i] == "right") {
            if (!side.empty())
                return "";  // two sides: none of ours
            side = words[i].substr(0, 1);
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i--));
        }
    // The longest tail of words that names a joint: words before it are a rig's prefix.
    for (std::size_t first = 0; first < words.size(); ++first) {
        std::string joined;
        for (std::size_t i = first; i < words.size(); ++i)
            joined += words[i];
        if (!side.empty()) {
            const auto found = SidedNames().find(joined);
            if (found != SidedNames().end())
                return side + found->second;
        } else {
            const auto found = MiddleNames().find(joined);
            if (found != MiddleNames().end())
                return found->second;
            if (NeckName(joined))
                return "neck";
        }
    }
    return "";
}
