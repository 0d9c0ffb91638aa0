#include "platform/model/revolve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/model/detail.h"

namespace platform::model {
namespace {

bool Usable(const std::vector<Vec2>& profile) {
    if (profile.size() < 2) {
        Log("model: Revolve needs at least two profile points, got " +
            std::to_string(profile.size()));
        return false;
    }
    for (Vec2 p : profile) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.x < 0) {
            Log("model: Revolve profile has a negative or non-finite point");
            return false;
        }
    }
    float length = 0;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        length += glm::length(profile[i + 1] - profile[i]);
    if (length <= 1e-9f) {
        Log("model: Revolve profile has no length");
        return false;
    }
    return true;
}

}  // namespace

Shape Revolve(const std::vector<Vec2>& profile, const RevolveSettings& settings) {
    Shape shape;
    if (!Usable(profile)) return shape;
    const int segments = std::max(3, settings.segments);
    const float sweep = std::clamp(settings.sweep, 1.f, 360.f) * kDeg2Rad;
    const bool full = settings.sweep >= 360;
    const size_t n = profile.size();

    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    const float total = along.back();

    // Rings: one per profile point, two where the profile turns sharper than the crease
    // angle (each side keeps its own normal). Normals are the profile's, turned around the
    // axis, so even a coarse revolve shades round.
    struct Ring {
        size_t point;
        Vec2 normal;  // in (radius, height): the right of the profile's direction
    };
    auto segmentNormal = [&](size_t i) {  // of the segment from point i to i + 1
        Vec2 d = profile[i + 1] - profile[i];
        float len = glm::length(d);
        return len > 1e-9f ? Vec2(d.y, -d.x) / len : Vec2(0);
    };
    const float cosCrease = std::cos(std::clamp(settings.creaseAngle, 0.f, 180.f) * kDeg2Rad);
    std::vector<Ring> rings;
    for (size_t i = 0; i < n; ++i) {
        Vec2 before = i > 0 ? segmentNormal(i - 1) : Vec2(0);
        Vec2 after = i + 1 < n ? segmentNormal(i) : Vec2(0);
        if (before == Vec2(0)) before = after;
        if (after == Vec2(0)) after = before;
        if (glm::dot(before, after) < cosCrease) {
            rings.push_back({i, before});
            rings.push_back({i, after});
        } else {
            Vec2 m = before + after;
            rings.push_back({i, glm::length(m) > 1e-9f ? glm::normalize(m) : after});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    shape.positions.reserve(rings.size() * row + 2 * (row + 1));
    for (const Ring& r : rings) {
        const Vec2 p = profile[r.point];
        // On the axis the surface's normal is the axis itself.
        const Vec2 nrm = p.x > 0 ? r.normal : Vec2(0, r.normal.y >= 0 ? 1.f : -1.f);
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments, a = u * sweep, c = std::cos(a), sn = std::sin(a);
            shape.AddVertex(Vec3(p.x * c, p.y, p.x * sn),
                            glm::normalize(Vec3(nrm.x * c, nrm.y, nrm.x * sn)),
                            Vec2(u, along[r.point] / total));
        }
    }
    for (size_t k = 0; k + 1 < rings.size(); ++k) {
        const size_t i = rings[k].point, j = rings[k + 1].point;
        if (i == j || glm::length(profile[j] - profile[i]) <= 1e-9f)
            continue;  // a crease or a repeat
        for (int s = 0; s < segments; ++s) {
            uint32_t a = static_cast<uint32_t>(k) * row + s, b = a + row, c = b + 1, d = a + 1;
            // A pole collapses one triangle of the quad; leave it out.
            if (profile[j].x > 0) shape.AddTriangle(a, b, c);
            if (profile[i].x > 0) shape.AddTriangle(a, c, d);
        }
    }
    if (settings.caps && full) {
        for (int top = 0; top < 2; ++top) {
            const Vec2 p = top ? profile.back() : profile.front();
            if (p.x <= 0) continue;
            // Caps face away along the profile: the first one back, the last one on.
            const bool rising = profile.back().y >= profile.front().y;
            const bool faceUp = (top != 0) == rising;
            const Vec3 capNormal(0, faceUp ? 1.f : -1.f, 0);
            uint32_t centre = shape.AddVertex(Vec3(0, p.y, 0), capNormal, Vec2(0.5f));
            for (int s = 0; s <= segments; ++s) {
                float a = float(s) / segments * sweep;
                shape.AddVertex(Vec3(std::cos(a) * p.x, p.y, std::sin(a) * p.x), capNormal,
                                Vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
            }
            for (int s = 0; s < segments; ++s) {
                uint32_t q0 = centre + 1 + s, q1 = q0 + 1;
                if (faceUp)
                    shape.AddTriangle(centre, q1, q0);
                else
                    shape.AddTriangle(centre, q0, q1);
            }
        }
    }
    return shape;
}

}  // namespace platform::model
