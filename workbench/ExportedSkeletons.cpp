/*
 * Turns the host's bone hierarchy into exported skeletons, one per root bone, and formats numbers
 * for the export files. ExportedSkeletons first builds each skeleton depth-first with parent
 * indices. It then renames every joint against one set of taken names, and that set starts with
 * the skeleton names. FirstNonFiniteBone scans that result, and ExactDecimal prints a float or
 * double in the fewest digits that read back exactly.
 */
#include "ExportedSkeletons.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {
void AddSubtree(const HostSkeleton& skeleton, const HostBone& bone, int parent, ExportedSkeleton& out)
{
    // A bone is pushed before its children, so each joint's parent index is smaller than its own.
    out.joints.push_back({&bone, parent, bone.boneName});
    const int self = static_cast<int>(out.joints.size()) - 1;
    for (const HostBone* child : skeleton.ChildrenOf(&bone))
        AddSubtree(skeleton, *child, self, out);
}

bool AllFinite(const Matrix4& m)
{
    for (float value : m.m)
        if (!std::isfinite(value))
            return false;
    return true;
}
}  // namespace

std::vector<ExportedSkeleton> ExportedSkeletons(const HostSkeleton& skeleton)
{
    std::vector<ExportedSkeleton> skeletons;
    for (const HostBone* root : skeleton.ChildrenOf(nullptr)) {
        ExportedSkeleton exported;
        exported.name = "Skeleton " + std::to_string(skeletons.size() + 1);
        AddSubtree(skeleton, *root, -1, exported);
        skeletons.push_back(std::move(exported));
    }

    // Skeleton names are reserved first, so a bone named 'Skeleton 1' in skeleton 1 becomes
    // 'Skeleton 1 (2)'.
    std::set<std::string> taken;
    for (ExportedSkeleton& exported : skeletons)
        taken.insert(exported.name);
    for (size_t k = 0; k < skeletons.size(); ++k) {
        for (ExportedJoint& joint : skeletons[k].joints) {
            std::string name = k == 0 ? joint.name : skeletons[k].name + ":" + joint.name;
            std::string unique = name;
            // Suffixes start at 2: a second 'Hip' becomes 'Hip (2)', and a third becomes 'Hip
            // (3)'.
            for (int n = 2; taken.count(unique); ++n)
                unique = name + " (" + std::to_string(n) + ")";
            taken.insert(unique);
            joint.name = unique;
        }
    }
    return skeletons;
}

const HostBone* FirstNonFiniteBone(const std::vector<ExportedSkeleton>& skeletons)
{
    for (const ExportedSkeleton& exported : skeletons)
        for (const ExportedJoint& joint : exported.joints)
            if (!AllFinite(joint.bone->local) || !AllFinite(joint.bone->World()))
                return joint.bone;
    return nullptr;
}

namespace {
// The fewest significant digits that read back as `value`; an exponent only
// for the very small and the very large (90, not 9e+01).
template <typename Real>
std::string Shortest(Real value, int maxDigits, Real (*read)(const char*, char**))
{
    const double magnitude = std::fabs(static_cast<double>(value));
    // In the plain range, an exact %g text with an exponent is passed over: 90 at one digit prints
    // '9e+01', so two digits give '90'.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e9);
    char text[40];
    // Nine digits are enough to round-trip any float and 17 any double, so the loop reaches an
    // exact text.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (read(text, nullptr) == value && (!plain || !std::strchr(text, 'e')))
            break;
    }
    return text;
}
}  // namespace

std::string ExactDecimal(float value) { return Shortest<float>(value, 9, std::strtof); }

std::string ExactDecimal(double value) { return Shortest<double>(value, 17, std::strtod); }
