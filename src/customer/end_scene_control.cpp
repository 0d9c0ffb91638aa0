#include "customer/end_scene_control.h"

#include <algorithm>
#include <cmath>

#include "flow/game_scene.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/capture.h"
#include "platform/ui/sprite.h"

namespace game {

using platform::Vec3;

namespace {
constexpr int kPhotoSize = 512;  // texels; the result card shows it at about that
// Vertical degrees on a 9:16 screen: the middle square then spans about 48 degrees.
constexpr float kPhotoFieldOfView = 78;
}  // namespace

void EndSceneControl::SetRoles(int roleId, int showId) {
    for (auto& r : roles)
        if (r) r->GetNode()->SetActive(false);
    ShowID = showId;
    currentRole = nullptr;
    if (roleId < 1 || roleId > static_cast<int>(roles.size()) || !roles[roleId - 1]) {
        platform::Log("EndSceneControl: no end figure " + std::to_string(roleId));
        return;
    }
    RoleShow* role = roles[roleId - 1].Get();
    role->GetNode()->SetActive(true);
    role->SetCurrentShow(showId);
    currentRole = role;
}

void EndSceneControl::Show() {
    GetNode()->SetActive(true);
    if (scene2) scene2->SetActive(true);
    if (scene1) scene1->SetActive(false);
}

void EndSceneControl::SetShowMaterial(platform::MaterialPtr material) {
    if (currentRole) currentRole->SetShoeMaterial(std::move(material), ShowID);
}

void EndSceneControl::SetShowDiamonds(std::vector<int> kinds) {
    if (currentRole) currentRole->SetDiamonds(std::move(kinds));
}

platform::Routine EndSceneControl::ShowEndAnimation() {
    // The close view of her shoes has arrived: the stones she chose catch the light.
    if (currentRole) currentRole->GlintDiamonds();
    co_await platform::Wait(0.5f);
    if (platform::Camera* cam = platform::Camera::Main()) {
        platform::Ref<platform::Node> camNode(cam->GetNode());
        // Component by component, as three numbers each: no shortest way round.
        const Vec3 startEuler = camNode->EulerAngles();
        const Vec3 startPos = camNode->Position();
        const Vec3 endEuler(7.118f, 1.273f, 0.469f);
        const Vec3 endPos(0.03f, 0.96f, -2.23f);
        platform::Ref<platform::Camera> camRef(cam);
        const float startFov = cam->fieldOfView;
        float timer = 0;
        while (timer < 0.5f) {
            timer += platform::GetTime().deltaTime;
            float t = std::min(timer / 0.5f, 1.f);
            if (!camNode || !camRef) break;
            camNode->SetEulerAngles(startEuler + (endEuler - startEuler) * t);
            camNode->SetPosition(startPos + (endPos - startPos) * t);
            camRef->fieldOfView = startFov + (kWholeFieldOfView - startFov) * t;
            co_await platform::EndOfFrame();
        }
    } else {
        platform::Log("EndSceneControl: no main camera to glide");
    }
    if (currentRole) currentRole->ShowPose();
    co_await platform::Wait(1.f);
    if (GameScene* scene = GameScene::instance.Get()) scene->ShowResult();
    // The photo just before the result screen opens (0.8 s on), her last pose struck.
    co_await platform::Wait(0.7f);
    TakePhoto();
}

void EndSceneControl::EndShow() {
    StartRoutine(ShowEndAnimation());
}

bool EndSceneControl::TakePhoto() {
    if (!photo) return false;
    platform::Camera* cam = platform::Camera::Main();
    if (!cam) return false;
    // The show's camera, opened wider for the one picture, so the square holds all of her.
    const float fieldOfView = cam->fieldOfView;
    cam->fieldOfView = kPhotoFieldOfView;
    auto texture = platform::CaptureCamera(*cam, kPhotoSize);
    cam->fieldOfView = fieldOfView;
    if (!texture) {
        platform::Log("EndSceneControl: no picture taken (nothing is drawn)");
        return false;
    }
    texture->name = "ResultPhoto";
    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->texture = std::move(texture);
    photo->sprite = std::move(sprite);
    photo->color = platform::Color::White();
    return true;
}

}  // namespace game
