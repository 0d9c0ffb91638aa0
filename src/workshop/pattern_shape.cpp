/*
 * Turns a level's JSON text into a checked profile, and a profile into either of two meshes. Parse
 * fills a PatternShape and runs Invalid on its transformed points; both builders also start from
 * TransformedPoints, so they work on the numbers that were checked. The builders do not call
 * Invalid themselves, so a shape changed after Parse reaches them as it is. One shared slot holds
 * the current pattern.
 */
#include "workshop/pattern_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/process.h"

namespace game {

namespace {

std::shared_ptr<const PatternShape>& CurrentSlot() {
    static std::shared_ptr<const PatternShape> current;
    platform::AddProcessReset(&current, [] { current.reset(); });
    return current;
}

// Writes out only when both numbers pass, so a refused pair leaves the caller's value as it was.
bool ReadVec2(const nlohmann::json& j, platform::Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    // Read as double and range-checked first: a number beyond float's range is no pattern
    // value, and converting it would be undefined.
    const double x = j[0].get<double>(), y = j[1].get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    // The comparisons are negated so that a NaN, which fails every <=, is refused as well. A value
    // of 1e39 is a valid double but exceeds float's maximum of about 3.4e38.
    if (!(std::fabs(x) <= kMax) || !(std::fabs(y) <= kMax)) return false;
    out = platform::Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

}  // namespace

// Returns a copy of the pointer, so a caller's pattern stays alive when SetCurrent replaces it.
std::shared_ptr<const PatternShape> PatternShape::Current() {
    return CurrentSlot();
}

void PatternShape::SetCurrent(std::shared_ptr<const PatternShape> shape) {
    CurrentSlot() = std::move(shape);
}

std::vector<platform::Vec2> PatternShape::TransformedPoints() const {
    std::vector<platform::Vec2> out;
    out.reserve(points.size());
    for (const platform::Vec2& p : points)
        out.emplace_back(p.x * scale.x + offset.x, p.y * scale.y + offset.y);
    return out;
}

platform::MeshPtr PatternShape::BuildMeshFromShape(const PatternShape& shape) {
    const std::vector<platform::Vec2> q = shape.TransformedPoints();
    const size_t n = q.size();
    std::vector<platform::Vec3> vertices(2 * n);
    for (size_t i = 0; i < n; ++i) {
        vertices[2 * i] = platform::Vec3(q[i].x, q[i].y, 0);
        vertices[2 * i + 1] = platform::Vec3(q[i].x, -q[i].y, 0);
    }
    std::vector<uint32_t> triangles;
    // n is unsigned, so n - 1 would wrap to a huge count for an empty shape.
    triangles.reserve(n > 1 ? 6 * (n - 1) : 0);
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t v = 2 * i;
        // Joins pair i - 1 to pair i: for i = 1, v is 2 and the triangles are 0, 2, 1 and 1, 2, 3.
        triangles.insert(triangles.end(), {v - 2, v, v - 1, v - 1, v, v + 1});
    }
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->Clear();
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(triangles);
    mesh->MarkChanged();
    return mesh;
}

platform::MeshPtr PatternShape::BuildSlabMeshFromShape(const PatternShape& shape,
                                                       float halfThickness) {
    const std::vector<platform::Vec2> q = shape.TransformedPoints();
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->Clear();
    const size_t n = q.size();
    // With fewer than two points the result is an empty mesh, not null, and n - 1 below cannot
    // wrap.
    if (n < 2) return mesh;
    const float t = halfThickness;
    std::vector<platform::Vec3>& v = mesh->vertices;
    v.reserve(4 * n);
    for (const platform::Vec2& p : q) {
        // A negative radius counts as zero, which folds the ring onto the axis. A radius of 6
        // gives a depth of about 5.916.
        const float d = std::max(0.f, p.y) * kSlabDepth;
        v.insert(v.end(), {{p.x, 0, -t}, {p.x, -d, -t}, {p.x, -d, t}, {p.x, 0, t}});
    }
    std::vector<uint32_t>& tri = mesh->indices;
    // Clockwise seen from outside (the renderer's front faces): the sides between
    // consecutive rings, corner c to c + 1 of ring i, in the order front, rim, back, top.
    for (uint32_t i = 0; i + 1 < n; ++i)
        for (uint32_t c = 0; c < 4; ++c) {
            // The modulo closes the ring: for i = 1 and c = 3, a is 7 and b is 4, giving triangles
            // 7, 11, 4 and 4, 11, 8.
            const uint32_t a = 4 * i + c, b = 4 * i + (c + 1) % 4;
            tri.insert(tri.end(), {a, a + 4, b, b, a + 4, b + 4});
        }
    const uint32_t last = 4 * static_cast<uint32_t>(n - 1);
    tri.insert(tri.end(), {0, 1, 2, 0, 2, 3});
    // The far cap runs through its corners in the opposite direction to the near one because it
    // faces the other way.
    tri.insert(tri.end(), {last, last + 2, last + 1, last, last + 3, last + 2});
    mesh->MarkChanged();
    return mesh;
}

std::optional<std::string> PatternShape::Invalid(const std::vector<platform::Vec2>& points) {
    if (points.size() < 2) return "has fewer than two points";
    // A scale or offset that overflows float would give the scorer infinite radii.
    for (size_t i = 0; i < points.size(); ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return "has a point out of range after scaling (point " + std::to_string(i) + ")";
    // Equal x values are refused too: x of 0, 1, 1 fails at point 2, counted from 0.
    for (size_t i = 1; i < points.size(); ++i)
        if (!(points[i].x > points[i - 1].x))
            return "is not ordered by x (point " + std::to_string(i) + ")";
    return std::nullopt;
}

std::shared_ptr<PatternShape> PatternShape::Parse(const std::string& text,
                                                  const std::string& assetName) {
    auto refuse = [&](const std::string& why) {
        platform::Log("PatternShape: " + assetName + " " + why + "; the level has no pattern");
        return nullptr;
    };
    // The false argument turns exceptions off, so malformed text comes back as a discarded value.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse("is not a JSON object");
    auto shape = std::make_shared<PatternShape>();
    // An absent member keeps its default, but a malformed one refuses the whole pattern. The
    // contains test must come first, since [] on a const object requires the key to exist.
    if (j.contains("offset") && !ReadVec2(j["offset"], shape->offset))
        return refuse("has an offset that is not two numbers");
    if (j.contains("scale") && !ReadVec2(j["scale"], shape->scale))
        return refuse("has a scale that is not two numbers");
    if (!j.contains("points") || !j["points"].is_array()) return refuse("has no points");
    for (const auto& p : j["points"]) {
        platform::Vec2 v;
        if (!ReadVec2(p, v)) return refuse("has a point that is not two numbers");
        shape->points.push_back(v);
    }
    // The scorer's forward-only search relies on the order, after scaling too.
    if (auto why = Invalid(shape->TransformedPoints())) return refuse(*why);
    return shape;
}

}  // namespace game
