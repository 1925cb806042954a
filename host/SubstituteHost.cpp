/*
 * Lists the host objects whose reference counts are off, walking the document, the views, the
 * preview mesh, the skeleton, every edit context and every bone.
 */
#include "SubstituteHost.h"

namespace {
template <typename Object>
void Check(const Object& object, std::vector<std::string>& out)
{
    // A count of 3 is reported as "name 2"; an object that was over-released is still listed, as
    // "name 0", even after later AddRefs bring its count back to 1.
    if (object.ForeignReferences() != 0 || object.OverReleases() != 0)
        out.push_back(object.Name() + " " + std::to_string(object.ForeignReferences()));
}
}  // namespace

std::vector<std::string> SubstituteHost::UnbalancedReferences() const
{
    std::vector<std::string> out;
    Check(document, out);
    Check(views, out);
    Check(document.feedbackMesh, out);
    Check(document.skeleton, out);
    for (const auto& context : document.editContexts)
        Check(*context, out);
    for (const auto& bone : document.skeleton.Bones())
        Check(*bone, out);
    return out;
}
