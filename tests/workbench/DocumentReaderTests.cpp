// The document reader in-process: a corpus of good and bad files, each with
// the answer it must get; files beside the document reached through links;
// a fuzz run of mutated files; and the created skeletons in the host's
// document.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "ExportedSkeletons.h"
#include "GltfWriter.h"
#include "SkeletonReport.h"
#include "SubstituteHost.h"
#include "Text.h"
#include "TestCharacters.h"
#include "WorkbenchRun.h"

namespace {
// A glTF document around the given nodes, skins and further members.
std::string Gltf(const std::string& nodes, const std::string& skins = "", const std::string& more = "")
{
    std::string text = "{\"asset\":{\"version\":\"2.0\"}";
    if (!nodes.empty())
        text += ",\"nodes\":" + nodes;
    if (!skins.empty())
        text += ",\"skins\":" + skins;
    if (!more.empty())
        text += "," + more;
    return text + "}";
}

// A hip with a spine below it, under a node that is no joint.
const std::string kTwoBones = "[{\"name\":\"Armature\",\"children\":[1]},"
                              "{\"name\":\"hip\",\"translation\":[1,2,3],\"children\":[2]},"
                              "{\"name\":\"spine\",\"translation\":[0,1,0]}]";
const std::string kTwoBonesSkin = "[{\"joints\":[1,2]}]";

// A buffer of `bytes` bytes as a data URI ("AAAA" is 3 zero bytes).
std::string DataBuffer(int byteLength, const std::string& base64)
{
    return "\"buffers\":[{\"byteLength\":" + std::to_string(byteLength) +
           ",\"uri\":\"data:application/octet-stream;base64," + base64 + "\"}]";
}

// A buffer of 4 bytes in a file beside the document (the files of the link
// test hold more).
std::string FileBuffer(const std::string& uri) { return "\"buffers\":[{\"byteLength\":4,\"uri\":\"" + uri + "\"}]"; }

std::string Repeated(const std::string& text, size_t times)
{
    std::string result;
    for (size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

// nodes[] of `count` nodes, node i holding node i + 1 as its child.
std::string Chain(size_t count)
{
    std::string nodes = "[";
    for (size_t i = 0; i < count; ++i)
        nodes += std::string(i ? "," : "") + (i + 1 < count ? "{\"children\":[" + std::to_string(i + 1) + "]}" : "{}");
    return nodes + "]";
}

// `count` empty nodes, and a skin listing nodes [first, first + joints).
std::string Nodes(size_t count) { return "[" + Repeated("{},", count - 1) + "{}]"; }
std::string Joints(size_t first, size_t joints)
{
    std::string list = "{\"joints\":[";
    for (size_t i = 0; i < joints; ++i)
        list += (i ? "," : "") + std::to_string(first + i);
    return list + "]}";
}

// A GLB file: header, and chunks given as (type, bytes) with lengths as given.
void AddWord(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}
constexpr std::uint32_t kJson = 0x4E4F534A, kBin = 0x004E4942;
std::string Glb(std::uint32_t version, std::int64_t totalLength, const std::string& json, std::uint32_t jsonLength,
                std::uint32_t firstType = kJson)
{
    std::string bytes = "glTF";
    AddWord(bytes, version);
    AddWord(bytes, static_cast<std::uint32_t>(totalLength < 0 ? 12 + 8 + json.size() : totalLength));
    AddWord(bytes, jsonLength);
    AddWord(bytes, firstType);
    return bytes + json;
}
// A valid GLB of a JSON text (padded to 4 bytes) and a binary chunk.
std::string GoodGlb(std::string json, const std::string& binary)
{
    while (json.size() % 4)
        json += ' ';
    std::string chunks;
    AddWord(chunks, static_cast<std::uint32_t>(json.size()));
    AddWord(chunks, kJson);
    chunks += json;
    if (!binary.empty()) {
        AddWord(chunks, static_cast<std::uint32_t>(binary.size()));
        AddWord(chunks, kBin);
        chunks += binary;
    }
    std::string bytes = "glTF";
    AddWord(bytes, 2);
    AddWord(bytes, static_cast<std::uint32_t>(12 + chunks.size()));
    return bytes + chunks;
}

// The model in words: per bone "name id parent (x y z)", its translation.
std::string Summary(const Document& model)
{
    std::string text;
    for (const FileBone& bone : model.bones) {
        char line[200];
        std::snprintf(line, sizeof(line), "%s%s %d %d (%g %g %g)", text.empty() ? "" : "; ", bone.name.c_str(),
                      static_cast<int>(bone.id), bone.parent, static_cast<double>(bone.local.m[12]),
                      static_cast<double>(bone.local.m[13]), static_cast<double>(bone.local.m[14]));
        text += line;
    }
    return text;
}

bool PrintableLine(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return !text.empty();
}

struct CorpusCase {
    const char* label;
    std::string bytes;
    std::string answer;  // the bones (Summary) of a good file, or the refusal's reason
    bool good;
    bool reasonStartsOnly = false;  // the parser's own wording of where JSON breaks follows
};

const std::vector<CorpusCase>& Corpus()
{
    static const std::vector<CorpusCase> cases = {
        // Good files.
        {"two bones under a node that is no joint", Gltf(kTwoBones, kTwoBonesSkin), "hip 1 -1 (1 2 3); spine 2 0 (0 1 0)", true},
        {"the workbench's extras give the bone's own name and id",
         Gltf("[{\"name\":\"Skeleton 2:hip\",\"translation\":[0,0,0],"
              "\"extras\":{\"tarsiven\":{\"boneId\":7,\"boneName\":\"hip\"}}}]",
              "[{\"joints\":[0]}]"),
         "hip 7 -1 (0 0 0)", true},
        // The Armature's scale 2 and move (0, 0, 1) become the root's.
        {"a root takes the transforms of the nodes above it",
         Gltf("[{\"scale\":[2,2,2],\"translation\":[0,0,1],\"children\":[1]},{\"name\":\"hip\",\"translation\":[1,0,0]}]",
              "[{\"joints\":[1]}]"),
         "hip 1 -1 (2 0 1)", true},
        {"two skins of the same joints give one skeleton", Gltf(kTwoBones, "[{\"joints\":[1,2]},{\"joints\":[2,1]}]"),
         "hip 1 -1 (1 2 3); spine 2 0 (0 1 0)", true},
        {"names: none, control characters and beyond ASCII, escaped",
         Gltf("[{\"children\":[1,2]},{\"name\":\"a\\u0007b\"},{\"name\":\"H\\u00fcfte\"}]", "[{\"joints\":[0,1,2]}]"),
         "node 0 1 -1 (0 0 0); a\\u0007b 2 0 (0 0 0); H\\u00fcfte 3 0 (0 0 0)", true},
        {"huge finite coordinates are loaded", Gltf("[{\"translation\":[1e30,-3e38,0]}]", "[{\"joints\":[0]}]"),
         "node 0 1 -1 (1e+30 -3e+38 0)", true},
        {"a matrix instead of translation, rotation and scale",
         Gltf("[{\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,5,6,7,1]}]", "[{\"joints\":[0]}]"), "node 0 1 -1 (5 6 7)", true},
        {"ids: an explicit one is kept, the others take the lowest free",
         Gltf("[{\"children\":[1]},{\"extras\":{\"tarsiven\":{\"boneId\":1}}}]", "[{\"joints\":[0,1]}]"),
         "node 0 2 -1 (0 0 0); node 1 1 0 (0 0 0)", true},
        {"a zero scale on a node that is no bone and above none", Gltf("[{\"scale\":[0,0,0]},{}]", "[{\"joints\":[1]}]"),
         "node 1 1 -1 (0 0 0)", true},
        {"numbers of 64 characters",
         Gltf("[{\"translation\":[1." + std::string(58, '0') + "e-00,-2." + std::string(61, '0') + ",0]}]",
              "[{\"joints\":[0]}]"),
         "node 0 1 -1 (1 -2 0)", true},
        {"no skins: no skeleton", Gltf(kTwoBones), "", true},
        {"no nodes at all", Gltf(""), "", true},
        {"inverse bind matrices within their buffer",
         Gltf("[{}]", "[{\"joints\":[0],\"inverseBindMatrices\":0}]",
              "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":1,\"type\":\"MAT4\"}],"
              "\"bufferViews\":[{\"buffer\":0,\"byteLength\":64}]," +
                  DataBuffer(64, Repeated("AAAA", 21) + "AA==")),
         "node 0 1 -1 (0 0 0)", true},
        {"a GLB with its buffer in the binary chunk",
         GoodGlb(Gltf("[{}]", "[{\"joints\":[0]}]", "\"buffers\":[{\"byteLength\":8}]"), std::string(8, '\0')),
         "node 0 1 -1 (0 0 0)", true},

        // Not JSON, not glTF 2.
        {"empty", "", "not JSON: a syntax error at byte ", false, true},
        {"not JSON", "{\"asset\":", "not JSON: a syntax error at byte ", false, true},
        {"NaN is not JSON", Gltf("[{\"translation\":[NaN,0,0]}]"), "not JSON: a syntax error at byte ", false, true},
        {"1e999 is beyond a double", Gltf("[{\"translation\":[1e999,0,0]}]"),
         "not JSON: a number beyond the range of a double at byte ", false, true},
        // Where the text stops being JSON, byte for byte (bytes counted from 0).
        {"a stray character after blanks", "{" + std::string(100, ' ') + "x}", "not JSON: a syntax error at byte 101", false},
        {"a closing brace too many", Gltf("") + "}", "not JSON: a syntax error at byte 27", false},
        {"a control character in a string", Gltf("[{\"name\":\"a\x01b\"}]"),
         "not JSON: a control character in a string at byte 46", false},
        {"a string that is not closed", "{\"asset\":{\"version\":\"2.0", "not JSON: a string that is not closed, from "
                                                                        "byte 20, at byte 24", false},
        {"a byte that is not UTF-8", Gltf("[{\"name\":\"a\xC0\x80\"}]"), "not JSON: a byte that is not UTF-8 at byte 46",
         false},
        {"an encoded surrogate", Gltf("[{\"name\":\"\xED\xA0\x80\"}]"), "not JSON: a byte that is not UTF-8 at byte 46",
         false},
        {"a lone low surrogate escape", Gltf("[{\"name\":\"\\udc00\"}]"),
         "not JSON: a low surrogate escape without a high one before it at byte 45", false},
        {"a high surrogate escape alone", Gltf("[{\"name\":\"\\ud83dx\"}]"),
         "not JSON: a high surrogate escape without a low one after it at byte 45", false},
        {"an escape JSON does not have", Gltf("[{\"name\":\"\\x41\"}]"), "not JSON: an escape that JSON does not have at byte 45",
         false},
        {"a number with a leading zero", Gltf("[{\"translation\":[01,0,0]}]"), "not JSON: a syntax error at byte 53", false},
        {"a number without digits after its point", Gltf("[{\"translation\":[1.,0,0]}]"),
         "not JSON: a syntax error at byte 54", false},
        {"a literal misspelt", Gltf("[{\"extras\":nul}]"), "not JSON: a syntax error at byte 49", false},
        {"a byte order mark and escapes that are JSON",
         "\xEF\xBB\xBF" + Gltf("[{\"name\":\"\\ud83d\\ude00 \\u00e9\xC3\xA9\\/\"}]", "[{\"joints\":[0]}]"),
         "\\ud83d\\ude00 \\u00e9\\u00e9/ 1 -1 (0 0 0)", true},
        {"not an object", "[1,2]", "the JSON text is not an object, so not a glTF document", false},
        {"no asset", "{}", "asset: missing: a glTF document has one", false},
        {"version 1", "{\"asset\":{\"version\":\"1.0\"}}", "asset/version: \"1.0\" is not glTF 2 (version 2.x)", false},
        {"version not a string", "{\"asset\":{\"version\":2}}", "asset/version: not a string", false},
        {"nested too deep", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}",
         "JSON nested deeper than the limit of 64 levels at byte 68", false},

        // Indices.
        {"a child that does not exist",
         Gltf("[{},{},{},{},{},{},{},{\"children\":[1,2,1000000]}]"), "nodes/7/children/2: node 1000000 does not exist",
         false},
        {"a negative child", Gltf("[{\"children\":[-1]}]"), "nodes/0/children/0: not a node index (a whole number from 0)",
         false},
        {"a child as text", Gltf("[{\"children\":[\"1\"]},{}]"),
         "nodes/0/children/0: not a node index (a whole number from 0)", false},
        {"a child not whole", Gltf("[{\"children\":[1.5]},{}]"),
         "nodes/0/children/0: not a node index (a whole number from 0)", false},
        {"children not a list", Gltf("[{\"children\":1}]"), "nodes/0/children: not an array", false},
        {"a node with two parents", Gltf("[{\"children\":[2]},{\"children\":[2]},{}]"),
         "nodes/1/children/0: node 2 already has a parent, node 0", false},
        {"a node its own child", Gltf("[{\"children\":[0]}]"),
         "nodes/0/children/0: node 0 is its own child: the nodes form a cycle", false},
        {"a cycle", Gltf("[{\"children\":[1]},{\"children\":[0]}]"),
         "nodes/1/children/0: node 0 is an ancestor of node 1: the nodes form a cycle", false},
        {"a scene naming a node that is no root", Gltf("[{\"children\":[1]},{}]", "", "\"scenes\":[{\"nodes\":[0,1]}]"),
         "scenes/0/nodes/1: node 1 is not a root: node 0 is its parent", false},
        {"a scene that does not exist", Gltf("[{}]", "", "\"scene\":1,\"scenes\":[{\"nodes\":[0]}]"),
         "scene: scene 1 does not exist", false},
        {"a joint that does not exist", Gltf("[{}]", "[{\"joints\":[0,5]}]"), "skins/0/joints/1: node 5 does not exist",
         false},
        {"a joint twice in a skin", Gltf("[{}]", "[{\"joints\":[0,0]}]"),
         "skins/0/joints/1: node 0 is a joint of this skin already", false},
        {"a skin without joints", Gltf("[{}]", "[{}]"), "skins/0/joints: missing", false},
        {"a skin's skeleton that does not exist", Gltf("[{}]", "[{\"joints\":[0],\"skeleton\":3}]"),
         "skins/0/skeleton: node 3 does not exist", false},

        // Limits.
        {"100,000 nodes in one chain", Gltf(Chain(100000)), "nodes: 100000 nodes, more than the limit of 10000", false},
        {"a chain deeper than 256 levels", Gltf(Chain(300)),
         "nodes/256: at depth 257, deeper than the limit of 256 levels", false},
        {"a skin of 8193 joints", Gltf(Nodes(8193), "[" + Joints(0, 8193) + "]"),
         "skins/0/joints: 8193 joints, more than the limit of 8192", false},
        {"skins of 9000 joints together", Gltf(Nodes(9000), "[" + Joints(0, 4500) + "," + Joints(4500, 4500) + "]"),
         "skins/1/joints/3692: the skins hold more than the limit of 8192 joints together", false},
        {"a name of 257 bytes", Gltf("[{\"name\":\"" + std::string(257, 'a') + "\"}]"),
         "nodes/0/name: 257 bytes, more than the limit of 256", false},
        {"an id beyond 255", Gltf("[{\"extras\":{\"tarsiven\":{\"boneId\":300}}}]"),
         "nodes/0/extras/tarsiven/boneId: not a whole number from 0 to 255", false},
        {"1025 buffers", Gltf("[]", "", "\"buffers\":[" + Repeated("{\"byteLength\":0,\"uri\":\"a.bin\"},", 1024) +
                                        "{\"byteLength\":0,\"uri\":\"a.bin\"}]"),
         "buffers: 1025 buffers, more than the limit of 1024", false},
        {"1025 images", Gltf("[]", "", "\"images\":[" + Repeated("{\"uri\":\"a.png\"},", 1024) + "{\"uri\":\"a.png\"}]"),
         "images: 1025 images, more than the limit of 1024", false},
        {"primitives of two nodes' mesh beyond 65,536 together",
         Gltf("[{\"mesh\":0},{\"mesh\":0}]", "",
              "\"meshes\":[{\"primitives\":[" + Repeated("{\"mode\":0,\"attributes\":{}},", 32768) +
                  "{\"mode\":0,\"attributes\":{}}]}]"),
         "nodes/1/mesh: the nodes' meshes hold more than the limit of 65536 primitives together", false},
        // A long number is refused by its length, before the parser converts it.
        // (A fraction is what the parser's conversion takes longest over.)
        {"a number of a million characters", Gltf("[{},{},{},{\"translation\":[0,1." + std::string(999998, '1') + ",0]}]"),
         "nodes/3/translation/1: a number of 1000000 characters, longer than the limit of 64", false},
        {"a number of 30 MB", Gltf("[{\"matrix\":[" + std::string(30000000, '9') + "]}]"),
         "nodes/0/matrix/0: a number of 30000000 characters, longer than the limit of 64", false},
        {"a number of 65 characters, sign and exponent included",
         Gltf("[]", "", "\"extras\":{\"a\":[1,{\"b\":-1." + std::string(58, '0') + "e+10}]}"),
         "extras/a/1/b: a number of 65 characters, longer than the limit of 64", false},
        {"a key with '/', '~' and an escape, as pointer tokens",
         Gltf("[]", "", "\"extras\":{\"a/b~c\\u00e9\":[0,1" + std::string(64, '0') + "]}"),
         "extras/a~1b~0c\\u00e9/1: a number of 65 characters, longer than the limit of 64", false},
        {"a key longer than a message shows",
         Gltf("[]", "", "\"extras\":{\"" + std::string(100, 'k') + "\":1e" + std::string(63, '1') + "}"),
         "extras/" + std::string(64, 'k') + "...: a number of 65 characters, longer than the limit of 64", false},

        // Numbers and transforms.
        {"beyond a float", Gltf("[{\"translation\":[1e300,0,0]}]"),
         "nodes/0/translation/0: 1e+300 is beyond the range of a 32-bit float", false},
        {"a translation of 2 numbers", Gltf("[{\"translation\":[1,2]}]"), "nodes/0/translation: not an array of 3 numbers",
         false},
        {"a rotation of 3 numbers", Gltf("[{\"rotation\":[0,0,1]}]"), "nodes/0/rotation: not an array of 4 numbers",
         false},
        {"a scale of 4 numbers", Gltf("[{\"scale\":[1,1,1,1]}]"), "nodes/0/scale: not an array of 3 numbers", false},
        {"a translation with text", Gltf("[{\"translation\":[0,\"1\",0]}]"), "nodes/0/translation/1: not a number",
         false},
        {"a rotation of length 0", Gltf("[{\"rotation\":[0,0,0,0]}]"),
         "nodes/0/rotation: not a unit quaternion (its length is 0)", false},
        {"a bone of zero scale", Gltf("[{\"scale\":[1,0,1]}]", "[{\"joints\":[0]}]"),
         "nodes/0: the bone's matrix is singular (a zero scale?), and a bone's matrix must be invertible", false},
        {"a zero scale above a bone", Gltf("[{\"scale\":[0,0,0],\"children\":[1]},{}]", "[{\"joints\":[1]}]"),
         "nodes/1: the bone's matrix is singular (a zero scale?), and a bone's matrix must be invertible", false},
        {"a singular matrix", Gltf("[{\"matrix\":[1,0,0,0,2,0,0,0,0,0,1,0,0,0,0,1]}]", "[{\"joints\":[0]}]"),
         "nodes/0: the bone's matrix is singular (a zero scale?), and a bone's matrix must be invertible", false},
        // Scale 1e-20 at 1e19 undoes to -1e39, beyond a float: the inverse bind
        // matrix a save writes would not be finite.
        {"a bone whose inverse is beyond a float",
         Gltf("[{\"scale\":[1e-20,1e-20,1e-20],\"translation\":[1e19,0,0]}]", "[{\"joints\":[0]}]"),
         "nodes/0: the bone's matrix has no inverse within the range of 32-bit floats", false},
        {"a world whose inverse is beyond a float",
         Gltf("[{\"translation\":[1e19,0,0],\"children\":[1]},{\"scale\":[1e-20,1e-20,1e-20]}]",
              "[{\"joints\":[0,1]}]"),
         "nodes/1: the bone's world matrix has no inverse within the range of 32-bit floats", false},
        {"a matrix that is not affine", Gltf("[{\"matrix\":[1,0,0,1,0,1,0,0,0,0,1,0,0,0,0,1]}]"),
         "nodes/0/matrix: not an affine transform: its last row must be 0, 0, 0, 1", false},
        {"a matrix beside a translation", Gltf("[{\"matrix\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1],\"translation\":[0,0,0]}]"),
         "nodes/0/matrix: a node has a matrix or translation, rotation and scale, not both", false},
        // 3e38 + 3e38 is beyond a float: the child's world position is not finite.
        {"a world position beyond a float", Gltf("[{\"translation\":[3e38,0,0],\"children\":[1]},{\"translation\":[3e38,0,0]}]",
                                                 "[{\"joints\":[0,1]}]"),
         "nodes/1: the bone's world matrix is beyond the range of 32-bit floats", false},

        // Extensions: one that a document requires and the workbench cannot
        // honour is refused by its name; one it understands is read.
        {"a required compression", Gltf("[]", "", "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"]"),
         "needs the extension KHR_draco_mesh_compression, which this workbench cannot read", false},
        {"a required compression among understood ones",
         Gltf("[]", "", "\"extensionsUsed\":[\"KHR_texture_transform\",\"EXT_meshopt_compression\"],"
                        "\"extensionsRequired\":[\"KHR_texture_transform\",\"EXT_meshopt_compression\"]"),
         "needs the extension EXT_meshopt_compression, which this workbench cannot read", false},
        {"a required extension nobody knows", Gltf("[]", "", "\"extensionsRequired\":[\"XYZ_unknown\"]"),
         "needs the extension XYZ_unknown, which this workbench cannot read", false},
        {"required extensions that are no list", Gltf("[]", "", "\"extensionsRequired\":\"KHR_mesh_quantization\""),
         "extensionsRequired: not an array", false},
        {"a required extension that is no name", Gltf("[]", "", "\"extensionsRequired\":[7]"),
         "extensionsRequired/0: not a string", false},
        {"understood extensions required", Gltf(kTwoBones, kTwoBonesSkin,
                                                "\"extensionsUsed\":[\"KHR_mesh_quantization\",\"KHR_lights_punctual\"],"
                                                "\"extensionsRequired\":[\"KHR_mesh_quantization\",\"KHR_lights_punctual\"]"),
         "hip 1 -1 (1 2 3); spine 2 0 (0 1 0)", true},
        // A component type is taken whole: 5126 + 2^32 is no float.
        {"a component type beyond 32 bits",
         Gltf("[{}]", "[{\"joints\":[0],\"inverseBindMatrices\":0}]",
              "\"accessors\":[{\"componentType\":4294972422,\"count\":1,\"type\":\"MAT4\"}]"),
         "accessors/0/componentType: not a component type of glTF", false},

        // Buffers.
        {"a URI up and out of the folder", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"..\\\\..\\\\windows\\\\win.ini\"}]"),
         "buffers/0/uri: '..\\..\\windows\\win.ini' is not a file inside the document's folder", false},
        {"an absolute URI", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"/etc/passwd\"}]"),
         "buffers/0/uri: '/etc/passwd' is not a file inside the document's folder", false},
        {"a drive", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"C:x.bin\"}]"),
         "buffers/0/uri: 'C:x.bin' is not a file inside the document's folder", false},
        {"a URL", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"http://example.com/x.bin\"}]"),
         "buffers/0/uri: 'http://example.com/x.bin' is not a file inside the document's folder", false},
        {"'..' percent-encoded", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"%2e%2e/x.bin\"}]"),
         "buffers/0/uri: '%2e%2e/x.bin' is not a file inside the document's folder", false},
        {"'..' with a blank the platform drops", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"a/.. /x.bin\"}]"),
         "buffers/0/uri: 'a/.. /x.bin' is not a file inside the document's folder", false},
        // Device names as the platform matches them: the name before the
        // first dot, its trailing blanks dropped; ports numbered by a digit or
        // a superscript 1 to 3 (in UTF-8, or percent-encoded).
        {"a device", Gltf("[]", "", FileBuffer("con.bin")),
         "buffers/0/uri: 'con.bin' is not a file inside the document's folder", false},
        {"a device with a blank before its extension", Gltf("[]", "", FileBuffer("con .bin")),
         "buffers/0/uri: 'con .bin' is not a file inside the document's folder", false},
        {"a port with blanks before its extension", Gltf("[]", "", FileBuffer("sub/COM1  .bin")),
         "buffers/0/uri: 'sub/COM1  .bin' is not a file inside the document's folder", false},
        {"a port with a superscript number", Gltf("[]", "", FileBuffer("lpt\u00b9.bin")),
         "buffers/0/uri: 'lpt\\u00b9.bin' is not a file inside the document's folder", false},
        {"a port with a percent-encoded superscript", Gltf("[]", "", FileBuffer("Com%C2%B3")),
         "buffers/0/uri: 'Com%C2%B3' is not a file inside the document's folder", false},
        {"a device with two extensions", Gltf("[]", "", FileBuffer("nul.txt.bin")),
         "buffers/0/uri: 'nul.txt.bin' is not a file inside the document's folder", false},
        {"the console's output with a blank", Gltf("[]", "", FileBuffer("CONOUT$ .x")),
         "buffers/0/uri: 'CONOUT$ .x' is not a file inside the document's folder", false},
        // Names that only start like a device pass the check (and reach the folder).
        {"names that are no devices", Gltf("[]", "", FileBuffer("console.bin")),
         "buffers/0/uri: 'console.bin' is a file beside the document, and this document has no folder", false},
        {"a port numbered 10 is no device", Gltf("[]", "", FileBuffer("com10.bin")),
         "buffers/0/uri: 'com10.bin' is a file beside the document, and this document has no folder", false},
        {"a superscript 4 is no port", Gltf("[]", "", FileBuffer("lpt\u2074.bin")),
         "buffers/0/uri: 'lpt\\u2074.bin' is a file beside the document, and this document has no folder", false},
        {"a file beside a document read from memory", Gltf("[]", "", "\"buffers\":[{\"byteLength\":4,\"uri\":\"x.bin\"}]"),
         "buffers/0/uri: 'x.bin' is a file beside the document, and this document has no folder", false},
        {"base64 that is not base64", Gltf("[]", "", DataBuffer(3, "AA*A")),
         "buffers/0/uri: not base64: character 2 of its data is not a base64 digit", false},
        {"base64 cut short", Gltf("[]", "", DataBuffer(3, "AAA")),
         "buffers/0/uri: not base64: 3 characters, not a multiple of 4", false},
        {"a data URI without base64", Gltf("[]", "", "\"buffers\":[{\"byteLength\":1,\"uri\":\"data:,A\"}]"),
         "buffers/0/uri: a data: URI without base64 data", false},
        {"a buffer whose length lies", Gltf("[]", "", DataBuffer(100, "AAAA")),
         "buffers/0/byteLength: 100 bytes, but its data: URI holds 3", false},
        {"a buffer view beyond its buffer",
         Gltf("[]", "", "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":2,\"byteLength\":2}]," + DataBuffer(3, "AAAA")),
         "bufferViews/0: bytes 2 to 4 lie beyond buffer 0's 3 bytes", false},
        {"inverse bind matrices beyond their view",
         Gltf("[{}]", "[{\"joints\":[0],\"inverseBindMatrices\":0}]",
              "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":2,\"type\":\"MAT4\"}],"
              "\"bufferViews\":[{\"buffer\":0,\"byteLength\":64}]," +
                  DataBuffer(64, Repeated("AAAA", 21) + "AA==")),
         "accessors/0: 2 elements from byte 0 lie beyond buffer view 0's 64 bytes", false},
        {"inverse bind matrices that are not MAT4",
         Gltf("[{}]", "[{\"joints\":[0],\"inverseBindMatrices\":0}]",
              "\"accessors\":[{\"componentType\":5126,\"count\":1,\"type\":\"VEC3\"}]"),
         "accessors/0/type: must be \"MAT4\" here", false},
        {"fewer inverse bind matrices than joints",
         Gltf("[{},{}]", "[{\"joints\":[0,1],\"inverseBindMatrices\":0}]",
              "\"accessors\":[{\"componentType\":5126,\"count\":1,\"type\":\"MAT4\"}]"),
         "skins/0/inverseBindMatrices: 1 matrix for a skin of 2 joints", false},
        {"an accessor that does not exist", Gltf("[{}]", "[{\"joints\":[0],\"inverseBindMatrices\":4}]"),
         "skins/0/inverseBindMatrices: accessor 4 does not exist", false},

        // GLB headers and chunks. The JSON "{}    " is 6 bytes padded to 8.
        {"GLB version 1", Glb(1, -1, "{}      ", 8), "GLB header: version 1, not 2", false},
        {"GLB total length that lies", Glb(2, 1000, "{}      ", 8), "GLB header: total length 1000, but the file holds 28 bytes",
         false},
        {"GLB chunk length that lies", Glb(2, -1, "{}      ", 800), "GLB chunk 0 at byte 12: length 800 runs past the end of the file",
         false},
        {"GLB chunk not padded", Glb(2, -1, "{}      ", 6), "GLB chunk 0 at byte 12: length 6 is not a multiple of 4", false},
        {"GLB first chunk not JSON", Glb(2, -1, "{}      ", 8, kBin),
         "GLB chunk 0 at byte 12: type 0x004E4942, but the first chunk must be JSON (0x4E4F534A)", false},
        {"GLB shorter than its header", std::string("glTF\x02\0\0\0", 8), "GLB header: 8 bytes, shorter than the 12-byte header",
         false},
        {"GLB buffer without a binary chunk", GoodGlb(Gltf("[]", "", "\"buffers\":[{\"byteLength\":8}]"), ""),
         "buffers/0: no uri, and the GLB file has no binary chunk", false},
        {"GLB buffer longer than its chunk", GoodGlb(Gltf("[]", "", "\"buffers\":[{\"byteLength\":12}]"), std::string(8, '\0')),
         "buffers/0/byteLength: 12 bytes, but the GLB's binary chunk holds 8", false},
    };
    return cases;
}
}  // namespace

TEST(DocumentReader, EveryFileOfTheCorpusGetsItsAnswer)
{
    for (const CorpusCase& c : Corpus()) {
        SCOPED_TRACE(c.label);
        Document model;
        std::string reason;
        const bool read = ReadDocumentBytes(c.bytes, L"", model, reason);
        ASSERT_EQ(read, c.good) << reason;
        if (c.good) {
            EXPECT_EQ(Summary(model), c.answer);
        } else {
            EXPECT_TRUE(model.bones.empty()) << "a refusal leaves nothing loaded";
            if (c.reasonStartsOnly)
                EXPECT_EQ(reason.rfind(c.answer, 0), 0u) << reason;
            else
                EXPECT_EQ(reason, c.answer);
        }
    }
}

// A file over the size limit is refused by its size, before it is parsed.
TEST(DocumentReader, AFileOverTheSizeLimitIsRefusedByItsSize)
{
    const std::string bytes(64 * 1024 * 1024 + 1, ' ');
    Document model;
    std::string reason;
    EXPECT_FALSE(ReadDocumentBytes(bytes, L"", model, reason));
    EXPECT_EQ(reason, "the file holds 67108865 bytes, more than the limit of 67108864");
}

namespace {
// Starts a Unix program, named by its path on drive Z: (Wine's view of the
// Unix root), in `directory`: Wine starts a file that is no Windows program
// as the Unix program it is, but does not wait for it, nor learn its exit
// code. (Wine 8's CreateSymbolicLinkW answers success and makes nothing,
// and it makes no junctions, so the tests make Unix links.)
bool StartUnixProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& directory)
{
    std::wstring command = program + L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(), &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Waits until `path` is there (or gone), for a program that gives no word
// when it is done.
constexpr DWORD kUnixProgramMilliseconds = 10000, kPollMilliseconds = 10;
bool AwaitPath(const std::wstring& path, bool there)
{
    for (DWORD waited = 0; waited < kUnixProgramMilliseconds; waited += kPollMilliseconds) {
        if ((GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) == there)
            return true;
        Sleep(kPollMilliseconds);
    }
    return false;
}

// A link `name` in `directory` leading to `target` (a Unix path, relative
// or not, to something that exists).
bool MakeLink(const std::wstring& directory, const std::wstring& target, const std::wstring& name)
{
    return StartUnixProgram(L"Z:\\bin\\ln", L"-s " + target + L" " + name, directory) &&
           AwaitPath(directory + L"\\" + name, true);
}

// A folder of this test's, with a document's folder and one beside it:
//   outside\secret.bin           12,345 bytes the document must not learn of
//   document\real.bin            12 bytes
//   document\in.bin              -> real.bin
//   document\sub\back.bin        -> ../real.bin
//   document\out.bin             -> ../outside/secret.bin
//   document\away                -> ../outside
//   document\system.bin          -> /etc/passwd
//   linked-document              -> document
class LinkedFolders {
public:
    LinkedFolders() : m_root(ScratchDirectory() + L"\\reader-links")
    {
        CreateDirectoryW(m_root.c_str(), nullptr);
        CreateDirectoryW((m_root + L"\\outside").c_str(), nullptr);
        CreateDirectoryW((m_root + L"\\document").c_str(), nullptr);
        CreateDirectoryW((m_root + L"\\document\\sub").c_str(), nullptr);
        WriteText(m_root + L"\\outside\\secret.bin", std::string(kSecretBytes, 's'));
        WriteText(m_root + L"\\document\\real.bin", std::string(kRealBytes, 'r'));
        const std::wstring document = m_root + L"\\document";
        const struct {
            std::wstring directory, target, name;
        } links[] = {{document, L"real.bin", L"in.bin"},
                     {document + L"\\sub", L"../real.bin", L"back.bin"},
                     {document, L"../outside/secret.bin", L"out.bin"},
                     {document, L"../outside", L"away"},
                     {document, L"/etc/passwd", L"system.bin"},
                     {m_root, L"document", L"linked-document"}};
        for (const auto& link : links)
            if (m_missing.empty() && !MakeLink(link.directory, link.target, link.name))
                m_missing = Utf8(link.name);
    }
    ~LinkedFolders()
    {
        if (StartUnixProgram(L"Z:\\bin\\rm", L"-rf reader-links", ScratchDirectory()))
            AwaitPath(m_root, false);
    }
    LinkedFolders(const LinkedFolders&) = delete;
    LinkedFolders& operator=(const LinkedFolders&) = delete;

    // The first link that could not be made, or empty.
    const std::string& Missing() const { return m_missing; }
    std::wstring Folder(const std::wstring& name) const { return m_root + L"\\" + name + L"\\"; }

    static constexpr std::size_t kSecretBytes = 12345, kRealBytes = 12;  // more than a FileBuffer needs

private:
    std::wstring m_root;
    std::string m_missing;
};
}  // namespace

// A buffer's file is read only when the platform says it lies inside the
// document's folder, wherever its links lead; one that leads out is refused
// without its size.
TEST(DocumentReader, ABufferFileIsReadOnlyWhenItLiesInsideTheDocumentsFolder)
{
    const LinkedFolders folders;
    ASSERT_EQ(folders.Missing(), "") << "the test could not make this link with ln";
    struct Case {
        const char* folder;
        const char* uri;
        std::string answer;  // the refusal, or empty for a document that reads
    };
    const std::string outside = "' leads outside the document's folder (through a link or junction)";
    const Case cases[] = {
        {"document", "real.bin", ""},
        {"document", "in.bin", ""},
        {"document", "sub/back.bin", ""},
        {"document", "./real.bin", ""},
        {"document", "sub/./../real.bin", ""},
        {"document", "r%65al.bin", ""},
        {"document", "sub/../../outside/secret.bin", "buffers/0/uri: 'sub/../../outside/secret.bin' is not a file inside "
                                                     "the document's folder"},
        {"linked-document", "real.bin", ""},
        {"linked-document", "in.bin", ""},
        {"document", "out.bin", "buffers/0/uri: 'out.bin" + outside},
        {"document", "away/secret.bin", "buffers/0/uri: 'away/secret.bin" + outside},
        {"document", "away", "buffers/0/uri: 'away" + outside},
        {"document", "system.bin", "buffers/0/uri: 'system.bin" + outside},
        {"linked-document", "out.bin", "buffers/0/uri: 'out.bin" + outside},
        {"document", "sub", "buffers/0/uri: 'sub' is a folder, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + ", " + c.uri);
        Document model;
        std::string reason;
        const bool read =
            ReadDocumentBytes(Gltf("[]", "", FileBuffer(c.uri)), folders.Folder(Wide(c.folder)), model, reason);
        EXPECT_EQ(read, c.answer.empty()) << reason;
        if (!c.answer.empty()) {
            EXPECT_EQ(reason, c.answer);
        }
    }
}

// An image's file is read the same way; one that leads out is not read, and
// its URI stays in the document as text.
TEST(DocumentReader, AnImageFileIsReadOnlyWhenItLiesInsideTheDocumentsFolder)
{
    const LinkedFolders folders;
    ASSERT_EQ(folders.Missing(), "") << "the test could not make this link with ln";
    const std::string images = "\"images\":[{\"uri\":\"real.bin\"},{\"uri\":\"out.bin\"},{\"uri\":\"in.bin\"},"
                               "{\"uri\":\"away/secret.bin\"},{\"uri\":\"system.bin\"},{\"uri\":\"sub/back.bin\"}]";
    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(Gltf("[]", "", images), folders.Folder(L"document"), model, reason)) << reason;
    std::string read;
    for (const ImageFile& file : model.source.imageFiles)
        read += file.uri + " (" + std::to_string(file.bytes.size()) + " bytes); ";
    EXPECT_EQ(read, "real.bin (12 bytes); in.bin (12 bytes); sub/back.bin (12 bytes); ");
}

namespace {
Matrix4 Moved(Matrix4 m, float x, float y, float z)
{
    m.SetTranslation(Vector3(x, y, z));
    return m;
}

// Two small skeletons in a host's document: one upright, one turned, scaled
// and far out, as files of the workbench's own writers.
struct BaseFiles {
    std::string gltf, glb;
};
BaseFiles WrittenFiles()
{
    SubstituteHost host;
    HostSkeleton& skeleton = host.document.skeleton;
    HostBone* hip = skeleton.AddBone("hip", 1, Moved(Matrix4(), 1, 3, 0), nullptr);
    skeleton.AddBone("abdomen", 2, Moved(Matrix4(), 0, 1, 0), hip);
    HostBone* thigh = skeleton.AddBone("lThigh", 3, Moved(Matrix4::RotationX(30), 1.5f, -1.6f, 0), hip);
    skeleton.AddBone("lShin", 4, Moved(Matrix4(), 0, -5, 0), thigh);
    Matrix4 turned = Matrix4::Scale(Vector3(2, 2, 2));
    turned.MultiplyBy(Matrix4::RotationX(90));
    HostBone* root = skeleton.AddBone("hip", 5, Moved(turned, 1e6f, -2.5f, 7), nullptr);
    skeleton.AddBone("a\\u0007b", 6, Moved(Matrix4(), 0, 0.25f, 0), root);
    const std::vector<ExportedSkeleton> exported = ExportedSkeletons(skeleton);
    return {GltfDocument(exported), GlbDocument(exported)};
}

// One mutation of a file, drawn from the generator: flipped bytes, a cut,
// a number swapped for another or for a huge one, a stretch deleted or
// doubled, a GLB length word changed.
std::string Mutated(std::string bytes, std::mt19937& random)
{
    static const char* const kNumbers[] = {"0", "-1", "1", "2", "7", "1000000", "4294967296", "1e38", "3.5e38",
                                           "-3e38", "1e-45", "1e999", "-0", "0.5", "99999999999999999999", "\"1\"",
                                           "null", "[]", "{}", "1.5"};
    auto at = [&](size_t size) { return size ? random() % size : 0; };
    switch (random() % 7) {
    case 0:  // flip bytes
        for (unsigned n = 1 + random() % 4; n > 0 && !bytes.empty(); --n)
            bytes[at(bytes.size())] ^= static_cast<char>(1 + random() % 255);
        break;
    case 1:  // cut
        bytes.resize(at(bytes.size()));
        break;
    case 2:
    case 3: {  // a number, an index, for another value
        std::vector<size_t> starts;
        for (size_t i = 0; i < bytes.size(); ++i)
            if ((bytes[i] >= '0' && bytes[i] <= '9') && (i == 0 || !(bytes[i - 1] >= '0' && bytes[i - 1] <= '9')))
                starts.push_back(i);
        if (starts.empty())
            break;
        const size_t start = starts[at(starts.size())];
        size_t end = start;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == '.' ||
                                      bytes[end] == 'e' || bytes[end] == '-' || bytes[end] == '+'))
            ++end;
        bytes.replace(start, end - start, kNumbers[at(std::size(kNumbers))]);
        break;
    }
    case 4: {  // delete a stretch
        const size_t start = at(bytes.size());
        bytes.erase(start, at(64));
        break;
    }
    case 5: {  // double a stretch
        const size_t start = at(bytes.size());
        bytes.insert(start, bytes.substr(start, at(64)));
        break;
    }
    default:  // a header or chunk word of a GLB (any file: its first 28 bytes)
        if (bytes.size() >= 28) {
            const size_t word = 4 * (1 + at(6));
            const std::uint32_t values[] = {0, 1, 2, 3, 4, 0xFFFFFFFFu, static_cast<std::uint32_t>(bytes.size()),
                                            static_cast<std::uint32_t>(bytes.size() + 4), 0x7FFFFFFFu};
            const std::uint32_t value = values[at(std::size(values))];
            for (int i = 0; i < 4; ++i)
                bytes[word + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        break;
    }
    return bytes;
}
}  // namespace

// Thousands of mutated files, each read by the reader: every one gives a
// document the host can hold or a refusal in one printable line. The run
// number is printed; each mutation draws from a generator started from the
// run number and its own number, so a failure names what replays it alone.
TEST(DocumentReader, MutatedFilesGiveADocumentOrARefusalNeverACrash)
{
    constexpr std::uint32_t kRunNumber = 20;
    constexpr int kMutations = 4000;
    std::printf("document fuzz: run %u, %d mutations of a glTF and a GLB file\n", static_cast<unsigned>(kRunNumber),
                kMutations);
    const BaseFiles base = WrittenFiles();
    int documents = 0, refusals = 0;
    for (int i = 0; i < kMutations; ++i) {
        std::mt19937 random(kRunNumber * 1000003u + static_cast<std::uint32_t>(i));
        const std::string bytes = Mutated(i % 2 ? base.glb : base.gltf, random);
        SCOPED_TRACE("run " + std::to_string(kRunNumber) + ", mutation " + std::to_string(i));
        Document model;
        std::string reason;
        if (!ReadDocumentBytes(bytes, L"", model, reason)) {
            ++refusals;
            ASSERT_TRUE(PrintableLine(reason)) << reason;
            ASSERT_TRUE(model.bones.empty());
            continue;
        }
        ++documents;
        ASSERT_LE(model.bones.size(), 8192u);
        for (size_t b = 0; b < model.bones.size(); ++b) {
            ASSERT_LT(model.bones[b].parent, static_cast<int>(b));
            ASSERT_GE(model.bones[b].id, 0);
            ASSERT_LE(model.bones[b].id, 255);
            ASSERT_TRUE(PrintableLine(model.bones[b].name)) << model.bones[b].name;
        }
        // The document goes into a host, into the report and out to a file again.
        SubstituteHost host;
        const std::size_t bones = model.bones.size();
        CreateSkeletons(model, host);
        ASSERT_EQ(host.document.skeleton.Bones().size(), bones);
        EXPECT_FALSE(SkeletonText(host.document.skeleton).empty());
        const std::vector<ExportedSkeleton> exported = ExportedSkeletons(host.document.skeleton);
        ASSERT_EQ(FirstBoneBeyondFloats(exported), nullptr);
        EXPECT_FALSE(GltfDocument(exported).empty());
    }
    std::printf("document fuzz: %d documents, %d refusals\n", documents, refusals);
    // Both kinds of answer happen, or the mutations missed the point.
    EXPECT_GT(documents, 100);
    EXPECT_GT(refusals, 100);
}

// The written files themselves give back their bones: names and ids from the
// extras (not the nodes' file-unique names), and the parents.
TEST(DocumentReader, TheWorkbenchsOwnFilesGiveBackTheirBones)
{
    const BaseFiles base = WrittenFiles();
    for (const std::string* file : {&base.gltf, &base.glb}) {
        Document model;
        std::string reason;
        ASSERT_TRUE(ReadDocumentBytes(*file, L"", model, reason)) << reason;
        EXPECT_EQ(Summary(model), "hip 1 -1 (1 3 0); abdomen 2 0 (0 1 0); lThigh 3 0 (1.5 -1.6 0); lShin 4 2 (0 -5 0); "
                                  "hip 5 -1 (1e+06 -2.5 7); a\\u0007b 6 4 (0 0.25 0)");
        EXPECT_EQ(model.SkeletonCount(), 2u);
    }
}

// Created through the host's skeleton services, journaled as host calls,
// outside any edit: the undo history stays as it was.
TEST(DocumentReader, SkeletonsAreCreatedThroughTheHostOutsideTheUndoHistory)
{
    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(Gltf(kTwoBones, kTwoBonesSkin), L"", model, reason)) << reason;
    SubstituteHost host;
    CreateSkeletons(model, host);
    EXPECT_EQ(model.RefusedBoneCount(), 0u);
    EXPECT_EQ(host.document.undo.UndoCount(), 0u);
    EXPECT_EQ(host.document.undo.RedoCount(), 0u);
    EXPECT_EQ(SkeletonText(host.document.skeleton),
              "Skeleton: 2 bones\n"
              "  hip                    id   1  offset (1.000, 2.000, 3.000)  world (1.000, 2.000, 3.000)\n"
              "    spine                id   2  offset (0.000, 1.000, 0.000)  world (1.000, 3.000, 3.000)\n");
    EXPECT_EQ(host.journal().Lines(),
              (std::vector<std::string>{"skeleton.CreateRootBone \"hip\" 1 [3F800000 00000000 00000000 00000000 "
                                        "00000000 3F800000 00000000 00000000 00000000 00000000 3F800000 00000000 "
                                        "3F800000 40000000 40400000 3F800000]",
                                        "bone:hip.AddChildBone \"spine\" 2 [3F800000 00000000 00000000 00000000 "
                                        "00000000 3F800000 00000000 00000000 00000000 00000000 3F800000 00000000 "
                                        "00000000 3F800000 00000000 3F800000]"}));
}

// A refused bone the host does not hand back leaves its descendants out.
TEST(DocumentReader, ABoneTheHostDoesNotHandBackLeavesItsDescendantsOut)
{
    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(Gltf(kTwoBones, kTwoBonesSkin), L"", model, reason)) << reason;
    SubstituteHost host;
    host.faults().Set("skeleton.CreateRootBone", Fault{S_OK, false, true});
    CreateSkeletons(model, host);
    EXPECT_EQ(model.RefusedBoneCount(), 2u);  // of 2: the caller learns of the shortfall
    EXPECT_TRUE(host.document.skeleton.Bones().empty());
}

// A node's turn, scale and translation make the bone's matrix (rows, row
// vectors): each axis scaled, then turned, then moved. The quaternion
// (0.5, 0.5, 0.5, 0.5) turns 120 degrees about (1, 1, 1), taking x to y, y to
// z and z to x, every element exact.
TEST(DocumentReader, ATurnScaleAndTranslationGiveTheBonesMatrix)
{
    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(
        Gltf("[{\"rotation\":[0.5,0.5,0.5,0.5],\"scale\":[2,3,4],\"translation\":[5,6,7]}]", "[{\"joints\":[0]}]"),
        L"", model, reason))
        << reason;
    ASSERT_EQ(model.bones.size(), 1u);
    const float expected[16] = {0, 2, 0, 0,  // x, scaled by 2, turned to y
                                0, 0, 3, 0,  // y, scaled by 3, turned to z
                                4, 0, 0, 0,  // z, scaled by 4, turned to x
                                5, 6, 7, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(model.bones[0].local.m[i], expected[i]) << "element " << i;
}

namespace {
// A triangle bound to a skin of two joints (a hip 1 up, a spine 1 above
// it): its three vertices' JOINTS_0 (unsigned shorts, or floats when
// `floatJoints`) and WEIGHTS_0, four each.
std::string BoundTriangle(const std::array<std::uint16_t, 12>& joints, const std::array<float, 12>& weights,
                          bool floatJoints = false)
{
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string bytes(reinterpret_cast<const char*>(positions), sizeof(positions));
    if (floatJoints) {
        for (std::uint16_t joint : joints) {
            const float value = joint;
            bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
        }
    } else {
        bytes.append(reinterpret_cast<const char*>(joints.data()), sizeof(joints));
    }
    const std::size_t weightsAt = bytes.size();
    bytes.append(reinterpret_cast<const char*>(weights.data()), sizeof(weights));
    const std::string views = "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},{\"buffer\":0,\"byteOffset\":36,"
                              "\"byteLength\":" + std::to_string(weightsAt - 36) + "},{\"buffer\":0,\"byteOffset\":" +
                              std::to_string(weightsAt) + ",\"byteLength\":48}]";
    const std::string accessors =
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
        "{\"bufferView\":1,\"componentType\":" + std::string(floatJoints ? "5126" : "5123") +
        ",\"count\":3,\"type\":\"VEC4\"},{\"bufferView\":2,\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"}]";
    const std::string meshes =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":1,\"WEIGHTS_0\":2}}]}]";
    return Gltf("[{\"mesh\":0,\"skin\":0},{\"name\":\"hip\",\"translation\":[0,1,0],\"children\":[2]},"
                "{\"name\":\"spine\",\"translation\":[0,1,0]}]",
                "[{\"joints\":[1,2]}]",
                meshes + "," + accessors + "," + views + "," +
                    DataBuffer(static_cast<int>(bytes.size()), Base64(bytes)));
}
}  // namespace

// A bound mesh's influences are read in falling order, normalised, unused
// slots naming joint 0; malformed ones are refused, naming the accessor.
TEST(DocumentReader, ABoundMeshGivesItsInfluences)
{
    const std::array<std::uint16_t, 12> joints = {0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    const std::array<float, 12> weights = {0.25f, 0.75f, 0, 0, 1, 0, 0, 0, 2, 2, 0, 0};
    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(BoundTriangle(joints, weights), L"", model, reason)) << reason;
    ASSERT_EQ(model.bindings.size(), 1u);
    EXPECT_EQ(model.bindings[0].node, 0u);
    EXPECT_EQ(model.bindings[0].fileSkin, 0);
    EXPECT_TRUE(model.bindings[0].joints.empty());  // until the host makes the bones
    ASSERT_EQ(model.bindings[0].parts.size(), 1u);
    const std::vector<VertexInfluences>& read = model.bindings[0].parts[0].influences;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].joints, (std::array<std::uint16_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(read[0].weights, (std::array<float, 4>{0.75f, 0.25f, 0, 0}));
    EXPECT_EQ(read[1].joints, (std::array<std::uint16_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(read[1].weights, (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(read[2].weights, (std::array<float, 4>{0.5f, 0.5f, 0, 0}));
    // At rest with no inverse bind matrices each joint's world matrix
    // places the vertex: the hip and the spine lift it by 1 and 2.
    EXPECT_EQ(model.meshes[0].positions[0].y, 1.75f);
    EXPECT_EQ(model.meshes[0].positions[1].y, 2.0f);

    const struct {
        const char* label;
        std::string bytes;
        std::string reason;
    } kRefused[] = {
        {"a joint beyond the skin's", BoundTriangle({2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}),
         "meshes/0/primitives/0/attributes/JOINTS_0: vertex 0 names joint 2 of a skin of 2"},
        {"a negative weight", BoundTriangle(joints, {1, 0, 0, 0, 1, -0.5f, 0, 0, 1, 0, 0, 0}),
         "meshes/0/primitives/0/attributes/WEIGHTS_0: vertex 1's weight is negative or not a number"},
        {"joints as floats", BoundTriangle(joints, weights, true),
         "meshes/0/primitives/0/attributes/JOINTS_0: joints are unsigned bytes or shorts"},
    };
    for (const auto& refused : kRefused) {
        SCOPED_TRACE(refused.label);
        EXPECT_FALSE(ReadDocumentBytes(refused.bytes, L"", model, reason));
        EXPECT_EQ(reason, refused.reason);
    }
}
