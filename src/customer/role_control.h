#pragma once
// The customer's 3D character in the shop: which of the customers is active, the animator
// triggers of her walk-in ("Turn", "SitDown", "Idle") and the shop light's switch to the
// "Start" render layer once she is seated. The order flow moves and turns the node.
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/render/light.h"

namespace game {

class RoleControl : public platform::Component {
public:
    std::vector<platform::Ref<platform::Node>> roles;  // scene, one per customer id
    platform::Ref<platform::Light> scenelight;         // scene
    platform::Ref<platform::anim::Animator> m_animator;
    int startLayer = 8;  // index of the render layer "Start" (see platform::kLayerStart)

    // Outside the door: world (-1.455, 0, 0), facing +x, where the walk-in starts.
    void Start() override;
    void SetCurrentRole(int id);
    void Turn();
    void SitDown();
    void Idle();
    void SetLight();
    void Show();
    void Hide() {}  // she stays, seated, out of the painting view

    int currentRole = 0;

private:
    void Fire(const char* trigger);
};

}  // namespace game
