#pragma once
// Draws the node's MeshFilter mesh: material slot i draws submesh i (see Mesh::subMeshes);
// slots past the last submesh draw it again, so a mesh without submeshes is drawn whole by
// every slot in turn.
#include "platform/render/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {};

}  // namespace platform
