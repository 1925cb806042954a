/*
 * Reads the shared characters from the folder named by TARSIVEN_SHARED_CHARACTERS. Each character
 * is a NAME.json, giving its height, pose, joint places, primitives and each vertex's body part,
 * beside a NAME.glb whose bytes are kept whole. SharedCharacterNames lists the names by their JSON
 * files, sorted, and LoadSharedCharacter reads one by name. Two fixed tables map the tool's joint
 * names: ArtistCounterparts to the artist's joint names, and BodyPartOfBone to the body parts that
 * vertex_part uses, so a vertex's strongest bone can be checked against its part.
 */
#include "SharedCharacters.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace {
std::wstring Folder()
{
    const std::string path = TARSIVEN_SHARED_CHARACTERS;
    return std::wstring(path.begin(), path.end());
}

// A file that cannot be opened reads as the empty string, which LoadSharedCharacter reports as a
// failure for the GLB.
std::string ReadAll(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

Point ToPoint(const nlohmann::json& value)
{
    return {value.at(0).get<double>(), value.at(1).get<double>(), value.at(2).get<double>()};
}
}  // namespace

std::vector<std::string> SharedCharacterNames()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((Folder() + L"\\*.json").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring file = found.cFileName;
        // Drops the five characters of ".json", so "a.json" gives the name "a".
        names.push_back(std::string(file.begin(), file.end() - 5));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorted, so the tests meet the characters in the same order whatever order the search returns
    // them in.
    std::sort(names.begin(), names.end());
    return names;
}

SharedCharacter LoadSharedCharacter(const std::string& name)
{
    SharedCharacter character;
    const std::wstring base = Folder() + L"\\" + std::wstring(name.begin(), name.end());
    const std::string text = ReadAll(base + L".json");
    // Parsed without exceptions, so unreadable text becomes a test failure and an empty character;
    // the keys below are read with at, so a missing one still throws.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        ADD_FAILURE() << "cannot read the character " << name << "'s JSON";
        return character;
    }
    character.name = name;
    character.height = json.at("height").get<double>();
    character.pose = json.at("pose").get<std::string>();
    for (const auto& joint : json.at("joints").items())
        character.joints[joint.key()] = ToPoint(joint.value());
    for (const auto& primitive : json.at("primitives"))
        character.primitives.emplace_back(primitive.at(0).get<std::string>(), primitive.at(1).get<std::size_t>());
    for (const auto& part : json.at("vertex_part"))
        character.vertexPart.push_back(part.get<std::string>());
    character.glbPath = base + L".glb";
    character.glbBytes = ReadAll(character.glbPath);
    EXPECT_FALSE(character.glbBytes.empty()) << "cannot read the character " << name << "'s GLB";
    return character;
}

const std::map<std::string, std::string>& ArtistCounterparts()
{
    static const std::map<std::string, std::string> counterparts = {
        {"hip", "hips"},          {"neckDummy", "neck"},     {"head", "head"},
        {"lCollar", "l_shoulder"}, {"lShldr", "l_upper_arm"}, {"lForearm", "l_lower_arm"}, {"lHand", "l_hand"},
        {"rCollar", "r_shoulder"}, {"rShldr", "r_upper_arm"}, {"rForearm", "r_lower_arm"}, {"rHand", "r_hand"},
        {"lThigh", "l_upper_leg"}, {"lShin", "l_lower_leg"},  {"lFoot", "l_foot"},
        {"rThigh", "r_upper_leg"}, {"rShin", "r_lower_leg"},  {"rFoot", "r_foot"},
    };
    return counterparts;
}

// Each tool bone's body part, named as in the characters' vertex_part; it is looked up with at, so
// a bone outside this table throws.
const std::map<std::string, std::string>& BodyPartOfBone()
{
    static const std::map<std::string, std::string> parts = {
        {"hip", "torso"},       {"abdomen", "torso"},    {"chest", "torso"},
        {"lCollar", "torso"},   {"rCollar", "torso"},    {"neckDummy", "head"},
        {"neck", "head"},       {"head", "head"},        {"figureHair", "head"},
        {"lShldr", "l_upper_arm"}, {"lForearm", "l_lower_arm_hand"}, {"lHand", "l_lower_arm_hand"},
        {"rShldr", "r_upper_arm"}, {"rForearm", "r_lower_arm_hand"}, {"rHand", "r_lower_arm_hand"},
        {"lThigh", "l_upper_leg"}, {"lShin", "l_lower_leg_foot"},    {"lFoot", "l_lower_leg_foot"},
        {"rThigh", "r_upper_leg"}, {"rShin", "r_lower_leg_foot"},    {"rFoot", "r_lower_leg_foot"},
    };
    return parts;
}
