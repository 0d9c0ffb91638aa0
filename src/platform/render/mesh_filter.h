#pragma once
// Holds the mesh a MeshRenderer on the same node draws.
#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : sharedMesh(std::move(mesh)) {}

    // Shared with whoever else holds it; builders that rebuild it mark it dynamic.
    MeshPtr sharedMesh;
};

}  // namespace platform
