#pragma once
// A polyline drawn as a camera-facing strip (a ray, a guide), unlit and alpha-blended.
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace platform {

class LineRenderer : public Renderer {
public:
    LineRenderer();

    // World positions, or local to the node when useWorldSpace is false.
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 0.05f;  // world units
    float endWidth = 0.05f;
    Color startColor = Color::White();
    Color endColor = Color::White();

    int PositionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    Vec3 GetPosition(int index) const;
    // Ignored (logged) outside 0..PositionCount()-1.
    void SetPosition(int index, const Vec3& position);
    void SetWidth(float width) { startWidth = endWidth = width; }
    void SetColor(Color color) { startColor = endColor = color; }

    // The strip in world space, rebuilt when drawn; each vertex carries its side in uv2.
    const Mesh& BuildMesh();
    // The mesh as last built.
    const Mesh& GetMesh() const { return *mesh; }

private:
    MeshPtr mesh;
};

}  // namespace platform
