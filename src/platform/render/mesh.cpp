#include "platform/render/mesh.h"

#include <algorithm>

namespace platform {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    uv2.clear();
    normals.clear();
    colors.clear();
    indices.clear();
    shadowIndices.clear();
    boneIndices.clear();
    boneWeights.clear();
    bindPoses.clear();
    subMeshes.clear();
    ++version;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed frame: clockwise triangles seen from the front face the viewer.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
    }
    ++version;
}

std::pair<Vec3, Vec3> Mesh::Bounds() const {
    if (vertices.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo, hi};
}

}  // namespace platform
