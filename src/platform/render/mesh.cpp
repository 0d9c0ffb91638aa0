/*
 * Maintains a mesh's CPU arrays: freeing them after upload, emptying them, and deriving normals
 * and bounds from them. Dropping first records the facts that drawing still needs, and from then
 * on the queries answer from that record instead of the arrays. Clear removes the record, so the
 * mesh can be filled again.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"
#include "platform/render/skinning.h"

namespace platform {

namespace {

template <typename T>
void Free(std::vector<T>& v) {
    // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
    std::vector<T>().swap(v);
}

}  // namespace

void Mesh::DropCpuCopy() {
    // A second drop would record the emptied arrays as the mesh's facts.
    if (dropped) return;
    auto d = std::make_shared<Dropped>();
    d->vertexCount = vertices.size();
    d->indexCount = indices.size();
    d->hasSkin = HasSkin();
    d->bounds = Bounds();
    d->boneBounds = std::make_shared<const BoneBounds>(ComputeBoneBounds(*this));
    // Set only after the facts are gathered, because HasSkin and Bounds answer from this record
    // once it exists. The version stays the same, so the emptied arrays do not count as a change
    // to upload.
    dropped = std::move(d);
    Free(vertices);
    Free(uv);
    Free(uv2);
    Free(normals);
    Free(colors);
    Free(indices);
    Free(boneIndices);
    Free(boneWeights);
}

bool Mesh::CheckCpuCopy(const char* reader) const {
    if (!dropped) return true;
    Log(std::string(reader) + ": mesh \"" + name +
        "\" was asked for its vertices after they were dropped on upload; it reads as empty");
    assert(dropped == nullptr && "a mesh's CPU copy read after it was dropped on upload");
    return false;
}

void Mesh::Clear() {
    dropped.reset();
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
    if (!CheckCpuCopy("RecalculateNormals")) return;
    normals.assign(vertices.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed frame: clockwise triangles seen from the front face the viewer.
        Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger triangles weigh more in a shared vertex's normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // A vertex with no usable triangle, or whose normals cancel out, gets straight up instead
        // of a division by zero.
        n = l > 1e-12f ? n / l : Vec3(0, 1, 0);
    }
    ++version;
}

std::pair<Vec3, Vec3> Mesh::Bounds() const {
    if (dropped) return dropped->bounds;
    if (vertices.empty()) return {Vec3(0), Vec3(0)};
    Vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo, hi};
}

}  // namespace platform
