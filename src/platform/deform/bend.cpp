#include "platform/deform/bend.h"

#include <algorithm>
#include <cmath>

namespace platform::deform {

void ApplyBend(const Bend& bend, const std::vector<Vec3>& positions,
               const std::vector<Vec3>& normals, std::vector<Vec3>& outPositions,
               std::vector<Vec3>& outNormals) {
    outPositions = positions;
    outNormals = normals;
    const int s = static_cast<int>(bend.axis), h = static_cast<int>(bend.toward);
    if (s == h || positions.empty()) return;
    float from = bend.from, to = bend.to;
    if (!bend.limited) {
        from = to = positions[0][s] - bend.gizmo[s];
        for (const Vec3& p : positions) {
            from = std::min(from, p[s] - bend.gizmo[s]);
            to = std::max(to, p[s] - bend.gizmo[s]);
        }
    }
    if (to - from <= 1e-9f || std::abs(bend.angle) < 1e-6f) return;
    // Arc of curvature k over the stretch: radius R = 1 / k about a centre R along toward.
    const float k = bend.angle * kDeg2Rad / (to - from);
    const float R = 1 / k;
    const float inward = k > 0 ? 1.f : -1.f;
    const bool hasNormals = normals.size() == positions.size();
    for (size_t i = 0; i < positions.size(); ++i) {
        const Vec3 local = positions[i] - bend.gizmo;
        const float along = local[s];
        const float clamped = std::clamp(along, from, to);
        const float theta = k * clamped;
        const float beyond = along - clamped;  // rigid continuation past the stretch
        const float height = local[h] + inward * bend.coil * std::abs(theta) / (2 * 3.14159265f);
        const float r = R - height;
        const float c = std::cos(theta), sn = std::sin(theta);
        Vec3 out = local;
        out[s] = r * sn + beyond * c;
        out[h] = R - r * c + beyond * sn;
        outPositions[i] = out + bend.gizmo;
        if (hasNormals) {
            // The arc stretches the surface along the axis by (1 - k h): normals scale the
            // other way before turning with the arc.
            Vec3 n = normals[i];
            float a = n[s], b = n[h];
            if (beyond == 0) a /= std::max(1 - k * local[h], 1e-3f);
            Vec3 m = n;
            m[s] = a * c - b * sn;
            m[h] = a * sn + b * c;
            float len = glm::length(m);
            outNormals[i] = len > 1e-12f ? m / len : n;
        }
    }
}

}  // namespace platform::deform
