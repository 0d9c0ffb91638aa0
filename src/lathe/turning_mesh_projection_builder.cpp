/*
 * Builds a flat strip whose upper border is the turned profile and whose lower border is its
 * mirror. Start creates the mesh, hands it to the node's filter and registers UpdateMesh with the
 * controller. Each shape change then rewrites the whole strip from the controller's edge, and a
 * missing controller or an edge of fewer than two points leaves the mesh empty.
 */
#include "lathe/turning_mesh_projection_builder.h"

#include "lathe/turning_controller.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/mesh_filter.h"

namespace game {

void TurningMeshProjectionBuilder::Start() {
    mesh = std::make_shared<platform::Mesh>();
    mesh->name = GetNode()->name;
    mesh->dynamic = true;
    auto* filter = GetNode()->GetComponent<platform::MeshFilter>();
    if (!filter) filter = GetNode()->AddComponent<platform::MeshFilter>();
    filter->sharedMesh = mesh;
    TurningController* c = controller.Get();
    if (!c) {
        platform::Log("TurningMeshProjectionBuilder: no controller set on " + GetNode()->name);
        return;
    }
    platform::Ref<TurningMeshProjectionBuilder> self(this);
    c->AddPostShapeChangeAction([self] {
        if (auto* b = self.Get()) b->UpdateMesh();
    });
}

void TurningMeshProjectionBuilder::UpdateMesh() {
    if (!mesh) return;
    TurningController* c = controller.Get();
    if (!c) {
        mesh->Clear();
        return;
    }
    const std::vector<Vec2>& e = c->Edge();
    const Vec3 local = c->GetNode()->LocalPosition();
    const float lx = local.x, ly = local.y;
    if (e.size() < 2) {
        mesh->Clear();
        return;
    }
    const size_t n = e.size();
    mesh->vertices.resize(2 * n);
    // n profile points span n - 1 quads of two triangles each, hence 6(n - 1) indices: 3 points
    // need 6 vertices and 12 indices.
    mesh->indices.resize(6 * n - 6);
    mesh->uv.clear();
    mesh->uv2.clear();
    mesh->normals.clear();
    mesh->colors.clear();
    for (size_t i = 0; i < n; ++i) {
        const float x = e[i].x - lx, y = e[i].y + ly;  // the radius: edge y is -y
        mesh->vertices[2 * i] = Vec3(x, y, 0);
        mesh->vertices[2 * i + 1] = Vec3(x, -y, 0);
    }
    uint32_t* t = mesh->indices.data();
    for (uint32_t i = 1; i < n; ++i) {
        // For i = 1, a is 2 and the quad becomes triangles 0, 2, 1 and 1, 2, 3.
        const uint32_t a = 2 * i;
        t[0] = a - 2, t[1] = a, t[2] = a - 1;
        t[3] = a - 1, t[4] = a, t[5] = a + 1;
        t += 6;
    }
    mesh->MarkChanged();
}

}  // namespace game
