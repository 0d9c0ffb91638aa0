#include "customer/role_control.h"

namespace game {

void RoleControl::SetCurrentRole(int id) {
    currentRole = id;
    for (auto& r : roles)
        if (r) r->SetActive(false);
    m_animator = nullptr;
    if (id < 1 || id > static_cast<int>(roles.size()) || !roles[id - 1]) return;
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
    if (scenelight) scenelight->cullingMask = 1u << startLayer;
}

void RoleControl::Show() {
    GetNode()->SetActive(true);
}

}  // namespace game
