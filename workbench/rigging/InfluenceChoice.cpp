#include "InfluenceChoice.h"

#include <algorithm>
#include <cmath>

VertexInfluences StrongestInfluences(std::vector<JointHeat>& heats, std::uint16_t fallback)
{
    heats.erase(std::remove_if(heats.begin(), heats.end(),
                               [](const JointHeat& h) { return !(h.heat > 0 && std::isfinite(h.heat)); }),
                heats.end());
    const auto heavier = [](const JointHeat& a, const JointHeat& b) {
        return a.heat > b.heat || (a.heat == b.heat && a.joint < b.joint);
    };
    const std::size_t kept = std::min(kMaxInfluences, heats.size());
    std::partial_sort(heats.begin(), heats.begin() + kept, heats.end(), heavier);
    double total = 0;
    for (std::size_t k = 0; k < kept; ++k)
        total += heats[k].heat;
    std::size_t used = 0;
    double usedTotal = 0;
    while (used < kept && heats[used].heat >= kMinInfluenceWeight * total)
        usedTotal += heats[used++].heat;

    VertexInfluences result;
    if (used == 0) {
        result.joints[0] = fallback;
        result.weights[0] = 1;
        return result;
    }
    // The heaviest takes what the others leave, so the float sum is 1.
    float others = 0;
    for (std::size_t k = 1; k < used; ++k) {
        result.joints[k] = heats[k].joint;
        result.weights[k] = static_cast<float>(heats[k].heat / usedTotal);
        others += result.weights[k];
    }
    result.joints[0] = heats[0].joint;
    result.weights[0] = 1.0f - others;
    // Near-equal weights may round out of order (three thirds: the first
    // becomes a hair lighter than the others); put the first back in place.
    for (std::size_t k = 1; k < used && result.weights[k] > result.weights[k - 1]; ++k) {
        std::swap(result.weights[k], result.weights[k - 1]);
        std::swap(result.joints[k], result.joints[k - 1]);
    }
    return result;
}
