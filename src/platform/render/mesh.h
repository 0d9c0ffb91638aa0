#pragma once
// CPU-side mesh: positions, two UV channels, normals, colours, 16/32-bit indices (chosen
// by vertex count), and for skinned meshes bone indices, bone weights and bind poses. A
// dynamic mesh is rebuilt often (the turned workpiece every cut): the GL renderer updates
// its buffers in place instead of allocating new ones.
//
// A mesh whose arrays nothing reads once they are on the GPU (a figure's skin) can have
// them freed by its first upload (dropCpuCopyAfterUpload): what drawing still asks of it
// (vertex count, bounds, skin facts, per-bone boxes, bind poses, submeshes) is kept.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

struct BoneBounds;  // skinning.h

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;   // channel 0
    std::vector<Vec2> uv2;  // channel 1
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;  // triangles
    // A coarser triangle list over the same vertices that the shadow pass draws instead of
    // `indices` (empty: it draws `indices`). The shadow map's texels are far larger than
    // a dense mesh's triangles, and its edge is blurred, so the shadow looks the same.
    std::vector<uint32_t> shadowIndices;
    // Skinning channels (see skinning.h): up to four bones a vertex and their weights,
    // summing to one; both empty or one entry per vertex. bindPoses[b] takes the mesh's
    // space to bone b's space at rest (the inverse of the bone's rest matrix).
    std::vector<std::array<uint8_t, 4>> boneIndices;
    std::vector<Vec4> boneWeights;
    std::vector<Mat4> bindPoses;
    // Index ranges drawn by material slot i; empty: one submesh of every index. Slots past
    // the last submesh draw it again (an overlay material).
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    bool dynamic = false;
    // Set by an owner that knows nothing reads the arrays after upload: the renderer then
    // frees them once it holds them (never for a dynamic mesh).
    bool dropCpuCopyAfterUpload = false;

    void Clear();
    // Call after changing the arrays so the renderer re-uploads.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }
    bool Uses32BitIndices() const { return vertices.size() > 65535; }
    // Both skinning channels hold one entry per vertex.
    bool HasSkin() const {
        if (dropped) return dropped->hasSkin;
        return !vertices.empty() && boneIndices.size() == vertices.size() &&
               boneWeights.size() == vertices.size();
    }
    void RecalculateNormals();
    // Axis-aligned bounds of the vertices (min, max); zero when empty.
    std::pair<Vec3, Vec3> Bounds() const;
    size_t VertexCount() const { return dropped ? dropped->vertexCount : vertices.size(); }
    size_t IndexCount() const { return dropped ? dropped->indexCount : indices.size(); }

    // Frees the per-vertex arrays and the indices, keeping the facts above, the bind poses
    // and the submeshes (the renderer calls it after the upload; see dropCpuCopyAfterUpload).
    void DropCpuCopy();
    bool CpuCopyDropped() const { return dropped != nullptr; }
    // For code that reads the arrays: false, with a log line naming the reader (and an
    // assert in debug builds), when they were dropped, so a reader never silently reads
    // an empty mesh. Clear() makes the mesh readable (and empty) again.
    bool CheckCpuCopy(const char* reader) const;
    // The per-bone boxes of the rest pose, computed before the drop; null unless dropped.
    const BoneBounds* DroppedBoneBounds() const { return dropped ? dropped->boneBounds.get() : nullptr; }

    // The renderer's buffers for this mesh (empty headless).
    mutable GpuSlot gpu;

private:
    struct Dropped {
        size_t vertexCount = 0;
        size_t indexCount = 0;
        bool hasSkin = false;
        std::pair<Vec3, Vec3> bounds{Vec3(0), Vec3(0)};
        std::shared_ptr<const BoneBounds> boneBounds;
    };
    std::shared_ptr<const Dropped> dropped;
    uint64_t version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace platform
