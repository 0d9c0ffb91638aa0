/*
 * Turns the current bone transforms into a matrix palette, and from that palette derives shader
 * rows, pose bounds and CPU-skinned meshes. UpdatePalette must run first in a frame, because the
 * other methods read the stored palette and do not refresh it. The rest-pose boxes behind the
 * bounds are cached until the mesh changes.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/skeleton.h"

namespace platform {

void SkinnedMeshRenderer::Report(const std::string& line) {
    // The set is keyed by the full text, so a problem is logged once per renderer, and again only
    // if a number in it changes.
    if (!reported.insert(line).second) return;
    std::string mesh = sharedMesh ? sharedMesh->name : std::string();
    Log("render: skinned mesh \"" + mesh + "\" on \"" + (GetNode() ? GetNode()->name : "?") +
        "\": " + line);
}

void SkinnedMeshRenderer::SetSkeleton(const Skeleton& skeleton) {
    bones = skeleton.bones;
    // The poses are written into the shared mesh, so other renderers of that mesh see them too.
    // This needs sharedMesh set and the renderer on a node beforehand; existing poses are never
    // replaced.
    if (sharedMesh && sharedMesh->bindPoses.empty() && GetNode())
        sharedMesh->bindPoses = Skeleton::BindPoses(bones, *GetNode());
}

const BoneBounds& SkinnedMeshRenderer::Bounds() {
    const Mesh* m = sharedMesh.get();
    // Scanning all vertices is costly, so the boxes are kept while mesh pointer, version and
    // vertex count all match.
    if (m != boundsMesh || !m || m->Version() != boundsVersion ||
        m->VertexCount() != boundsVertices) {
        boneBounds = m ? ComputeBoneBounds(*m) : BoneBounds{};
        boundsMesh = m;
        boundsVersion = m ? m->Version() : 0;
        boundsVertices = m ? m->VertexCount() : 0;
    }
    return boneBounds;
}

const std::vector<Mat4>& SkinnedMeshRenderer::UpdatePalette() {
    palette.clear();
    rows.clear();
    if (!sharedMesh) return palette;
    const Mesh& mesh = *sharedMesh;
    // Every bone the vertices name gets an entry, even past the bone list, so the GPU
    // never reads an unset one.
    size_t count = std::max(bones.size(), mesh.HasSkin() ? Bounds().boxes.size() : size_t(0));
    Mat4 worldToRenderer = GetNode() ? GetNode()->WorldToLocal() : Mat4(1);
    // Starting from identity lets each early continue below leave its bone at rest.
    palette.resize(count, Mat4(1));
    for (size_t b = 0; b < count; ++b) {
        if (b >= bones.size()) {
            Report("its vertices use bone " + std::to_string(b) + " but it has " +
                   std::to_string(bones.size()) + " bones; they keep their rest pose");
            continue;
        }
        Node* bone = bones[b].Get();
        if (!bone) {
            Report("bone " + std::to_string(b) + " is missing; its vertices keep their rest pose");
            continue;
        }
        if (b >= mesh.bindPoses.size()) {
            Report("no bind pose for bone " + std::to_string(b) + "; its vertices keep their rest pose");
            continue;
        }
        palette[b] = PaletteEntry(worldToRenderer, bone->LocalToWorld(), mesh.bindPoses[b]);
    }
    rows.resize(count * 3);
    for (size_t b = 0; b < count; ++b) {
        const Mat4& m = palette[b];
        // Mat4 is indexed column first, so row r gathers element r of all four columns. The
        // translation lands in w, and bone 2 fills rows 6 to 8.
        for (int r = 0; r < 3; ++r) rows[b * 3 + r] = Vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
    }
    if (mesh.HasSkin() && count > size_t(kMaxGpuBones))
        Report("uses " + std::to_string(count) + " bones, more than the GPU takes (" +
               std::to_string(kMaxGpuBones) + "); skinned on the CPU");
    return palette;
}

std::pair<Vec3, Vec3> SkinnedMeshRenderer::LocalBounds() {
    if (!sharedMesh) return {Vec3(0), Vec3(0)};
    // Before the first UpdatePalette the palette is empty, and SkinnedBounds then gives the
    // rest-pose box.
    return SkinnedBounds(Bounds(), palette);
}

std::pair<Vec3, Vec3> SkinnedMeshRenderer::WorldBounds() {
    auto [lo, hi] = LocalBounds();
    if (!GetNode()) return {lo, hi};
    return TransformBounds(GetNode()->LocalToWorld(), lo, hi);
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    out.Clear();
    if (!sharedMesh) return;
    const Mesh& mesh = *sharedMesh;
    SkinVertices(mesh, palette, out.vertices, &out.normals);
    out.uv = mesh.uv;
    out.uv2 = mesh.uv2;
    out.colors = mesh.colors;
    out.indices = mesh.indices;
    out.shadowIndices = mesh.shadowIndices;
    out.subMeshes = mesh.subMeshes;
    out.MarkChanged();
}

bool SkinnedMeshRenderer::SkinsOnGpu() const {
    // Judged by palette size, so the answer holds for the last UpdatePalette: 64 entries pass, 65
    // do not.
    return sharedMesh && sharedMesh->HasSkin() && palette.size() <= size_t(kMaxGpuBones);
}

const Mesh& SkinnedMeshRenderer::CpuSkinnedMesh() {
    cpuMesh.dynamic = true;
    cpuMesh.name = sharedMesh ? sharedMesh->name + " (skinned)" : std::string();
    BakeMesh(cpuMesh);
    // The reference is to a member that the next call overwrites.
    return cpuMesh;
}

}  // namespace platform
