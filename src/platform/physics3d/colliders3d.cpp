// The shape-giving 3D colliders: box, sphere, capsule, triangle mesh and convex hull.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/capsule_collider.h"
#include "platform/physics3d/mesh_collider.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"

namespace platform {
namespace {

// Turns the size fields of the box, sphere, capsule and mesh colliders into new Bullet shapes. The
// world calls CreateShape with the node's scale made non-negative and owns the shape it gets; null
// leaves the collider out of the world. FieldsChanged compares the plain fields with the built
// copies and overwrites these, so its answer has to be acted on at once. Mesh data is not
// compared; SetMesh marks the shape dirty instead.
float MaxOf(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}

// A triangle-mesh shape that owns its triangles (Bullet's shape only points at them).
struct MeshHolder {
    std::unique_ptr<btTriangleMesh> mesh;
};
// MeshHolder comes first among the bases, so the triangles exist before Bullet builds its tree
// from them and are freed after the shape is gone. The constructor reads mesh, the holder's
// member, because m has been moved from by then.
struct OwningMeshShape : MeshHolder, btBvhTriangleMeshShape {
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshHolder{std::move(m)}, btBvhTriangleMeshShape(mesh.get(), true) {}
};

}  // namespace

// ---------------------------------------------------------------- box

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale, bool) {
    // Bullet takes half extents: size (2, 1, 1) at scale (1, 3, 1) gives (1, 1.5, 0.5). A negative
    // size counts as its absolute value.
    Vec3 h = glm::abs(size) * scale * 0.5f;
    return new btBoxShape(btVector3(h.x, h.y, h.z));
}

bool BoxCollider::FieldsChanged() {
    bool changed = size != builtSize;
    builtSize = size;
    return changed;
}

// ---------------------------------------------------------------- sphere

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale, bool) {
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 2, 3) gives
    // 1.5.
    return new btSphereShape(std::fabs(radius) * MaxOf(scale));
}

bool SphereCollider::FieldsChanged() {
    bool changed = radius != builtRadius;
    builtRadius = radius;
    return changed;
}

// ---------------------------------------------------------------- capsule

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale, bool) {
    int axis = std::clamp(direction, 0, 2);
    if (axis != direction)
        Log("CapsuleCollider: direction " + std::to_string(direction) +
            " is not 0, 1 or 2; using " + std::to_string(axis));
    // The radius follows the larger of the two cross axes, the length the capsule's axis.
    float across = axis == 0   ? std::max(scale.y, scale.z)
                   : axis == 1 ? std::max(scale.x, scale.z)
                               : std::max(scale.x, scale.y);
    float r = std::fabs(radius) * across;
    float length = std::fabs(height) * scale[axis];
    // Bullet's capsule height leaves out the caps. Radius 0.5 and height 2 at scale 1 give a
    // cylinder of 1; height 0.8 would give -0.2 and is held at 0, a sphere.
    float cylinder = std::max(0.f, length - 2 * r);
    if (axis == 0) return new btCapsuleShapeX(r, cylinder);
    if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
    return new btCapsuleShape(r, cylinder);
}

bool CapsuleCollider::FieldsChanged() {
    bool changed = radius != builtRadius || height != builtHeight || direction != builtDirection;
    builtRadius = radius;
    builtHeight = height;
    builtDirection = direction;
    return changed;
}

// ---------------------------------------------------------------- mesh

void MeshCollider::SetMesh(const std::vector<Vec3>& newVertices,
                           const std::vector<uint32_t>& newIndices) {
    vertices = newVertices;
    indices = newIndices;
    if (indices.size() % 3 != 0) {
        Log("MeshCollider: " + std::to_string(indices.size()) +
            " indices are not whole triangles; the rest is ignored");
        indices.resize(indices.size() - indices.size() % 3);
    }
    // FieldsChanged does not look at the vertices, so without this mark a new mesh would not reach
    // the world.
    MarkShapeDirty();
}

void MeshCollider::SetMesh(const Mesh& mesh) {
    mesh.CheckCpuCopy("MeshCollider");
    SetMesh(mesh.vertices, mesh.indices);
}

btCollisionShape* MeshCollider::CreateShape(const Vec3& scale, bool forDynamicBody) {
    const std::string name = GetNode() ? GetNode()->name : std::string();
    bool hull = convex;
    // forDynamicBody is false for static colliders and kinematic bodies, so both keep the exact
    // triangles.
    if (!hull && forDynamicBody) {
        Log("MeshCollider on \"" + name +
            "\": a moving body needs a convex mesh; using its convex hull");
        hull = true;
    }
    if (hull) {
        if (vertices.empty()) return nullptr;  // no mesh given yet
        auto* shape = new btConvexHullShape();
        for (const Vec3& v : vertices)
            shape->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        shape->optimizeConvexHull();
        // Bullet pads hulls by 4 cm by default, a lot on a 1-unit workpiece's chips.
        shape->setMargin(0.005f);
        // The points were added without updating the box, so it is computed once here, after
        // setMargin because the box includes the margin.
        shape->recalcLocalAabb();
        return shape;
    }
    if (vertices.empty()) return nullptr;  // no mesh given yet
    auto tris = std::make_unique<btTriangleMesh>(true, false);
    size_t skipped = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // One bad index drops its whole triangle, since reading past the vertices would be
        // undefined.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            ++skipped;
            continue;
        }
        auto at = [&](uint32_t k) {
            const Vec3& v = vertices[k];
            return btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z);
        };
        tris->addTriangle(at(a), at(b), at(c), false);
    }
    if (skipped)
        Log("MeshCollider on \"" + name + "\": " + std::to_string(skipped) +
            " triangles point past the vertices; skipped");
    if (tris->getNumTriangles() == 0) {
        Log("MeshCollider on \"" + name + "\": no triangles");
        return nullptr;
    }
    return new OwningMeshShape(std::move(tris));
}

bool MeshCollider::FieldsChanged() {
    bool changed = convex != builtConvex;
    builtConvex = convex;
    return changed;
}

}  // namespace platform
