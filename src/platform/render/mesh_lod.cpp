// Coarser copies of a mesh and the component that picks one by its size on screen.
#include "platform/render/mesh_lod.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace platform {

namespace {

// Copies vertex `from` of every per-vertex channel the source has into `to`'s arrays.
void CopyVertex(const Mesh& from, uint32_t v, Mesh& to) {
    to.vertices.push_back(from.vertices[v]);
    if (from.uv.size() == from.vertices.size()) to.uv.push_back(from.uv[v]);
    if (from.uv2.size() == from.vertices.size()) to.uv2.push_back(from.uv2[v]);
    if (from.normals.size() == from.vertices.size()) to.normals.push_back(from.normals[v]);
    if (from.colors.size() == from.vertices.size()) to.colors.push_back(from.colors[v]);
    if (from.boneIndices.size() == from.vertices.size())
        to.boneIndices.push_back(from.boneIndices[v]);
    if (from.boneWeights.size() == from.vertices.size())
        to.boneWeights.push_back(from.boneWeights[v]);
}

}  // namespace

MeshPtr CoarserMesh(const Mesh& mesh, float maxError, float colourTolerance, int keepSubMesh) {
    if (mesh.CpuCopyDropped() || !(maxError > 0)) return nullptr;
    const size_t n = mesh.vertices.size();
    if (n == 0 || mesh.indices.size() < 3) return nullptr;
    for (uint32_t i : mesh.indices)
        if (i >= n) return nullptr;
    for (uint32_t i : mesh.shadowIndices)
        if (i >= n) return nullptr;
    const float scale = meshopt_simplifyScale(&mesh.vertices[0].x, n, sizeof(Vec3));
    if (!(scale > 0)) return nullptr;
    const bool coloured = mesh.colors.size() == n;
    auto differ = [&](uint32_t a, uint32_t b) {
        if (!coloured) return false;
        const Color &p = mesh.colors[a], &q = mesh.colors[b];
        return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                         std::abs(p.a - q.a)}) > colourTolerance;
    };
    std::vector<Mesh::SubMesh> ranges = mesh.subMeshes;
    if (ranges.empty()) ranges.push_back({0, static_cast<uint32_t>(mesh.indices.size())});

    // Each submesh on its own, so no triangle changes material; painted edges keep their
    // vertices and the rest is simplified with the border to them locked.
    std::vector<std::vector<uint32_t>> kept;
    size_t before = 0, after = 0;
    for (size_t sub = 0; sub < ranges.size(); ++sub) {
        const Mesh::SubMesh& r = ranges[sub];
        const bool whole = static_cast<int>(sub) == keepSubMesh;
        std::vector<uint32_t> even, varied;
        const size_t end =
            std::min<size_t>(mesh.indices.size(), size_t(r.firstIndex) + r.indexCount);
        for (size_t t = r.firstIndex; t + 2 < end; t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            auto& to = whole || differ(a, b) || differ(b, c) || differ(a, c) ? varied : even;
            to.insert(to.end(), {a, b, c});
        }
        std::vector<uint32_t> out(even.size());
        if (!even.empty())
            out.resize(meshopt_simplify(out.data(), even.data(), even.size(), &mesh.vertices[0].x,
                                        n, sizeof(Vec3), 0, maxError / scale,
                                        meshopt_SimplifyLockBorder));
        out.insert(out.end(), varied.begin(), varied.end());
        if (!out.empty()) meshopt_optimizeVertexCache(out.data(), out.data(), out.size(), n);
        before += even.size() + varied.size();
        after += out.size();
        kept.push_back(std::move(out));
    }
    if (after * 5 > before * 4) return nullptr;

    // Only the vertices a kept triangle or the shadow list uses, in first-use order.
    auto coarse = std::make_shared<Mesh>();
    coarse->name = mesh.name + " (coarse)";
    std::vector<uint32_t> newIndex(n, ~0u);
    auto take = [&](uint32_t v) {
        if (newIndex[v] == ~0u) {
            newIndex[v] = static_cast<uint32_t>(coarse->vertices.size());
            CopyVertex(mesh, v, *coarse);
        }
        return newIndex[v];
    };
    for (const auto& list : kept) {
        coarse->subMeshes.push_back(
            {static_cast<uint32_t>(coarse->indices.size()), static_cast<uint32_t>(list.size())});
        for (uint32_t v : list) coarse->indices.push_back(take(v));
    }
    if (mesh.subMeshes.empty()) coarse->subMeshes.clear();
    // The shadow pass's coarse list, unless this level is no finer than it.
    if (mesh.shadowIndices.size() < coarse->indices.size())
        for (uint32_t v : mesh.shadowIndices) coarse->shadowIndices.push_back(take(v));
    coarse->bindPoses = mesh.bindPoses;
    coarse->dropCpuCopyAfterUpload = mesh.dropCpuCopyAfterUpload;
    coarse->MarkChanged();
    return coarse;
}

int MeshLod::Pick() const {
    // Every figure part asks every frame: one list per thread, not an allocation each.
    static thread_local std::vector<const Camera*> cameras;
    cameras.clear();
    for (const Camera* camera : Camera::All())
        if (camera && camera->IsActiveAndEnabled()) cameras.push_back(camera);
    return PickFor(cameras);
}

void MeshLod::ShowTo(const Camera& camera) {
    const int pick = PickFor({&camera});
    if (pick >= 0 && pick != current) Use(pick);
}

int MeshLod::PickFor(const std::vector<const Camera*>& cameras) const {
    if (levels.empty() || !levels[0].mesh) return -1;
    Node* node = GetNode();
    const auto [lo, hi] = FullBounds();
    const Mat4& world = node->LocalToWorld();
    // A pose moves her limbs a little off the rest pose's box: a margin on the depth.
    constexpr float kPoseMargin = 0.9f;
    float allowed = -1;  // the largest error every camera allows; -1: none sees it
    for (const Camera* camera : cameras) {
        if (!camera) continue;
        if (!(camera->cullingMask & (1u << (node->layer & 31)))) continue;
        const float height = camera->PixelSize().y;
        if (!(height > 0)) continue;
        // The nearest corner's depth: the mesh's finest detail on screen is there.
        const Mat4 toView = camera->ViewMatrix() * world;
        float depth = camera->farClipPlane;
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner((c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z);
            depth = std::min(depth, (toView * Vec4(corner, 1)).z);
        }
        if (depth > camera->farClipPlane) continue;  // wholly behind the far plane
        depth = std::max(depth * kPoseMargin, camera->nearClipPlane);
        const float metresPerPixel =
            2 * depth * std::tan(camera->fieldOfView * kDeg2Rad * 0.5f) / height;
        const float limit = pixelError * metresPerPixel;
        allowed = allowed < 0 ? limit : std::min(allowed, limit);
    }
    if (allowed < 0) return -1;
    int pick = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i].mesh && levels[i].maxError <= allowed) pick = static_cast<int>(i);
    return pick;
}

std::pair<Vec3, Vec3> MeshLod::FullBounds() const {
    const MeshPtr& mesh = levels[0].mesh;
    if (mesh != boundsOf || mesh->Version() != boundsVersion) {
        bounds = mesh->Bounds();
        boundsOf = mesh;
        boundsVersion = mesh->Version();
    }
    return bounds;
}

void MeshLod::LateUpdate() {
    const int pick = Pick();
    if (pick >= 0 && pick != current) Use(pick);
}

void MeshLod::Use(int level) {
    const MeshPtr& mesh = levels[static_cast<size_t>(level)].mesh;
    Node* node = GetNode();
    if (auto* skinned = node->GetComponent<SkinnedMeshRenderer>()) {
        skinned->sharedMesh = mesh;
    } else if (auto* filter = node->GetComponent<MeshFilter>()) {
        filter->sharedMesh = mesh;
    } else {
        return;
    }
    current = level;
}

}  // namespace platform
