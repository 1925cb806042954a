#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

// What the motion tests build for themselves, apart from the workbench's
// code: skeletons of ours standing in a T-pose or an A-pose, and capture
// skeletons written out as BVH text, with their own forward kinematics
// (3x3 matrices, column vectors, each joint's rotation channels composed
// in the order listed).

using Vec = std::array<double, 3>;
using Mat = std::array<std::array<double, 3>, 3>;  // [row][column]

Vec operator+(const Vec& a, const Vec& b);
Vec operator-(const Vec& a, const Vec& b);
Vec operator*(double s, const Vec& v);
Vec operator*(const Mat& m, const Vec& v);
Mat operator*(const Mat& a, const Mat& b);
double LengthOf(const Vec& v);
Vec Unit(const Vec& v);
// The angle between two directions, in degrees.
double DegreesBetween(const Vec& a, const Vec& b);
// The turn by `degrees` about the x, y or z axis (0, 1, 2).
Mat AxisMatrix(int axis, double degrees);
Mat Identity();
Mat Transposed(const Mat& m);
// A unit quaternion (w, x, y, z) as a matrix, by the usual formula.
Mat QuaternionMatrix(double w, double x, double y, double z);

// One of our skeletons: the 21 joints by name, parents first, at rest.
struct OurJoint {
    std::string name;
    int parent;
    Vec rest;
};
// A figure 1.8 units tall, facing +z, its left on +x; the upper arms
// `armDegrees` below level (0: a T-pose, 30: an A-pose).
std::vector<OurJoint> OurSkeleton(double armDegrees);
int IndexOf(const std::vector<OurJoint>& joints, const std::string& name);

// A capture skeleton and its frames, for BVH text.
struct CaptureJoint {
    std::string name;        // "" for an end site
    int parent;
    Vec offset;
    std::string order;       // the rotation channels' axes in the order listed, "ZXY"; "" for none
    bool position = false;   // position channels before the rotations
};
struct CaptureFrame {
    std::vector<Vec> angles;     // per joint, degrees about x, y and z (used in the joint's order)
    Vec rootPosition{};          // the root's position channels
};
struct Capture {
    std::vector<CaptureJoint> joints;
    std::vector<CaptureFrame> frames;
    double frameSeconds = 1.0 / 30;

    std::string Bvh() const;
    // Every joint's world rotation and place at a frame (BVH's rules).
    void Pose(std::size_t frame, std::vector<Mat>& turns, std::vector<Vec>& places) const;
    int Index(const std::string& name) const;
    CaptureFrame RestFrame() const;  // every channel 0
};

// A 40-joint skeleton named as the common capture libraries name theirs
// (Hips, Spine, Spine1, Spine2, Neck, Neck1, Head, HeadTop_End,
// LeftShoulder, LeftArm, LeftArmRoll, LeftForeArm, LeftHand, fingers,
// LeftUpLeg, LeftLeg, LeftFoot, LeftToeBase, ...), shaped like `ours`
// scaled by `scale` (every bone of ours pointing the same way), the joints
// we do not have in between; its rotation channels in several orders.
Capture CaptureLike(const std::vector<OurJoint>& ours, double scale);

// A capture skeleton from rows, each joint placed where one of ours stands
// (`at`), or a share `t` of the way from there to another (`towards`),
// every place scaled by `scale`; rotation channels in several orders, the
// root's position channels too; one rest frame.
struct CaptureRow {
    CaptureRow(std::string name_, std::string parent_, std::string at_, std::string towards_ = "", double t_ = 0)
        : name(std::move(name_)), parent(std::move(parent_)), at(std::move(at_)), towards(std::move(towards_)), t(t_)
    {
    }
    std::string name, parent, at, towards;
    double t;
};
Capture CaptureFrom(const std::vector<OurJoint>& ours, double scale, const std::vector<CaptureRow>& rows);

// Our skeleton posed by a clip's turns and root shift at a frame: each
// joint carried from its parent by the parent's turn (the turns as w, x, y, z).
std::vector<Vec> PosedPlaces(const std::vector<OurJoint>& ours, const std::vector<std::array<double, 4>>& turns,
                             const Vec& shift);
