#pragma once
// A collider from a triangle mesh in local coordinates. Without `convex` it is an exact
// triangle mesh, static only (a Rigidbody above it makes it convex, with a log line);
// with `convex` it is the convex hull of the vertices and may move (detached pieces).
#include <cstdint>
#include <vector>

#include "platform/physics3d/collider.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshCollider : public Collider {
public:
    bool convex = false;

    // Copies the vertices and triangles; indices are triangle triples.
    void SetMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices);
    // Takes the mesh's positions and indices now (later edits of the mesh need another call).
    void SetMesh(const Mesh& mesh);
    const std::vector<Vec3>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }

protected:
    btCollisionShape* CreateShape(const Vec3& scale, bool forDynamicBody) override;
    bool FieldsChanged() override;

private:
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    bool builtConvex = false;
};

}  // namespace platform
