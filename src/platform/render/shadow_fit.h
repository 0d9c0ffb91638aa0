#pragma once
// Where the key light's shadow map looks: an orthographic box along the light around the
// part of the camera's view where shadow casters are. The box's size moves in coarse
// steps and its corner in whole texels, so shadow edges hold still while objects move.
#include <span>
#include <utility>

#include "platform/core/math.h"

namespace platform {

struct ShadowBox {
    bool valid = false;     // false: no caster in view, nothing to draw
    Mat4 worldToClip{1};    // the caster pass's view-projection
    Mat4 worldToShadow{1};  // receivers: map uv in x, y and compared depth in z, all 0..1
    float texelWorld = 0;   // world size of one map texel
};

// World to light space (a rotation): z along the light, x and y across it.
Mat4 LightRotation(const Vec3& lightDirection);

// viewCorners: the camera's view slice (8 world points, near and far); casters: world
// boxes (min, max) of the shadow casters. Casters outside the view slice's reach across
// the light are left out; casters between the light and the view keep their shadow.
ShadowBox FitShadowBox(const Vec3& lightDirection, std::span<const Vec3> viewCorners,
                       std::span<const std::pair<Vec3, Vec3>> casters, int mapSize);

}  // namespace platform
