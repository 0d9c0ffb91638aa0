#pragma once
// The workpiece's flat silhouette: the profile and its mirror about the turning axis, as
// the turned body looks from the side. Lives on its own node, follows the workpiece named
// in the scene, and registers on its first frame (so it stays empty until the workpiece's
// next change when that workpiece already had its first frame).
#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace game {

class TurningController;

class TurningMeshProjectionBuilder : public platform::Component {
public:
    platform::Ref<TurningController> controller;  // set in the scene
    platform::MeshPtr mesh;

    void Start() override;
    void UpdateMesh();
};

}  // namespace game
