/*
 * Builds the tests' characters from Proportions. Boxes lays the body out as axis-aligned boxes in
 * metres and derives the joints from the same measures. MakeCharacter takes out the boxes that
 * must be separate pieces (every box of a robot, a sword and a worn hat) and emits each through
 * AddClosedBox. It fills the remaining boxes into a voxel grid and emits the outer faces of the
 * filled voxels as one mesh whose faces share the grid's corners. Inside decides containment by
 * the parity of ray crossings, and CharacterGltf packs positions and indices into a glTF with one
 * base64 data URI buffer.
 */
#include "TestCharacters.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {
// Extents along x, y and z, each from the lower to the higher value; part labels every vertex the
// box yields.
struct Box {
    double x0, x1, y0, y1, z0, z1;
    BodyPart part;
};

// The character's boxes and joints, in metres.
std::vector<Box> Boxes(const Proportions& p, std::map<std::string, std::array<double, 3>>& joints)
{
    // With height 1.8 and width and head 1, this gives footTop 0.081, crotch 0.846, legCentre
    // 0.099, torsoTop 1.494, torsoHalf 0.162 and shoulder 1.44, with the hands' ends at ±0.9, so
    // the arm span equals the height.
    const double H = p.height, f = p.width, h = p.head;
    const double footTop = 0.045 * H, crotch = 0.47 * H;
    const double legHalf = 0.035 * H * f, legCentre = legHalf + 0.02 * H * f, footHalf = 0.05 * H * f;
    const double headHeight = 0.13 * H * h, neckHeight = 0.04 * H;
    const double torsoTop = H - headHeight - neckHeight, torsoHalf = legCentre + legHalf;
    const double armHalf = 0.025 * H * f, handHalf = 0.038 * H * f, shoulder = torsoTop - 0.03 * H;
    const double reach = H / 2, handLength = 0.1 * H;
    // The order counts: feet 0–1, legs 2–3, torso 4, neck 5, head 6, then the arms and hands at
    // 7–10, which the armsDown branch erases by position.
    std::vector<Box> boxes = {
        {legCentre - footHalf, legCentre + footHalf, 0, footTop, -0.03 * H, 0.12 * H, BodyPart::LeftLeg},
        {-legCentre - footHalf, -legCentre + footHalf, 0, footTop, -0.03 * H, 0.12 * H, BodyPart::RightLeg},
        {legCentre - legHalf, legCentre + legHalf, footTop, crotch, -legHalf, legHalf, BodyPart::LeftLeg},
        {-legCentre - legHalf, -legCentre + legHalf, footTop, crotch, -legHalf, legHalf, BodyPart::RightLeg},
        {-torsoHalf, torsoHalf, crotch, torsoTop, -0.06 * H * f, 0.06 * H * f, BodyPart::Torso},
        {-0.025 * H, 0.025 * H, torsoTop, torsoTop + neckHeight, -0.025 * H, 0.025 * H, BodyPart::Head},
        {-0.06 * H * h, 0.06 * H * h, torsoTop + neckHeight, H, -0.07 * H * h, 0.07 * H * h, BodyPart::Head},
        {torsoHalf, reach - handLength, shoulder - armHalf, shoulder + armHalf, -armHalf, armHalf, BodyPart::LeftArm},
        {-(reach - handLength), -torsoHalf, shoulder - armHalf, shoulder + armHalf, -armHalf, armHalf, BodyPart::RightArm},
        {reach - handLength, reach, shoulder - handHalf, shoulder + handHalf, -0.02 * H, 0.02 * H, BodyPart::LeftArm},
        {-reach, -(reach - handLength), shoulder - handHalf, shoulder + handHalf, -0.02 * H, 0.02 * H, BodyPart::RightArm},
    };
    if (p.armsDown) {
        // The arms hang from the shoulders beside the torso instead.
        boxes.erase(boxes.begin() + 7, boxes.begin() + 11);
        const double armLength = 0.35 * H;
        // Each hanging arm is 2·armHalf wide, against the torso's side at ±torsoHalf, reaching
        // 0.35·H below the shoulder.
        boxes.push_back({torsoHalf, torsoHalf + 2 * armHalf, shoulder - armLength, shoulder + armHalf, -armHalf, armHalf,
                         BodyPart::LeftArm});
        boxes.push_back({-torsoHalf - 2 * armHalf, -torsoHalf, shoulder - armLength, shoulder + armHalf, -armHalf,
                         armHalf, BodyPart::RightArm});
    }
    if (p.hat)
        boxes.push_back({0.1 * H * h, 0.2 * H * h, H - 0.08 * H, H + 0.02 * H, -0.05 * H, 0.05 * H, BodyPart::Hat});
    if (p.wornHat)
        boxes.push_back({-0.1 * H * h, 0.1 * H * h, H - 0.04 * H, H + 0.1 * H, -0.1 * H * h, 0.1 * H * h, BodyPart::Hat});
    if (p.sword) {
        // The middle of the right hand's box along x (the right side is −x), so the blade passes
        // through the hand and hangs 0.5·H below the shoulder.
        const double grip = -(reach - handLength / 2);
        boxes.push_back({grip - 0.004 * H, grip + 0.004 * H, shoulder - 0.5 * H, shoulder + 0.06 * H, -0.015 * H,
                         0.015 * H, BodyPart::Sword});
    }
    // The wrist is the hand box's inner end; with height 1.8 the hip sits at 0.936.
    const double hipY = crotch + 0.05 * H, wrist = reach - handLength;
    joints = {
        {"hip", {0, hipY, 0}},
        {"neckDummy", {0, shoulder, 0}},
        {"neck", {0, torsoTop, 0}},
        {"head", {0, torsoTop + neckHeight, 0}},
        {"figureHair", {0, H, 0}},
        {"lCollar", {torsoHalf / 4, shoulder, 0}},
        {"rCollar", {-torsoHalf / 4, shoulder, 0}},
        {"lShldr", {torsoHalf, shoulder, 0}},
        {"rShldr", {-torsoHalf, shoulder, 0}},
        {"lForearm", {(torsoHalf + wrist) / 2, shoulder, 0}},
        {"rForearm", {-(torsoHalf + wrist) / 2, shoulder, 0}},
        {"lHand", {wrist, shoulder, 0}},
        {"rHand", {-wrist, shoulder, 0}},
        {"lThigh", {legCentre, crotch, 0}},
        {"rThigh", {-legCentre, crotch, 0}},
        {"lShin", {legCentre, (crotch + footTop) / 2, 0}},
        {"rShin", {-legCentre, (crotch + footTop) / 2, 0}},
        {"lFoot", {legCentre, footTop, 0}},
        {"rFoot", {-legCentre, footTop, 0}},
    };
    // The spine between the hip and the base of the neck, as the tool's template spaces it.
    joints["abdomen"] = {0, hipY + (shoulder - hipY) / 4.6, 0};
    joints["chest"] = {0, hipY + (shoulder - hipY) * 2.6 / 4.6, 0};
    return boxes;
}
}  // namespace

namespace {
// A box as a closed piece of its own: eight corners, twelve triangles wound
// outwards.
void AddClosedBox(const Box& b, TestCharacter& character)
{
    // Parts has one entry per vertex, so its size is the index this box's first corner will get.
    const std::uint32_t first = static_cast<std::uint32_t>(character.parts.size());
    // Bit 0 of the corner number picks x1, bit 1 picks y1 and bit 2 picks z1; corner 5 is (x1, y0,
    // z1).
    for (int corner = 0; corner < 8; ++corner) {
        character.positions.insert(character.positions.end(),
                                   {static_cast<float>(corner & 1 ? b.x1 : b.x0), static_cast<float>(corner & 2 ? b.y1 : b.y0),
                                    static_cast<float>(corner & 4 ? b.z1 : b.z0)});
        character.parts.push_back(b.part);
    }
    // Each face's corners counter-clockwise seen from outside.
    const std::uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // Each quad a, b, c, d becomes the triangles a, b, c and a, c, d, keeping its winding.
    for (const auto& f : faces)
        character.indices.insert(character.indices.end(), {first + f[0], first + f[1], first + f[2], first + f[0],
                                                           first + f[2], first + f[3]});
}
}  // namespace

TestCharacter MakeCharacter(const Proportions& proportions)
{
    TestCharacter character;
    character.height = proportions.height;
    std::vector<Box> boxes = Boxes(proportions, character.joints);
    // Pieces of their own: every box of a robot, and a sword.
    for (std::size_t b = boxes.size(); b-- > 0;)
        if (proportions.robot || boxes[b].part == BodyPart::Sword ||
            (proportions.wornHat && boxes[b].part == BodyPart::Hat)) {
            AddClosedBox(boxes[b], character);
            boxes.erase(boxes.begin() + b);
        }
    // A robot leaves nothing to voxelise, so its mesh is only the closed boxes.
    if (boxes.empty())
        return character;
    // A height of 1.8 at 100 voxels tall gives 0.018 m voxels.
    const double voxel = proportions.height / proportions.voxelsTall;
    // The voxel grid covers every box, with a border.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (const Box& b : boxes) {
        const double l[3] = {b.x0, b.y0, b.z0}, u[3] = {b.x1, b.y1, b.z1};
        for (int a = 0; a < 3; ++a)
            lo[a] = std::min(lo[a], l[a]), hi[a] = std::max(hi[a], u[a]);
    }
    int n[3];
    for (int a = 0; a < 3; ++a) {
        // The low corner is snapped down to the grid, then lowered by one more voxel, and two
        // extra cells are added. With lo 0.05 and voxel 0.018, floor(2.78) gives 0.036, which
        // becomes 0.018. This keeps every filled voxel away from the grid's edge.
        lo[a] = std::floor(lo[a] / voxel) * voxel - voxel;
        n[a] = static_cast<int>(std::ceil((hi[a] - lo[a]) / voxel)) + 2;
    }
    // Where boxes overlap, the later box's part overwrites the earlier one's.
    std::vector<int> cell(static_cast<std::size_t>(n[0]) * n[1] * n[2], -1);  // a box's part, or -1
    // Cells are laid out with x fastest, then y, then z.
    auto index = [&](int i, int j, int k) { return (static_cast<std::size_t>(k) * n[1] + j) * n[0] + i; };
    auto filled = [&](int i, int j, int k) {
        return i >= 0 && j >= 0 && k >= 0 && i < n[0] && j < n[1] && k < n[2] && cell[index(i, j, k)] >= 0;
    };
    // Each box covers the voxels between its faces rounded to the grid.
    for (const Box& b : boxes) {
        const double from[3] = {b.x0, b.y0, b.z0}, to[3] = {b.x1, b.y1, b.z1};
        int first[3], last[3];
        for (int a = 0; a < 3; ++a) {
            // Faces are rounded to the nearest grid line, so a box thinner than about half a voxel
            // may cover no cell at all.
            first[a] = static_cast<int>(std::lround((from[a] - lo[a]) / voxel));
            last[a] = static_cast<int>(std::lround((to[a] - lo[a]) / voxel));
        }
        for (int k = first[2]; k < last[2]; ++k)
            for (int j = first[1]; j < last[1]; ++j)
                for (int i = first[0]; i < last[0]; ++i)
                    cell[index(i, j, k)] = static_cast<int>(b.part);
    }
    // The surface: each voxel face with no voxel beyond it, two triangles
    // wound outwards, corners shared through the grid's points.
    std::map<std::array<int, 3>, std::uint32_t> corners;
    auto corner = [&](int i, int j, int k, BodyPart part) {
        const auto found = corners.find({i, j, k});
        if (found != corners.end())
            return found->second;
        const std::uint32_t v = static_cast<std::uint32_t>(character.parts.size());
        character.positions.insert(character.positions.end(),
                                   {static_cast<float>(lo[0] + i * voxel), static_cast<float>(lo[1] + j * voxel),
                                    static_cast<float>(lo[2] + k * voxel)});
        character.parts.push_back(part);
        corners[{i, j, k}] = v;
        return v;
    };
    for (int k = 0; k < n[2]; ++k)
        for (int j = 0; j < n[1]; ++j)
            for (int i = 0; i < n[0]; ++i) {
                if (!filled(i, j, k))
                    continue;
                const BodyPart part = static_cast<BodyPart>(cell[index(i, j, k)]);
                for (int axis = 0; axis < 3; ++axis)
                    for (int side = 0; side < 2; ++side) {
                        int d[3] = {0, 0, 0};
                        d[axis] = side ? 1 : -1;
                        // A face between two filled voxels is inside the body and is skipped,
                        // whatever the two voxels' parts are.
                        if (filled(i + d[0], j + d[1], k + d[2]))
                            continue;
                        // The face's corners, counter-clockwise seen from outside.
                        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
                        // The face lies on the voxel's low plane for side 0 and on its high plane
                        // for side 1.
                        int base[3] = {i, j, k};
                        base[axis] += side;
                        std::uint32_t quad[4];
                        const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                        for (int q = 0; q < 4; ++q) {
                            int p[3] = {base[0], base[1], base[2]};
                            // For side 0 the steps are taken in the order 0, 3, 2, 1, reversing
                            // the winding so that faces on the −axis side also face outwards.
                            p[a1] += steps[side ? q : (4 - q) % 4][0];
                            p[a2] += steps[side ? q : (4 - q) % 4][1];
                            quad[q] = corner(p[0], p[1], p[2], part);
                        }
                        character.indices.insert(character.indices.end(),
                                                 {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
                    }
            }
    return character;
}

// Counts the triangles the ray hits ahead of the point, and an odd count means inside, which holds
// only for a closed mesh. The tilted ray keeps off the shared edges of triangles, where one
// crossing could be counted twice or missed.
bool TestCharacter::Inside(const std::array<double, 3>& point) const
{
    // A ray off every axis and grid line: (1, 0.013, 0.007).
    const double dir[3] = {1, 0.013, 0.007};
    int crossings = 0;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        double v[3][3];
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                v[c][a] = positions[3 * indices[t + c] + a];
        // Moller-Trumbore.
        double e1[3], e2[3], p[3], s[3], q[3];
        for (int a = 0; a < 3; ++a)
            e1[a] = v[1][a] - v[0][a], e2[a] = v[2][a] - v[0][a], s[a] = point[a] - v[0][a];
        p[0] = dir[1] * e2[2] - dir[2] * e2[1], p[1] = dir[2] * e2[0] - dir[0] * e2[2], p[2] = dir[0] * e2[1] - dir[1] * e2[0];
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // A ray parallel to the triangle's plane cannot cross it.
        if (std::fabs(det) < 1e-15)
            continue;
        // Here u and w are barycentric coordinates and distance is the ray's parameter; dir is not
        // unit length, so only the sign of distance is used.
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
        q[0] = s[1] * e1[2] - s[2] * e1[1], q[1] = s[2] * e1[0] - s[0] * e1[2], q[2] = s[0] * e1[1] - s[1] * e1[0];
        const double w = (dir[0] * q[0] + dir[1] * q[1] + dir[2] * q[2]) / det;
        const double distance = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        if (u >= 0 && w >= 0 && u + w <= 1 && distance > 0)
            ++crossings;
    }
    return crossings % 2 == 1;
}

// Standard base64 with '=' padding: the two bytes "Ma" make the group 0x4D6100, which gives
// "TWE=".
std::string Base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

std::string CharacterGltf(const TestCharacter& character)
{
    // The vectors' raw bytes, copied as they lie in memory.
    const std::string positions(reinterpret_cast<const char*>(character.positions.data()),
                                character.positions.size() * sizeof(float));
    const std::string indices(reinterpret_cast<const char*>(character.indices.data()),
                              character.indices.size() * sizeof(std::uint32_t));
    // Bounds of the positions for the POSITION accessor's min and max, which glTF requires.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t v = 0; v < character.positions.size(); v += 3)
        for (int a = 0; a < 3; ++a)
            lo[a] = std::min(lo[a], character.positions[v + a]), hi[a] = std::max(hi[a], character.positions[v + a]);
    const std::size_t vertices = character.positions.size() / 3;
    // One buffer holds the positions, then the indices. The index view starts at the positions'
    // byte length, a multiple of 4, so the 32-bit indices stay aligned. The glTF codes 5126 and
    // 5125 mean float and unsigned int components, and 34962 and 34963 mark vertex and index
    // buffers.
    nlohmann::json document = {
        {"asset", {{"version", "2.0"}, {"generator", "the workbench tests"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {{{"name", "Character"}, {"mesh", 0}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
        {"accessors",
         {{{"bufferView", 0}, {"componentType", 5126}, {"count", vertices}, {"type", "VEC3"},
           {"min", {lo[0], lo[1], lo[2]}}, {"max", {hi[0], hi[1], hi[2]}}},
          {{"bufferView", 1}, {"componentType", 5125}, {"count", character.indices.size()}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positions.size()}, {"target", 34962}},
          {{"buffer", 0}, {"byteOffset", positions.size()}, {"byteLength", indices.size()}, {"target", 34963}}}},
        {"buffers",
         {{{"byteLength", positions.size() + indices.size()},
           {"uri", "data:application/octet-stream;base64," + Base64(positions + indices)}}}},
    };
    return document.dump();
}
