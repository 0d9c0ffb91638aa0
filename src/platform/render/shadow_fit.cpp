#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>

namespace platform {

Mat4 LightRotation(const Vec3& lightDirection) {
    Vec3 f = glm::normalize(lightDirection);
    // Left-handed: right = up x forward.
    Vec3 up = std::abs(f.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Vec3 r = glm::normalize(glm::cross(up, f));
    Vec3 u = glm::cross(f, r);
    Mat4 m(1);
    // Rows are the light's axes: light-space x = dot(r, p) and so on.
    for (int c = 0; c < 3; ++c) {
        m[c][0] = r[c];
        m[c][1] = u[c];
        m[c][2] = f[c];
    }
    return m;
}

ShadowBox FitShadowBox(const Vec3& lightDirection, std::span<const Vec3> viewCorners,
                       std::span<const std::pair<Vec3, Vec3>> casters, int mapSize) {
    ShadowBox box;
    if (viewCorners.empty() || casters.empty() || mapSize <= 0) return box;
    Mat4 toLight = LightRotation(lightDirection);

    Vec3 vlo(0), vhi(0);
    for (size_t i = 0; i < viewCorners.size(); ++i) {
        Vec3 p = TransformPoint(toLight, viewCorners[i]);
        vlo = i ? glm::min(vlo, p) : p;
        vhi = i ? glm::max(vhi, p) : p;
    }
    bool any = false;
    Vec3 clo(0), chi(0);
    for (const auto& [lo, hi] : casters) {
        const auto [blo, bhi] = TransformBounds(toLight, lo, hi);
        // A caster whose shadow cannot land in view is left out; so is one wholly behind
        // everything the camera sees.
        if (bhi.x < vlo.x || blo.x > vhi.x || bhi.y < vlo.y || blo.y > vhi.y || blo.z > vhi.z)
            continue;
        clo = any ? glm::min(clo, blo) : blo;
        chi = any ? glm::max(chi, bhi) : bhi;
        any = true;
    }
    if (!any) return box;

    // Across the light: where casters and the view overlap.
    float x0 = std::max(vlo.x, clo.x), x1 = std::min(vhi.x, chi.x);
    float y0 = std::max(vlo.y, clo.y), y1 = std::min(vhi.y, chi.y);
    float side = std::max({x1 - x0, y1 - y0, 1e-3f});
    // Coarse size steps (eighths of a power of two) and a corner on whole texels.
    float step = std::exp2(std::floor(std::log2(side))) / 8;
    side = std::ceil(side / step) * step * (1 + 2.f / mapSize);
    float texel = side / mapSize;
    float minX = std::floor(((x0 + x1) * 0.5f - side * 0.5f) / texel) * texel;
    float minY = std::floor(((y0 + y1) * 0.5f - side * 0.5f) / texel) * texel;
    // Along the light: from the nearest caster to the farthest one; receivers past it
    // compare at depth 1 (ShadowVisibility clamps) and stay shadowed where a caster covers
    // them.
    float margin = std::max(texel * 2, (chi.z - clo.z) * 0.01f);
    float minZ = clo.z - margin, maxZ = chi.z + margin;

    Mat4 ortho(1);
    ortho[0][0] = 2 / side;
    ortho[1][1] = 2 / side;
    ortho[2][2] = 2 / (maxZ - minZ);
    ortho[3][0] = -1 - 2 * minX / side;
    ortho[3][1] = -1 - 2 * minY / side;
    ortho[3][2] = -1 - 2 * minZ / (maxZ - minZ);
    box.worldToClip = ortho * toLight;
    // To 0..1, minus a texel's worth of depth so flat lit faces never shadow themselves.
    float depthBias = texel / (maxZ - minZ);
    Mat4 bias(1);
    bias[0][0] = bias[1][1] = bias[2][2] = 0.5f;
    bias[3][0] = bias[3][1] = 0.5f;
    bias[3][2] = 0.5f - depthBias;
    box.worldToShadow = bias * box.worldToClip;
    box.texelWorld = texel;
    box.valid = true;
    return box;
}

}  // namespace platform
