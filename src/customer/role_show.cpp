#include "customer/role_show.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

namespace {

template <class T>
void SetNodeActive(std::vector<platform::Ref<T>>& list, size_t i, bool active) {
    if (i >= list.size() || !list[i]) return;
    if constexpr (std::is_same_v<T, platform::Node>)
        list[i]->SetActive(active);
    else
        list[i]->GetNode()->SetActive(active);
}

}  // namespace

void RoleShow::Start() {
    if (!m_animator) m_animator = GetNode()->GetComponentInChildren<platform::anim::Animator>(true);
}

void RoleShow::SetCurrentShow(int id) {
    for (size_t i = 0; i < shoeList.size(); ++i) {
        SetNodeActive(shoeList, i, false);
        SetNodeActive(shoeDiamondR, i, false);
        SetNodeActive(shoeDiamondL, i, false);
    }
    if (id < 1 || id > static_cast<int>(shoeList.size()) || !shoeList[id - 1]) {
        platform::Log("RoleShow: no shoe model " + std::to_string(id));
        currentMR = nullptr;
        return;
    }
    size_t i = static_cast<size_t>(id - 1);
    SetNodeActive(shoeList, i, true);
    SetNodeActive(shoeDiamondR, i, true);
    SetNodeActive(shoeDiamondL, i, true);
    currentMR = shoeList[i];
}

void RoleShow::SetShoeMaterial(platform::MaterialPtr material, int id) {
    if (!currentMR || !material) {
        platform::Log("RoleShow: no shown shoe or no painted material");
        return;
    }
    std::vector<platform::MaterialPtr> materials = currentMR->SharedMaterials();
    size_t slot = id == 2 ? 1 : 0;
    // A shoe whose skin has not joined yet has no slots: the empty ones it gets now are
    // filled from the model when it joins, the painted one is kept.
    if (slot >= materials.size()) materials.resize(slot + 1);
    materials[slot] = std::move(material);
    currentMR->SetSharedMaterials(std::move(materials));
}

void RoleShow::ShowPose() {
    StartRoutine(PoseRoutine());
}

platform::Routine RoleShow::PoseRoutine() {
    std::vector<int> left{1, 2, 3, 4, 5};
    for (int shown = 0; shown < 3; ++shown) {
        if (shown > 0) co_await platform::Wait(0.5f);
        int index = platform::GetRandom().Range(0, static_cast<int>(left.size()));
        int pose = left[static_cast<size_t>(index)];
        left.erase(left.begin() + index);
        posesFired.push_back(pose);
        if (m_animator) m_animator->SetTrigger("Pose" + std::to_string(pose));
    }
}

}  // namespace game
