/*
 * Switches one role node on at a time and passes triggers to the animator found under it.
 * SetCurrentRole comes first, since Fire drops a trigger while no animator is held.
 */
#include "customer/role_control.h"

#include "platform/core/log.h"

namespace game {

void RoleControl::Start() {
    GetNode()->SetPosition(platform::Vec3(-1.455f, 0, 0));
    GetNode()->SetEulerAngles(platform::Vec3(0, 90, 0));
}

void RoleControl::SetCurrentRole(int id) {
    currentRole = id;
    for (auto& r : roles)
        if (r) r->SetActive(false);
    // Cleared before the id check, so after a bad id no trigger reaches the role just hidden.
    m_animator = nullptr;
    if (id < 1 || id > static_cast<int>(roles.size()) || !roles[id - 1]) {
        platform::Log("RoleControl: no customer " + std::to_string(id));
        return;
    }
    roles[id - 1]->SetActive(true);
    m_animator = roles[id - 1]->GetComponentInChildren<platform::anim::Animator>(true);
}

void RoleControl::Fire(const char* trigger) {
    if (m_animator) m_animator->SetTrigger(trigger);
}

void RoleControl::Turn() {
    Fire("Turn");
}
void RoleControl::SitDown() {
    Fire("SitDown");
}
void RoleControl::Idle() {
    Fire("Idle");
}

void RoleControl::SetLight() {
    // One layer bit: 1u << 8 is 256.
    if (scenelight) scenelight->cullingMask = 1u << startLayer;
}

void RoleControl::Show() {
    GetNode()->SetActive(true);
}

}  // namespace game
