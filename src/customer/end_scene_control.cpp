#include "customer/end_scene_control.h"

#include <algorithm>

#include "flow/game_scene.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"

namespace game {

void EndSceneControl::SetRoles(int roleId, int showId) {
    for (auto& r : roles)
        if (r) r->SetActive(false);
    currentRole = nullptr;
    ShowID = showId;
    if (roleId < 1 || roleId > static_cast<int>(roles.size()) || !roles[roleId - 1]) return;
    roles[roleId - 1]->SetActive(true);
    currentRole = roles[roleId - 1];
}

void EndSceneControl::Show() {
    GetNode()->SetActive(true);
    if (scene2) scene2->SetActive(true);
    if (scene1) scene1->SetActive(false);
}

void EndSceneControl::SetShowMaterial(platform::MaterialPtr material) {
    showMaterial = std::move(material);
}

platform::Routine EndSceneControl::ShowEndAnimation() {
    co_await platform::Wait(0.5f);
    platform::Camera* cam = platform::Camera::Main();
    if (cam) {
        platform::Ref<platform::Node> camNode(cam->GetNode());
        platform::Vec3 startEuler = camNode->EulerAngles();
        platform::Vec3 startPos = camNode->Position();
        const platform::Vec3 endEuler(7.118f, 1.273f, 0.469f);
        const platform::Vec3 endPos(0.03f, 0.96f, -2.23f);
        float timer = 0;
        while (timer < 0.5f) {
            timer += platform::GetTime().deltaTime;
            float t = std::min(timer / 0.5f, 1.f);
            if (!camNode) break;
            camNode->SetEulerAngles(startEuler + (endEuler - startEuler) * t);
            camNode->SetPosition(startPos + (endPos - startPos) * t);
            co_await platform::EndOfFrame();
        }
    }
    co_await platform::Wait(1.f);
    if (GameScene* scene = GameScene::instance.Get()) scene->ShowResult();
}

void EndSceneControl::EndShow() {
    StartRoutine(ShowEndAnimation());
}

}  // namespace game
