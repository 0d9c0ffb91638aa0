#pragma once
// The customer's 3D character in the shop. Minimal for now: choosing the customer, the
// animator triggers of the walk-in ("Turn", "SitDown", "Idle") and the light's switch to
// the "Start" render layer. The character's own animations come with its own work.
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
    int startLayer = 8;                                // index of the render layer "Start"
    platform::Ref<platform::anim::Animator> m_animator;
    int currentRole = 0;

    void SetCurrentRole(int id);
    void Turn();
    void SitDown();
    void Idle();
    void SetLight();
    void Show();
    void Hide() {}

private:
    void Fire(const char* trigger);
};

}  // namespace game
