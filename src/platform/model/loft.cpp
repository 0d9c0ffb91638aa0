/*
 * Sweeps a 2D section along a spline and builds the mesh of the resulting tube or strip. The path
 * is cut into rings, each with a frame whose side and up axes carry the section's x and y; the
 * ring's section is blended from the keys, scaled, twisted and placed in that frame. Quads join
 * neighbouring rings, and an open path with a closed section can get end caps. Input is checked
 * before anything is built, and normals come last, from a list of keys kept in step with the
 * vertices.
 */
#include "platform/model/loft.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/model/detail.h"
#include "platform/model/triangulate.h"

namespace platform::model {
namespace {

struct Frame {
    Vec3 centre, tangent, side, up;
};

// Rotation that turns unit vector a onto unit vector b by the shortest way.
Quat Between(Vec3 a, Vec3 b) {
    float d = glm::dot(a, b);
    // The cross product at the end vanishes for parallel and opposite vectors, so both are settled
    // first. Opposite ones take a half turn about a perpendicular: a = (1,0,0) has no cross
    // product with x, so y is tried and gives (0,0,1).
    if (d > 0.999999f) return Quat(1, 0, 0, 0);
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(a, Vec3(1, 0, 0));
        if (glm::length(axis) < 1e-3f) axis = glm::cross(a, Vec3(0, 1, 0));
        return glm::angleAxis(detail::kPi, glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

// Parallel-transported frames at each t; a closed path spreads the leftover turn over
// its length so the last frame meets the first.
std::vector<Frame> Frames(const Spline& path, const std::vector<float>& ts, Vec3 upHint) {
    std::vector<Frame> frames(ts.size());
    for (size_t i = 0; i < ts.size(); ++i) {
        frames[i].centre = path.At(ts[i]);
        frames[i].tangent = path.TangentAt(ts[i]);
    }
    Vec3 t0 = frames[0].tangent;
    Vec3 up = upHint - t0 * glm::dot(upHint, t0);
    if (glm::length(up) < 1e-4f) {
        // The hint runs along the path: any perpendicular will do.
        up = glm::cross(t0, std::abs(t0.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    up = glm::normalize(up);
    frames[0].up = up;
    // Carrying up over by the smallest turn between tangents keeps the section from spinning about
    // the path; removing the part along the tangent stops rounding errors from building up.
    for (size_t i = 1; i < frames.size(); ++i) {
        Quat q = Between(frames[i - 1].tangent, frames[i].tangent);
        Vec3 u = q * frames[i - 1].up;
        u -= frames[i].tangent * glm::dot(u, frames[i].tangent);
        frames[i].up = glm::length(u) > 1e-6f ? glm::normalize(u) : frames[i - 1].up;
    }
    if (path.Closed() && frames.size() > 2) {
        const Frame& last = frames.back();
        // Signed angle about the tangent from the last up to the first. Each ring takes its share
        // by t: with 80 degrees left over, the ring at t = 0.25 turns by 20.
        float leftover =
            std::atan2(glm::dot(glm::cross(last.up, up), last.tangent), glm::dot(last.up, up));
        for (size_t i = 0; i < frames.size(); ++i) {
            float a = leftover * ts[i];
            frames[i].up = glm::angleAxis(a, frames[i].tangent) * frames[i].up;
        }
        frames.back().up = up;
    }
    // Up (0,1,0) and tangent (0,0,1) give side (1,0,0). The winding of walls and caps relies on
    // this handedness.
    for (Frame& f : frames) f.side = glm::normalize(glm::cross(f.up, f.tangent));
    return frames;
}

bool Usable(const Spline& path, const std::vector<SectionKey>& sections) {
    if (path.Points().size() < 2 || path.Length() <= 1e-9f) {
        Log("model: Loft path has no length");
        return false;
    }
    if (sections.empty()) {
        Log("model: Loft has no section");
        return false;
    }
    // The first key sets the point count, since blending pairs points by index and all rings share
    // one column layout.
    const size_t count = sections[0].outline.points.size();
    const bool closed = sections[0].outline.closed;
    if (count < (closed ? 3u : 2u)) {
        Log("model: Loft section needs at least " + std::to_string(closed ? 3 : 2) + " points");
        return false;
    }
    for (const SectionKey& k : sections) {
        if (k.outline.points.size() != count || k.outline.closed != closed) {
            Log("model: Loft sections differ in point count or closedness");
            return false;
        }
        for (Vec2 p : k.outline.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                Log("model: Loft section has a non-finite point");
                return false;
            }
    }
    return true;
}

// The section's points at t, blended between the keys around it.
std::vector<Vec2> SectionAt(const std::vector<SectionKey>& keys, float t) {
    if (t <= keys.front().t) return keys.front().outline.points;
    if (t >= keys.back().t) return keys.back().outline.points;
    // Here t lies strictly between the first and last key, so there are at least two. Keys at 0,
    // 0.5 and 1 with t = 0.75 give i = 1 and f = 0.5.
    size_t i = 0;
    while (i + 2 < keys.size() && t > keys[i + 1].t) ++i;
    float span = keys[i + 1].t - keys[i].t;
    float f = span > 1e-9f ? (t - keys[i].t) / span : 1;
    std::vector<Vec2> out(keys[i].outline.points.size());
    for (size_t j = 0; j < out.size(); ++j)
        out[j] = glm::mix(keys[i].outline.points[j], keys[i + 1].outline.points[j], f);
    return out;
}

}  // namespace

Shape Loft(const Spline& path, const Outline& section, const LoftSettings& settings) {
    return Loft(path, std::vector<SectionKey>{{0, section}}, settings);
}

Shape Loft(const Spline& path, const std::vector<SectionKey>& input, const LoftSettings& settings) {
    Shape shape;
    if (!Usable(path, input)) return shape;
    std::vector<SectionKey> keys = input;
    // Stable, so keys with equal t keep the caller's order: two at 0.5 among keys at 0 and 1 make
    // a sudden change of section there.
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.t < b.t; });
    // Only the first key's winding is measured, and all keys are reversed together so that their
    // points still pair up.
    const bool closedSection = keys[0].outline.closed;
    // Closed sections run counter-clockwise so the right of their direction is outside.
    if (closedSection && keys[0].outline.Area() < 0)
        for (SectionKey& k : keys) std::reverse(k.outline.points.begin(), k.outline.points.end());

    const bool closedPath = path.Closed();
    const int rings = std::max(2, settings.rings);
    const int rows =
        closedPath ? rings + 1 : rings;  // a closed path repeats its first ring (v = 1)
    std::vector<float> ts(rows);
    // Both forms run from 0 to 1: five rings on an open path and four on a closed one each give 0,
    // 0.25, 0.5, 0.75, 1.
    for (int i = 0; i < rows; ++i) ts[i] = closedPath ? float(i) / rings : float(i) / (rings - 1);
    const std::vector<Frame> frames = Frames(path, ts, settings.up);

    const std::vector<detail::Column> cols =
        detail::SectionColumns(keys[0].outline.points, closedSection, settings.creaseAngle);
    // One more than the largest column key, so rows get separate key ranges: with 5 keys per row,
    // row 2 uses 10 to 14.
    uint32_t keysPerRow = 0;
    for (const auto& c : cols) keysPerRow = std::max(keysPerRow, c.key + 1);
    std::vector<uint32_t> normalKeys;
    std::vector<std::vector<Vec2>> placed(rows);  // each ring's section after scale and twist
    for (int i = 0; i < rows; ++i) {
        const float t = ts[i];
        std::vector<Vec2> sec = SectionAt(keys, t);
        const float w = settings.width(t), h = settings.height(t);
        const float a = settings.twist(t) * kDeg2Rad, c = std::cos(a), s = std::sin(a);
        // Scaling comes before the twist, so width and height act along the section's own axes.
        for (Vec2& p : sec) {
            Vec2 q(p.x * w, p.y * h);
            p = Vec2(q.x * c - q.y * s, q.x * s + q.y * c);
        }
        placed[i] = std::move(sec);
        const Frame& f = frames[i];
        // A closed path's last ring is its first again: same normals across the seam.
        const uint32_t rowKey =
            (closedPath && i == rows - 1) ? 0 : static_cast<uint32_t>(i) * keysPerRow;
        for (const auto& col : cols) {
            Vec2 p = placed[i][col.point];
            shape.AddVertex(f.centre + f.side * p.x + f.up * p.y, Vec3(0), Vec2(col.u, t));
            normalKeys.push_back(rowKey + col.key);
        }
    }
    const auto stride = static_cast<uint32_t>(cols.size());
    for (int i = 0; i + 1 < rows; ++i)
        for (size_t j = 0; j + 1 < cols.size(); ++j) {
            if (!detail::Joined(cols[j], cols[j + 1])) continue;
            // Vertices lie row by row from index 0: with stride 5, row 1 and column 2 give a = 7,
            // b = 12, c = 13, d = 8.
            uint32_t a = i * stride + static_cast<uint32_t>(j), b = a + stride, c = b + 1,
                     d = a + 1;
            shape.AddQuad(a, d, c, b);
        }
    // Cap keys start past all ring keys and are not repeated, so caps share no normal key with the
    // wall and the rim stays sharp.
    uint32_t nextKey = static_cast<uint32_t>(rows) * keysPerRow;

    if (settings.caps && closedSection && !closedPath) {
        for (int end = 0; end < 2; ++end) {
            const int i = end ? rows - 1 : 0;
            const std::vector<uint32_t> tris = detail::Triangulate(placed[i]);
            const Frame& f = frames[i];
            Vec2 lo(INFINITY), hi(-INFINITY);
            for (Vec2 p : placed[i]) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // The floor avoids dividing by zero when the placed section is flat in one direction.
            Vec2 span = glm::max(hi - lo, Vec2(1e-9f));
            auto base = static_cast<uint32_t>(shape.positions.size());
            for (Vec2 p : placed[i]) {
                shape.AddVertex(f.centre + f.side * p.x + f.up * p.y, Vec3(0), (p - lo) / span);
                normalKeys.push_back(nextKey++);
            }
            // Counter-clockwise in the section faces along the path: the far end as is.
            for (size_t k = 0; k + 2 < tris.size(); k += 3) {
                if (end)
                    shape.AddTriangle(base + tris[k], base + tris[k + 1], base + tris[k + 2]);
                else
                    shape.AddTriangle(base + tris[k], base + tris[k + 2], base + tris[k + 1]);
            }
        }
    }
    // Must follow the last vertex and triangle: the vertices were added with zero normals, and
    // normalKeys now has one entry for each.
    detail::KeyedNormals(shape, normalKeys);
    return shape;
}

}  // namespace platform::model
