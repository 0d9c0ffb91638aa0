// Normals by angle: each triangle corner averages the faces around its position that turn
// less than the crease angle from its own face (weighted by the corner angles, so long thin
// triangles do not tilt the result); corners of one vertex that end up with different
// normals get vertices of their own.
#include <algorithm>
#include <cmath>

#include "platform/model/detail.h"
#include "platform/model/shape.h"

namespace platform::model {

Shape& Shape::SmoothNormals(float creaseDegrees) {
    FillChannels();
    const size_t triCount = indices.size() / 3;
    if (triCount == 0) return *this;
    uint32_t welded = 0;
    const auto ids = detail::WeldPositions(positions, detail::WeldEpsilon(positions), &welded);

    std::vector<Vec3> faceNormal(triCount, Vec3(0));
    std::vector<float> cornerAngle(indices.size(), 0);
    for (size_t t = 0; t < triCount; ++t) {
        const Vec3 a = positions[indices[3 * t]], b = positions[indices[3 * t + 1]],
                   c = positions[indices[3 * t + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len < 1e-20f) continue;  // degenerate: contributes nothing, takes its neighbours'
        faceNormal[t] = n / len;
        const Vec3 p[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            Vec3 e1 = p[(k + 1) % 3] - p[k], e2 = p[(k + 2) % 3] - p[k];
            float l1 = glm::length(e1), l2 = glm::length(e2);
            if (l1 < 1e-20f || l2 < 1e-20f) continue;
            cornerAngle[3 * t + k] = std::acos(std::clamp(glm::dot(e1, e2) / (l1 * l2), -1.f, 1.f));
        }
    }

    // Corners around each welded position (counting sort keeps it flat).
    std::vector<uint32_t> start(welded + 1, 0);
    for (uint32_t v : indices) ++start[ids[v] + 1];
    for (uint32_t i = 0; i < welded; ++i) start[i + 1] += start[i];
    std::vector<uint32_t> corners(indices.size());
    {
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (size_t c = 0; c < indices.size(); ++c)
            corners[fill[ids[indices[c]]]++] = static_cast<uint32_t>(c);
    }

    const float cosCrease = std::cos(std::clamp(creaseDegrees, 0.f, 180.f) * kDeg2Rad);
    const bool flat = creaseDegrees <= 0;
    std::vector<Vec3> cornerNormal(indices.size());
    for (size_t c = 0; c < indices.size(); ++c) {
        const Vec3 own = faceNormal[c / 3];
        Vec3 sum(0);
        if (flat) {
            sum = own;
        } else {
            const uint32_t p = ids[indices[c]];
            for (uint32_t i = start[p]; i < start[p + 1]; ++i) {
                const uint32_t other = corners[i];
                const Vec3 on = faceNormal[other / 3];
                if (glm::dot(own, on) >= cosCrease - 1e-6f || own == Vec3(0))
                    sum += on * cornerAngle[other];
            }
        }
        float len = glm::length(sum);
        cornerNormal[c] = len > 1e-12f ? sum / len : Vec3(0, 1, 0);
    }

    // One output vertex per (input vertex, normal); corners of a vertex share it when their
    // normals agree.
    std::vector<uint32_t> keep;
    std::vector<Vec3> outNormals;
    keep.reserve(positions.size());
    std::vector<std::vector<uint32_t>> madeFrom(positions.size());
    for (size_t c = 0; c < indices.size(); ++c) {
        const uint32_t v = indices[c];
        uint32_t found = UINT32_MAX;
        for (uint32_t out : madeFrom[v])
            if (glm::dot(outNormals[out], cornerNormal[c]) > 0.9999f) {
                found = out;
                break;
            }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(keep.size());
            keep.push_back(v);
            outNormals.push_back(cornerNormal[c]);
            madeFrom[v].push_back(found);
        }
        indices[c] = found;
    }
    RemapVertices(keep);
    normals = std::move(outNormals);
    return *this;
}

namespace detail {

void KeyedNormals(Shape& shape, const std::vector<uint32_t>& keys) {
    uint32_t count = 0;
    for (uint32_t k : keys) count = std::max(count, k + 1);
    std::vector<Vec3> sum(count, Vec3(0));
    const auto& p = shape.positions;
    for (size_t t = 0; t + 2 < shape.indices.size(); t += 3) {
        const uint32_t v[3] = {shape.indices[t], shape.indices[t + 1], shape.indices[t + 2]};
        Vec3 n = glm::cross(p[v[1]] - p[v[0]], p[v[2]] - p[v[0]]);
        float len = glm::length(n);
        if (len < 1e-20f) continue;
        n /= len;
        for (int k = 0; k < 3; ++k) {
            Vec3 e1 = p[v[(k + 1) % 3]] - p[v[k]], e2 = p[v[(k + 2) % 3]] - p[v[k]];
            float l1 = glm::length(e1), l2 = glm::length(e2);
            if (l1 < 1e-20f || l2 < 1e-20f) continue;
            sum[keys[v[k]]] += n * std::acos(std::clamp(glm::dot(e1, e2) / (l1 * l2), -1.f, 1.f));
        }
    }
    shape.normals.resize(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        float len = glm::length(sum[keys[i]]);
        shape.normals[i] = len > 1e-12f ? sum[keys[i]] / len : Vec3(0, 1, 0);
    }
}

}  // namespace detail
}  // namespace platform::model
