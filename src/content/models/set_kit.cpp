/*
 * Supplies the sets with shader presets, a wood colour computed from position, and a few basic
 * solids and sheets. Sheet builds its grid vertex by vertex and settles facing and normals itself;
 * the solids only prepare an outline, profile or path and leave the meshing to the kit's Extrude,
 * Revolve and Loft.
 */
#include "content/models/set_kit.h"

#include <algorithm>
#include <cmath>

namespace content::sets {

using namespace platform::model;

Surface Glossy(Color tint) {
    return Surface{.color = tint, .floats = {{"_Specular", 0.35f}, {"_Smoothness", 0.75f}}};
}

Surface Satin(Color tint) {
    return Surface{.color = tint, .floats = {{"_Specular", 0.12f}, {"_Smoothness", 0.4f}}};
}

Surface Metal(Color tint) {
    return Surface{.color = tint, .floats = {{"_Specular", 0.65f}, {"_Smoothness", 0.85f}}};
}

Surface Backdrop(Color tint) {
    return Surface{
        .color = tint,
        .floats = {{"_Specular", 0.02f}, {"_Smoothness", 0.2f}, {"_Rim", 0}, {"_Wrap", 0.35f}}};
}

Surface Glow(Color tint) {
    // Selects a different shader by name and so sets none of the floats the other presets use.
    return Surface{.shader = "Atelier/Unlit", .color = tint};
}

Color WoodGrain(Vec3 p, int axis, float scale, Color light, Color dark) {
    const float along = p[axis];
    // axis is 0, 1 or 2; the two cross-grain coordinates follow cyclically, so axis 1 gives a = z
    // and b = x.
    const float a = p[(axis + 1) % 3], b = p[(axis + 2) % 3];
    // Rings of a log seen from the side: distance from a core a little off the piece,
    // nudged by slow waves along the grain so the bands are not ruler-straight.
    const float r = std::sqrt((a + 3.1f * scale) * (a + 3.1f * scale) +
                              (b - 1.7f * scale) * (b - 1.7f * scale));
    // Slow along the grain (a few waves over a piece), so the fibres read as long lines.
    const float wave = 0.35f * std::sin(along / scale * 0.12f + a * 0.8f / scale) +
                       0.15f * std::sin(along / scale * 0.31f);
    // One full ring per `scale` units of distance, shifted by at most half a ring by the wave.
    // scale must not be zero.
    const float ring = 0.5f + 0.5f * std::sin((r / scale + wave) * 6.2831853f);
    // Cubing narrows the dark bands: a mid value of 0.5 drops to 0.125.
    const float band = std::pow(ring, 3.f);
    return platform::Lerp(light, dark, 0.1f + 0.55f * band);
}

Shape Sheet(int nu, int nv, const std::function<Vec3(float u, float v)>& at, Vec3 facing) {
    Shape s;
    // At least one cell each way, which also keeps the divisions below from dividing by zero.
    nu = std::max(nu, 1);
    nv = std::max(nv, 1);
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
            s.AddVertex(at(static_cast<float>(i) / nu, static_cast<float>(j) / nv));
    auto id = [nu](int i, int j) { return static_cast<uint32_t>(j * (nu + 1) + i); };
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            s.AddQuad(id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1));
    // Which way the faces turned depends on how at() runs; lean them toward `facing`.
    float lean = 0;
    for (size_t t = 0; t + 2 < s.indices.size(); t += 3) {
        const Vec3 a = s.positions[s.indices[t]], b = s.positions[s.indices[t + 1]],
                   c = s.positions[s.indices[t + 2]];
        // Cross products grow with triangle area, so large faces weigh more. The sheet is flipped
        // as a whole, which keeps neighbouring faces consistent even where it curves away from
        // `facing`.
        lean += glm::dot(glm::cross(b - a, c - a), facing);
    }
    if (lean < 0) s.FlipFaces();
    s.SmoothNormals(60);
    return s;
}

Shape SoftBox(Vec3 size, float corner, float bevel, int cornerSegments) {
    // corner rounds the outline in x-y; bevel softens the rims where the depth along z ends.
    Shape box = Extrude(Outline::RoundedRect({size.x, size.y}, corner, cornerSegments),
                        {.depth = size.z, .bevel = bevel, .bevelSegments = 3});
    return box;
}

Shape SoftCylinder(float radius, float y0, float y1, float round, int segments) {
    // Keeps the two rim arcs from overlapping: radius 1 and height 0.4 limit round to 0.2. Needs
    // y1 > y0.
    round = std::min({round, radius * 0.5f, (y1 - y0) * 0.5f});
    // The profile leaves the axis at the bottom, runs up the side and returns to the axis at the
    // top, so both ends are closed.
    std::vector<Vec2> profile = {{0, y0}};
    constexpr int kSteps = 4;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) / kSteps;
        profile.emplace_back(radius - round + round * std::sin(a),
                             y0 + round - round * std::cos(a));
    }
    for (int i = 0; i <= kSteps; ++i) {
        const float a = 1.5707963f * static_cast<float>(i) / kSteps;
        profile.emplace_back(radius - round + round * std::cos(a),
                             y1 - round + round * std::sin(a));
    }
    profile.emplace_back(0, y1);
    return Revolve(profile, {.segments = segments, .creaseAngle = 50});
}

Shape Rod(Vec3 a, Vec3 b, float radius, int segments) {
    // The path is straight, so a ring at each end is enough.
    return Loft(Spline({a, b}), Outline::Circle(radius, segments), {.rings = 2});
}

}  // namespace content::sets
