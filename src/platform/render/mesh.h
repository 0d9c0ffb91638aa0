#pragma once
// CPU-side mesh: positions, two UV channels, normals, colours, 16/32-bit indices (chosen
// by vertex count). A dynamic mesh is rebuilt often (the turned workpiece every cut): the
// GL renderer updates its buffers in place instead of allocating new ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu_slot.h"

namespace platform {

class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;   // channel 0
    std::vector<Vec2> uv2;  // channel 1
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;  // triangles
    // Index ranges drawn by material slot i; empty: one submesh of every index. Slots past
    // the last submesh draw it again (an overlay material).
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> subMeshes;
    bool dynamic = false;

    void Clear();
    // Call after changing the arrays so the renderer re-uploads.
    void MarkChanged() { ++version; }
    uint64_t Version() const { return version; }
    bool Uses32BitIndices() const { return vertices.size() > 65535; }
    void RecalculateNormals();
    // Axis-aligned bounds of the vertices (min, max); zero when empty.
    std::pair<Vec3, Vec3> Bounds() const;

    // The renderer's buffers for this mesh (empty headless).
    mutable GpuSlot gpu;

private:
    uint64_t version = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace platform
