// Times the document reader (ReadDocumentBytes) on the worst files it may
// be handed: each shape is built in memory up to the file-size limit, or as
// near to it as the reader's other limits let it come, and read or refused
// once. Prints each shape's size, time and answer, and the slowest; asserts
// nothing. The goal: at most 2 seconds for every shape.
//
// One shape, 10,000 nodes sharing one skin of 8,192 joints, is also
// opened, shown and saved as the workbench does it, with the same goal.
//
// Usage: document_read_bench [TEXT]   only the shapes whose label holds TEXT

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DocumentLimits.h"
#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "ExportedSkeletons.h"
#include "GltfWriter.h"
#include "SubstituteHost.h"

namespace {
constexpr double kGoalSeconds = 2.0;
constexpr std::size_t kShownReasonBytes = 100;
constexpr std::size_t kFileBytes = kMaxDocumentBytes;
// A few values go to the document's frame ("asset", its version, "extras").
constexpr std::size_t kFrameValues = 8;
constexpr std::size_t kFreeValues = kMaxJsonValues - kFrameValues;
constexpr std::size_t kNumberChars = kMaxJsonNumberChars;
constexpr int kTrianglesMode = 4, kFanMode = 6;

const std::string kHead = "{\"asset\":{\"version\":\"2.0\"},";
const std::string kBufferFile = "a.bin";
const std::string kBufferFileBytes = "abc";

// `open`, then `fill` repeated until the file holds kFileBytes with `close`.
std::string Padded(const std::string& open, char fill, const std::string& close)
{
    std::string text = open;
    text.append(kFileBytes - open.size() - close.size(), fill);
    return text + close;
}

// `open`, items made by `item(i)` with `separator` between them, then
// `close`: as many as fit into kFileBytes, and at most `count`.
std::string Filled(const std::string& open, const std::function<std::string(std::size_t)>& item,
                   const std::string& separator, const std::string& close, std::size_t count)
{
    std::string text = open;
    text.reserve(kFileBytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string next = (i ? separator : "") + item(i);
        if (text.size() + next.size() + close.size() > kFileBytes)
            break;
        text += next;
    }
    return text + close;
}
std::string Filled(const std::string& open, const std::string& item, const std::string& separator,
                   const std::string& close, std::size_t count)
{
    return Filled(open, [&](std::size_t) { return item; }, separator, close, count);
}

// A number of exactly kNumberChars characters: 1.2345...e-300.
std::string LongestNumber()
{
    const std::string exponent = "e-300";
    std::string number = "1.";
    for (std::size_t i = 0; number.size() + exponent.size() < kNumberChars; ++i)
        number += static_cast<char>('0' + i % 10);
    return number + exponent;
}

// The smallest double's half, the hardest rounding there is, cut to
// kNumberChars characters.
std::string HalfwayDenormal()
{
    const std::string exponent = "e-324";
    const std::string digits = "2.47032822920623272088284396434110686182529901307162382212792841250337753635";
    return digits.substr(0, kNumberChars - exponent.size()) + exponent;
}

// The base64 of `bytes` zero bytes ("AAAA" is three).
std::string ZeroBase64(std::size_t bytes) { return std::string(bytes / 3 * 4, 'A'); }

// One buffer whose data URI fills the file, ending in `last`.
std::string DataUriBuffer(char last)
{
    constexpr std::size_t kFrameBytes = 128;  // room for the JSON around the data
    const std::size_t base64Chars = (kFileBytes - kFrameBytes) / 4 * 4;
    const std::string open = kHead + "\"buffers\":[{\"byteLength\":" + std::to_string(base64Chars / 4 * 3) +
                             ",\"uri\":\"data:application/octet-stream;base64,";
    const std::string close = std::string(1, last) + "\"}]}";
    std::string text = open;
    text.append(base64Chars - 1, 'A');
    return text + close;
}

// 10,000 nodes in chains 250 deep, with names of the longest length, and one
// skin of 1,024 joints with its inverse bind matrices.
std::string NodesAtTheirLimits()
{
    constexpr std::size_t kChainLength = 250;
    const std::string name(kMaxNameBytes, 'n');
    std::string nodes = "[";
    for (std::size_t i = 0; i < kMaxNodes; ++i) {
        nodes += i ? "," : "";
        nodes += "{\"name\":\"" + name + "\",\"translation\":[0.5,1,0],\"rotation\":[0,0,0,1],\"scale\":[1,1,1]";
        if ((i + 1) % kChainLength != 0 && i + 1 < kMaxNodes)
            nodes += ",\"children\":[" + std::to_string(i + 1) + "]";
        nodes += "}";
    }
    nodes += "]";
    std::string joints = "[";
    for (std::size_t i = 0; i < kMaxJoints; ++i)
        joints += (i ? "," : "") + std::to_string(i);
    joints += "]";
    const std::size_t matrixBytes = kMaxJoints * 64;
    return kHead + "\"nodes\":" + nodes + ",\"skins\":[{\"joints\":" + joints +
           ",\"inverseBindMatrices\":0}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" +
           std::to_string(kMaxJoints) + ",\"type\":\"MAT4\"}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" +
           std::to_string(matrixBytes) + "}],\"buffers\":[{\"byteLength\":" + std::to_string(matrixBytes) +
           ",\"uri\":\"data:application/octet-stream;base64," + ZeroBase64(matrixBytes + 2) + "\"}]}";
}

// 10,000 nodes: a root and its 8,191 children are the joints of one skin,
// and each of the other 1,808 nodes shows a mesh of its own bound to that
// skin (every mesh one triangle, all sharing their accessors).
std::string NodesSharingOneSkin()
{
    constexpr std::size_t kMeshNodes = kMaxNodes - kMaxJoints;
    std::string nodes = "[{\"name\":\"root\",\"children\":[";
    for (std::size_t i = 1; i < kMaxJoints; ++i)
        nodes += (i > 1 ? "," : "") + std::to_string(i);
    nodes += "]}";
    for (std::size_t i = 1; i < kMaxJoints; ++i)
        nodes += ",{\"name\":\"joint " + std::to_string(i) + "\",\"translation\":[0,0,0]}";
    for (std::size_t m = 0; m < kMeshNodes; ++m)
        nodes += ",{\"mesh\":" + std::to_string(m) + ",\"skin\":0}";
    nodes += "]";
    std::string meshes = "[";
    for (std::size_t m = 0; m < kMeshNodes; ++m)
        meshes += std::string(m ? "," : "") +
                  "{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":1,\"WEIGHTS_0\":2},\"indices\":3}]}";
    meshes += "]";
    std::string joints = "[";
    for (std::size_t i = 0; i < kMaxJoints; ++i)
        joints += (i ? "," : "") + std::to_string(i);
    joints += "]";
    // Positions, joints, weights, indices and the identity inverse bind matrices, in that order.
    std::string binary;
    auto put = [&binary](const void* bytes, std::size_t length) {
        binary.append(static_cast<const char*>(bytes), length);
    };
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t jointNumbers[12] = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    const float weights[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::uint32_t indices[3] = {0, 1, 2};
    put(positions, sizeof(positions));
    put(jointNumbers, sizeof(jointNumbers));
    put(weights, sizeof(weights));
    put(indices, sizeof(indices));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (std::size_t j = 0; j < kMaxJoints; ++j)
        put(identity, sizeof(identity));
    std::string base64;
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < binary.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(binary[i]) << 16;
        group |= i + 1 < binary.size() ? static_cast<unsigned char>(binary[i + 1]) << 8 : 0;
        group |= i + 2 < binary.size() ? static_cast<unsigned char>(binary[i + 2]) : 0;
        base64 += kDigits[(group >> 18) & 63];
        base64 += kDigits[(group >> 12) & 63];
        base64 += i + 1 < binary.size() ? kDigits[(group >> 6) & 63] : '=';
        base64 += i + 2 < binary.size() ? kDigits[group & 63] : '=';
    }
    const std::string views = "[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},"
                              "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":24},"
                              "{\"buffer\":0,\"byteOffset\":60,\"byteLength\":48},"
                              "{\"buffer\":0,\"byteOffset\":108,\"byteLength\":12},"
                              "{\"buffer\":0,\"byteOffset\":120,\"byteLength\":" + std::to_string(kMaxJoints * 64) + "}]";
    const std::string accessors =
        "[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,1,0]},"
        "{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"VEC4\"},"
        "{\"bufferView\":2,\"componentType\":5126,\"count\":3,\"type\":\"VEC4\"},"
        "{\"bufferView\":3,\"componentType\":5125,\"count\":3,\"type\":\"SCALAR\"},"
        "{\"bufferView\":4,\"componentType\":5126,\"count\":" + std::to_string(kMaxJoints) + ",\"type\":\"MAT4\"}]";
    return kHead + "\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":" + nodes + ",\"meshes\":" + meshes +
           ",\"skins\":[{\"joints\":" + joints + ",\"inverseBindMatrices\":4}],\"accessors\":" + accessors +
           ",\"bufferViews\":" + views + ",\"buffers\":[{\"byteLength\":" + std::to_string(binary.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + base64 + "\"}]}";
}

// The processor time this thread has had, in seconds: the machine's other
// work does not count in it, as it does in the time on the clock.
double ThreadSeconds()
{
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

void AddWord(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A GLB of a JSON text and a binary chunk.
std::string Glb(std::string json, const std::string& binary)
{
    constexpr std::uint32_t kJsonChunk = 0x4E4F534A, kBinaryChunk = 0x004E4942;
    constexpr std::size_t kHeaderBytes = 12, kChunkHeaderBytes = 8;
    while (json.size() % 4)
        json += ' ';
    std::string bytes = "glTF";
    AddWord(bytes, 2);
    AddWord(bytes, static_cast<std::uint32_t>(kHeaderBytes + 2 * kChunkHeaderBytes + json.size() + binary.size()));
    AddWord(bytes, static_cast<std::uint32_t>(json.size()));
    AddWord(bytes, kJsonChunk);
    bytes += json;
    AddWord(bytes, static_cast<std::uint32_t>(binary.size()));
    AddWord(bytes, kBinaryChunk);
    return bytes + binary;
}

// A GLB whose binary chunk fills the file.
std::string LargestGlb()
{
    constexpr std::size_t kRoomForTheRest = 128;
    const std::size_t binary = kFileBytes - kRoomForTheRest;
    return Glb(kHead + "\"buffers\":[{\"byteLength\":" + std::to_string(binary) + "}]}", std::string(binary, '\0'));
}

// One mesh in a GLB: `vertices` positions (all zero) and `indices` indices
// (spread over the vertices) in its binary chunk, drawn in `mode`.
std::string GlbMesh(std::size_t vertices, std::size_t indices, int mode)
{
    constexpr std::size_t kFloatBytes = 4, kIndexBytes = 4;
    const std::size_t positionBytes = vertices * 3 * kFloatBytes;
    std::string binary(positionBytes + indices * kIndexBytes, '\0');
    for (std::size_t i = 0; i < indices; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>((i * 7919) % vertices);
        for (std::size_t b = 0; b < kIndexBytes; ++b)
            binary[positionBytes + i * kIndexBytes + b] = static_cast<char>((index >> (8 * b)) & 0xFF);
    }
    const std::string json =
        kHead + "\"nodes\":[{\"mesh\":0}],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1," +
        "\"mode\":" + std::to_string(mode) + "}]}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" +
        std::to_string(vertices) + ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[0,0,0]},{\"bufferView\":1," +
        "\"componentType\":5125,\"count\":" + std::to_string(indices) + ",\"type\":\"SCALAR\"}],\"bufferViews\":[" +
        "{\"buffer\":0,\"byteLength\":" + std::to_string(positionBytes) + "},{\"buffer\":0,\"byteOffset\":" +
        std::to_string(positionBytes) + ",\"byteLength\":" + std::to_string(indices * kIndexBytes) +
        "}],\"buffers\":[{\"byteLength\":" + std::to_string(binary.size()) + "}]}";
    return Glb(json, binary);
}

// Every node naming one mesh of as many primitives as the values allow,
// none of them triangles: each node's instance walks them all.
std::string InstancedPrimitives()
{
    constexpr std::size_t kValuesPerNode = 2, kValuesPerPrimitive = 4;  // with its comma
    const std::string nodes = Filled("\"nodes\":[", "{\"mesh\":0}", ",", "]", kMaxNodes);
    const std::size_t primitives = (kFreeValues - kMaxNodes * kValuesPerNode) / kValuesPerPrimitive;
    return Filled(kHead + nodes + ",\"meshes\":[{\"primitives\":[", "{\"mode\":0,\"attributes\":{}}", ",", "]}]}",
                  primitives);
}

// The machine's pace, to read the figures by: one copy of 64 MiB and one
// pass counting a character in it.
double YardstickSeconds()
{
    const std::string bytes(kFileBytes, 'a');
    const auto start = std::chrono::steady_clock::now();
    const std::string copy = bytes;
    volatile std::size_t count = static_cast<std::size_t>(std::count(copy.begin(), copy.end(), 'b'));
    static_cast<void>(count);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Shape {
    const char* label;
    std::function<std::string()> make;
    bool inFolder = false;  // read with the bench's folder, which holds kBufferFile
    bool wholeRound = false;  // also opened, shown and saved as the workbench does
};

// Opens a document read as the workbench does (its bones made in a host),
// shows it (its meshes as one), and saves it as glTF: the seconds all that
// takes, and whether the saved file would open again.
double OpenShowAndSave(const std::string& bytes, bool& savedWell)
{
    const auto start = std::chrono::steady_clock::now();
    Document document;
    std::string reason;
    savedWell = ReadDocumentBytes(bytes, L"", document, reason);
    SubstituteHost host;
    CreateSkeletons(document, host);
    const TriangleMesh shown = document.Triangles();
    const WrittenDocument written =
        WriteGltf(document, ExportedSkeletons(host.document.skeleton), DocumentFormat::Gltf, L"");
    savedWell = savedWell && !shown.vertices.empty() && written.refusal.empty();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::vector<Shape> Shapes()
{
    const std::string extras = kHead + "\"extras\":";
    return {
        {"one number of 64 MiB",
         [] { return Padded(kHead + "\"nodes\":[{\"translation\":[0,", '1', ",0]}]}"); }},
        {"a million numbers at the length limit",
         [=] { return Filled(extras + "[", LongestNumber(), ",", "]}", kFreeValues); }},
        {"a million halfway denormals at the length limit",
         [=] { return Filled(extras + "[", HalfwayDenormal(), ",", "]}", kFreeValues); }},
        {"a million numbers, the last over the length limit",
         [=] { return Filled(extras + "[", LongestNumber(), ",", ",1" + LongestNumber() + "]}", kFreeValues - 1); }},
        {"one string of 64 MiB", [=] { return Padded(extras + "\"", 'a', "\"}"); }},
        {"one string of 64 MiB, broken at its end", [=] { return Padded(extras + "\"", 'a', "\x01\"}"); }},
        {"one string of \\u escapes", [=] { return Filled(extras + "\"", "\\u00e9", "", "\"}", SIZE_MAX); }},
        {"a million strings of escapes",
         [=] {
             return Filled(extras + "[", "\"\\uD83D\\uDE00\\n\\t\\\"\\\\\\/\\u00e9\\u0000\\b\\f\\r\"", ",", "]}",
                           kFreeValues);
         }},
        {"a name of 64 MiB", [] { return Padded(kHead + "\"nodes\":[{\"name\":\"", 'n', "\"}]}"); }},
        {"arrays 64 deep, over and over",
         [=] {
             const int inner = kMaxJsonDepth - 2;  // the document's object and extras' array hold them
             return Filled(extras + "[", std::string(inner, '[') + std::string(inner, ']'), ",", "]}",
                           kFreeValues / (inner + 1));
         }},
        {"a million values, then one level too deep",
         [=] {
             const std::string tooDeep = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
             return Filled(extras + "[", "0", ",", "," + tooDeep + "]}", kFreeValues - kMaxJsonDepth);
         }},
        {"a million zeros", [=] { return Filled(extras + "[", "0", ",", "]}", kFreeValues); }},
        {"a million and one zeros", [=] { return Filled(extras + "[", "0", ",", "]}", kMaxJsonValues + 1); }},
        {"half a million empty objects", [=] { return Filled(extras + "[", "{}", ",", "]}", kFreeValues / 2); }},
        {"one object of a million keys",
         [=] {
             return Filled(extras + "{", [](std::size_t i) { return "\"k" + std::to_string(i) + "\":0"; }, ",", "}}",
                           kFreeValues);
         }},
        {"a million 60-byte keys alike but for their end",
         [=] {
             const std::string prefix(50, 'k');
             const auto key = [&](std::size_t i) { return "\"" + prefix + std::to_string(1000000000 + i) + "\":0"; };
             return Filled(extras + "{", key, ",", "}}", kFreeValues);
         }},
        {"one key of 64 MiB", [=] { return Padded(extras + "{\"", 'k', "\":0}}"); }},
        {"keys of 4 MiB alike but for their end",
         [=] {
             const std::string prefix(4u << 20, 'k');
             const auto key = [&](std::size_t i) { return "\"" + prefix + std::to_string(i % 16) + "\":0"; };
             return Filled(extras + "{", key, ",", "}}", 16);
         }},
        {"a number past the length limit under a key of 64 MiB",
         [=] { return Padded(extras + "{\"", 'k', "\":" + std::string(kNumberChars + 1, '1') + "}}"); }},
        {"a data URI of 64 MiB", [] { return DataUriBuffer('A'); }},
        {"a data URI of 64 MiB that is not base64 at its end", [] { return DataUriBuffer('*'); }},
        {"a third of a million small data URIs, over the buffer limit",
         [] {
             return Filled(kHead + "\"buffers\":[", "{\"byteLength\":3,\"uri\":\"data:;base64,AAAA\"}", ",", "]}",
                           kFreeValues / 3);
         }},
        {"a third of a million buffer views",
         [] {
             return Filled(kHead + "\"buffers\":[{\"byteLength\":3,\"uri\":\"data:;base64,AAAA\"}],\"bufferViews\":[",
                           "{\"buffer\":0,\"byteLength\":3}", ",", "]}", kFreeValues / 3);
         }},
        {"1,024 buffers naming one file, the most there may be",
         [] {
             return Filled(kHead + "\"buffers\":[",
                           "{\"byteLength\":" + std::to_string(kBufferFileBytes.size()) + ",\"uri\":\"" + kBufferFile +
                               "\"}",
                           ",", "]}", kMaxBuffers);
         },
         true},
        {"nodes, joints and names at their limits", NodesAtTheirLimits},
        {"10,000 nodes, 1,808 meshes sharing one skin of 8,192 joints", NodesSharingOneSkin, false, true},
        {"a GLB of 64 MiB", LargestGlb},
        {"a mesh of a million vertices and the most triangles",
         [] { return GlbMesh(1u << 20, kMaxMeshTriangles * 3, kTrianglesMode); }},
        {"a fan of the most indices, three times the most triangles",
         [] { return GlbMesh(3, kMaxMeshIndices, kFanMode); }},
        {"10,000 nodes naming one mesh of 245,000 primitives of points", InstancedPrimitives},
        {"64 MiB of blanks", [] { return Padded("", ' ', "{\"asset\":{\"version\":\"2.0\"}}"); }},
        {"64 MiB of blanks, then a syntax error", [] { return Padded("{", ' ', "x}"); }},
    };
}

// A folder in the temporary folder holding kBufferFile; removed at the end.
class BenchFolder {
public:
    BenchFolder()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"tarsiven-document-read-bench\\";
        CreateDirectoryW(m_path.c_str(), nullptr);
        const HANDLE file = CreateFileW(File().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, kBufferFileBytes.data(), static_cast<DWORD>(kBufferFileBytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    ~BenchFolder()
    {
        DeleteFileW(File().c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring File() const { return m_path + std::wstring(kBufferFile.begin(), kBufferFile.end()); }
    std::wstring m_path;
};
}  // namespace

int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    const BenchFolder folder;
    std::printf("Yardstick: copying 64 MiB and counting a character in it takes %.3f s\n", YardstickSeconds());
    std::printf("Reading documents: each shape read or refused once through ReadDocumentBytes (goal: %.0f s each);\n"
                "the time on the clock, then the processor time of the reading thread\n",
                kGoalSeconds);
    double slowest = 0;
    std::string slowestLabel;
    for (const Shape& shape : Shapes()) {
        if (std::string(shape.label).find(only) == std::string::npos)
            continue;
        const std::string bytes = shape.make();
        Document model;
        std::string reason;
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = ThreadSeconds();
        const bool read = ReadDocumentBytes(bytes, shape.inFolder ? folder.Path() : L"", model, reason);
        const double cpu = ThreadSeconds() - startCpu;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string answer = read ? "read: " + std::to_string(model.bones.size()) + " bones"
                                        : "refused: " + reason.substr(0, kShownReasonBytes) +
                                              (reason.size() > kShownReasonBytes ? "..." : "");
        std::printf("%-55s %6.1f MiB %7.3f s %7.3f s  %s\n", shape.label, static_cast<double>(bytes.size()) / (1 << 20),
                    seconds, cpu, answer.c_str());
        std::fflush(stdout);
        if (shape.wholeRound) {
            bool savedWell = false;
            const double round = OpenShowAndSave(bytes, savedWell);
            std::printf("%-55s %6s     %7.3f s            %s\n", "  the same opened, shown and saved", "", round,
                        savedWell ? "saved: opens again" : "not saved");
            std::fflush(stdout);
            if (round > slowest) {
                slowest = round;
                slowestLabel = std::string(shape.label) + ", opened, shown and saved";
            }
        }
        if (seconds > slowest) {
            slowest = seconds;
            slowestLabel = shape.label;
        }
    }
    std::printf("Slowest: %.3f s (%s), goal %.0f s\n", slowest, slowestLabel.c_str(), kGoalSeconds);
    return 0;
}
