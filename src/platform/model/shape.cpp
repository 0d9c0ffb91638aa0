/*
 * Builds and edits an indexed triangle mesh in place: growing it, merging, moving, painting and
 * blending its group influences. Normals, uv, colours and influences run parallel to positions,
 * and an empty one means the shape has no such channel. FillChannels pads the channels in use, so
 * edits that append or pair entries by vertex call it first. Rotate, Scale and Mirror all go
 * through Transform, which keeps normals and winding in step with the positions. Most edits return
 * the shape itself, so calls can be chained.
 */
#include "platform/model/shape.h"

#include <algorithm>
#include <cmath>

#include "platform/model/cancel.h"
#include "platform/model/detail.h"

namespace platform::model {

Vec3 AxisVector(Axis axis) {
    switch (axis) {
        case Axis::X:
            return Vec3(1, 0, 0);
        case Axis::Y:
            return Vec3(0, 1, 0);
        case Axis::Z:
            return Vec3(0, 0, 1);
    }
    return Vec3(0, 1, 0);
}

// Covers all positions, including vertices no triangle uses; an empty shape gives a zero box at
// the origin.
std::pair<Vec3, Vec3> Shape::Bounds() const {
    if (positions.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi};
}

// Pads short channels but leaves empty ones empty and never cuts long ones. With 4 positions and 2
// uv entries, two zero entries are added, so the next push_back lands on index 4 and not 2.
void Shape::FillChannels() {
    const size_t n = positions.size();
    if (!normals.empty() && normals.size() < n) normals.resize(n, Vec3(0));
    if (!uv.empty() && uv.size() < n) uv.resize(n, Vec2(0));
    if (!colors.empty() && colors.size() < n) colors.resize(n, Color::White());
    if (!influences.empty() && influences.size() < n) influences.resize(n, Influence{});
}

uint32_t Shape::AddVertex(Vec3 position, Vec3 normal, Vec2 texcoord) {
    FillChannels();
    // FillChannels skips empty channels, but a normal and uv are about to be pushed, so earlier
    // vertices need entries here or the new values would belong to vertex 0.
    if (normals.size() < positions.size()) normals.resize(positions.size(), Vec3(0));
    if (uv.size() < positions.size()) uv.resize(positions.size(), Vec2(0));
    positions.push_back(position);
    normals.push_back(normal);
    uv.push_back(texcoord);
    if (!colors.empty()) colors.push_back(Color::White());
    if (!influences.empty()) influences.push_back(Influence{});
    return static_cast<uint32_t>(positions.size() - 1);
}

void Shape::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

// Splits along the a-c diagonal; the corners must go round the quad in order, which gives both
// triangles the same winding.
void Shape::AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

Shape& Shape::Merge(const Shape& other) {
    if (other.positions.empty()) return *this;
    FillChannels();
    const size_t before = positions.size();
    const auto base = static_cast<uint32_t>(before);
    // A channel stays absent only when both shapes lack it. Three vertices without colours merged
    // with two coloured ones give three whites, then the two colours. A channel of theirs that
    // doesn't match their vertex count is replaced whole by the fallback.
    auto append = [&](auto& mine, const auto& theirs, auto fallback) {
        if (mine.empty() && theirs.empty()) return;
        mine.resize(before, fallback);
        if (theirs.size() == other.positions.size())
            mine.insert(mine.end(), theirs.begin(), theirs.end());
        else
            mine.resize(before + other.positions.size(), fallback);
    };
    append(normals, other.normals, Vec3(0));
    append(uv, other.uv, Vec2(0));
    append(colors, other.colors, Color::White());
    if (!influences.empty() || !other.influences.empty()) {
        if (groups.empty()) groups.push_back("");
        influences.resize(before, Influence{});
        for (size_t i = 0; i < other.positions.size(); ++i) {
            Influence in{};
            if (i < other.influences.size()) {
                in = other.influences[i];
                for (int k = 0; k < 4; ++k) {
                    if (in.weight[k] <= 0) continue;
                    // Group numbers index each shape's own list, so they are translated by name; a
                    // name unknown here is added at the end.
                    const std::string& name = other.groups[in.group[k]];
                    int g = GroupIndex(name);
                    if (g < 0) {
                        g = static_cast<int>(groups.size());
                        groups.push_back(name);
                    }
                    in.group[k] = static_cast<uint16_t>(g);
                }
            }
            influences.push_back(in);
        }
    }
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    // Their vertices now sit behind ours: with 10 vertices before, their index 2 becomes 12.
    for (uint32_t i : other.indices) indices.push_back(i + base);
    return *this;
}

Shape& Shape::Transform(const Mat4& m) {
    // The inverse transpose keeps normals perpendicular under uneven scaling: scaling x by 2 turns
    // (1, 1, 0) into (0.5, 1, 0) before normalizing. The upper 3x3 part must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    for (Vec3& p : positions) p = TransformPoint(m, p);
    for (Vec3& n : normals) {
        Vec3 t = normalMatrix * n;
        float len = glm::length(t);
        // A zero normal, such as FillChannels pads with, stays as it is instead of being divided
        // by zero.
        n = len > 1e-12f ? t / len : n;
    }
    // A mirroring matrix turns the winding inside out; turn it back.
    if (glm::determinant(glm::mat3(m)) < 0) {
        // Only the winding is swapped, since the normal matrix has already mirrored the normals.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
    }
    return *this;
}

Shape& Shape::Translate(Vec3 offset) {
    for (Vec3& p : positions) p += offset;
    return *this;
}

Shape& Shape::Rotate(Vec3 eulerDegrees) {
    return Transform(glm::mat4_cast(EulerToQuat(eulerDegrees)));
}

Shape& Shape::Scale(Vec3 factors) {
    return Transform(glm::scale(Mat4(1), factors));
}

Shape& Shape::Mirror(Axis axis) {
    Vec3 f(1);
    // The axis value doubles as the component index. One negative factor makes the determinant
    // negative, so Transform also restores the winding.
    f[static_cast<int>(axis)] = -1;
    return Transform(glm::scale(Mat4(1), f));
}

Shape& Shape::FlipFaces() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    for (Vec3& n : normals) n = -n;
    return *this;
}

Shape& Shape::Paint(Color color) {
    colors.assign(positions.size(), color);
    return *this;
}

Shape& Shape::PaintGradient(Axis axis, float from, float to, Color a, Color b) {
    FillChannels();
    // FillChannels leaves an absent channel absent, so this creates it in white.
    colors.resize(positions.size(), Color::White());
    const int k = static_cast<int>(axis);
    // The sign is kept, so a gradient may run downwards: from 2 to 0, position 1.5 gives 0.25.
    // Nearly equal ends become a hard step at from.
    const float span = std::abs(to - from) > 1e-9f ? to - from : 1e-9f;
    for (size_t i = 0; i < positions.size(); ++i) {
        float t = std::clamp((positions[i][k] - from) / span, 0.f, 1.f);
        // Smoothstep eases both ends: 0.25 becomes 0.15625.
        colors[i] = Lerp(a, b, t * t * (3 - 2 * t));
    }
    return *this;
}

Shape& Shape::PaintWhere(const std::function<bool(Vec3, Vec3)>& where, Color color) {
    FillChannels();
    colors.resize(positions.size(), Color::White());
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3 n = i < normals.size() ? normals[i] : Vec3(0);
        if (where(positions[i], n)) colors[i] = color;
    }
    return *this;
}

Shape& Shape::PaintBy(const std::function<Color(Vec3, Vec3)>& paint) {
    FillChannels();
    colors.resize(positions.size(), Color::White());
    for (size_t i = 0; i < positions.size(); ++i)
        colors[i] = paint(positions[i], i < normals.size() ? normals[i] : Vec3(0));
    return *this;
}

Shape& Shape::Tint(Color tint) {
    FillChannels();
    colors.resize(positions.size(), Color::White());
    for (Color& c : colors) c = Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    return *this;
}

int Shape::GroupIndex(const std::string& name) const {
    auto it = std::find(groups.begin(), groups.end(), name);
    return it == groups.end() ? -1 : static_cast<int>(it - groups.begin());
}

// Averages weights over welded positions, blurs them along triangle edges, then keeps the four
// strongest groups per vertex. Group numbers must be below the group count, since they index the
// dense table directly.
Shape& Shape::SmoothInfluences(int passes) {
    if (influences.size() != positions.size() || groups.empty() || passes <= 0) return *this;
    const size_t G = groups.size();
    uint32_t welded = 0;
    auto ids = detail::WeldPositions(positions, detail::WeldEpsilon(positions), &welded);
    // Dense weights per welded point: a body has a few dozen groups at most.
    std::vector<float> w(welded * G, 0), next;
    std::vector<int> shares(welded, 0);
    for (size_t v = 0; v < positions.size(); ++v) {
        ++shares[ids[v]];
        for (int k = 0; k < 4; ++k)
            w[ids[v] * G + influences[v].group[k]] += influences[v].weight[k];
    }
    for (uint32_t p = 0; p < welded; ++p)
        for (size_t g = 0; g < G; ++g) w[p * G + g] /= std::max(shares[p], 1);
    std::vector<std::vector<uint32_t>> near(welded);
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = ids[indices[t + e]], b = ids[indices[t + (e + 1) % 3]];
            if (a == b) continue;
            // An edge shared by two triangles is listed twice, so that neighbour weighs double
            // against one across a border edge.
            near[a].push_back(b);
            near[b].push_back(a);
        }
    for (int pass = 0; pass < passes; ++pass) {
        // Influences are written only after the last pass, so an exception here leaves the shape
        // unchanged.
        ThrowIfCancelled();
        // Reads come from w and writes go to next, so point order doesn't matter; the copy lets
        // points without neighbours keep their weights.
        next = w;
        for (uint32_t p = 0; p < welded; ++p) {
            if (near[p].empty()) continue;
            // Half stays, half is the neighbours' mean: own weight 0 with neighbours 1 and 0 gives
            // 0.25.
            const float share = 0.5f / near[p].size();
            for (size_t g = 0; g < G; ++g) {
                float sum = 0;
                for (uint32_t q : near[p]) sum += w[q * G + g];
                next[p * G + g] = 0.5f * w[p * G + g] + share * sum;
            }
        }
        w.swap(next);
    }
    for (size_t v = 0; v < positions.size(); ++v) {
        const float* row = &w[ids[v] * G];
        Influence in{};
        for (int k = 0; k < 4; ++k) {
            size_t best = G;
            for (size_t g = 0; g < G; ++g) {
                bool taken = false;
                for (int j = 0; j < k; ++j) taken = taken || (in.group[j] == g && in.weight[j] > 0);
                // G means nothing found yet; on a tie the lower group number wins.
                if (!taken && row[g] > 0 && (best == G || row[g] > row[best])) best = g;
            }
            if (best == G) break;
            in.group[k] = static_cast<uint16_t>(best);
            in.weight[k] = row[best];
        }
        float sum = in.weight[0] + in.weight[1] + in.weight[2] + in.weight[3];
        // Groups beyond the fourth are dropped, so the rest is scaled back to a sum of 1.
        if (sum > 0)
            for (float& x : in.weight) x /= sum;
        influences[v] = in;
    }
    return *this;
}

// Entry i of keep names the old vertex that becomes vertex i; repeats split a vertex, omissions
// drop it. Indices are left alone, so the caller must renumber them, as SmoothNormals does.
void Shape::RemapVertices(const std::vector<uint32_t>& keep) {
    FillChannels();
    auto pick = [&](auto& channel) {
        if (channel.size() != positions.size()) return;
        std::remove_reference_t<decltype(channel)> out;
        out.reserve(keep.size());
        for (uint32_t k : keep) out.push_back(channel[k]);
        channel.swap(out);
    };
    pick(normals);
    pick(uv);
    pick(colors);
    pick(influences);
    // Positions go last because each pick compares its channel with the old vertex count.
    pick(positions);
}

}  // namespace platform::model
