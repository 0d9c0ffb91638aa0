// Where the sets stand in the real scenes. Positions are world units of each scene; the
// framing notes say which view each piece is placed for.
#include "content/models/set_scenes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/model/model_library.h"
#include "platform/render/mesh_renderer.h"

namespace content::sets {

using platform::Node;
using platform::Vec3;
using platform::model::ModelLibrary;

namespace {

class HideWhileActive : public platform::Component {
public:
    platform::Ref<Node> other;
    void OnEnable() override {
        Node* n = other.Get();
        hid = n && n->ActiveSelf();
        if (hid) n->SetActive(false);
    }
    void OnDisable() override {
        if (Node* n = other.Get(); n && hid) n->SetActive(true);
        hid = false;
    }

private:
    bool hid = false;
};

// Places its model the first time its node shows (the end stage is seen minutes after the
// scene starts: its model is built by then, and the scene's first frame never waits for it).
class PlaceOnFirstShow : public platform::Component {
public:
    PlaceOnFirstShow(std::string model, std::function<void(Node*)> placed)
        : model(std::move(model)), placed(std::move(placed)) {}
    std::string model;
    std::function<void(Node*)> placed;
    void Awake() override {
        Node* n = ModelLibrary::Instantiate(model, GetNode());
        if (n && placed) placed(n);
    }
};

Node* Place(const char* model, Node* parent, Vec3 at, float yaw = 0, float scale = 1) {
    Node* n = ModelLibrary::Instantiate(model, parent);
    if (!n) return nullptr;
    n->SetLocalPosition(at);
    n->SetLocalEulerAngles(Vec3(0, yaw, 0));
    n->SetLocalScale(Vec3(scale));
    return n;
}

}  // namespace

void HideWhileShown(Node* stage, Node* other) {
    if (stage && other) stage->AddComponent<HideWhileActive>()->other = platform::Ref<Node>(other);
}

void CastNoShadows(Node* root) {
    std::vector<platform::MeshRenderer*> renderers;
    root->GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) r->castShadows = false;
}

void BuildBoutique(Node* room) {
    // The start view looks along +z from (0, 1.35, -3.6): at 9:16 it spans about 2.6 m
    // either side at the wall, at 16:9 about 7.5 m; the painting and diamond views look
    // at the foot of the wall from just above the floor. The middle stays calm (the
    // customer stands there); the window and counter sit left, the shelf and mirror right.
    const float z = kShopWallZ;
    CastNoShadows(Place("ShopWall", room, Vec3(0, 0, z)));
    Place("ShopWindow", room, Vec3(-1.75f, 0.95f, z));
    Place("ShopCounter", room, Vec3(-1.55f, 0, z - 0.95f), 4);
    Place("ShopShelf", room, Vec3(1.55f, 0, z));
    Place("ShopMirror", room, Vec3(2.85f, 0, z - 0.45f), -18);
    Place("ShopPlant", room, Vec3(-2.95f, 0, z - 0.5f), 20);
    Place("ShopBush", room, Vec3(0.35f, 0, z - 0.35f));
    // Seen only in wider views.
    Place("ShopShelf", room, Vec3(-4.4f, 0, z));
    Place("ShopWindow", room, Vec3(4.6f, 0.95f, z));
    Place("ShopBush", room, Vec3(-5.9f, 0, z - 0.45f), 40);
    Place("ShopPlant", room, Vec3(6.1f, 0, z - 0.5f), -30);
    Place("ShopShelf", room, Vec3(-7.2f, 0, z));
    Place("ShopShelf", room, Vec3(7.4f, 0, z));
    // Lamps hang clear of the portrait view's top bar, lighting the wider views.
    Place("ShopLamp", room, Vec3(-3.6f, 2.85f, 3.0f));
    Place("ShopLamp", room, Vec3(3.7f, 2.85f, 3.0f));
}

void BuildShopFloor(Node* floor) {
    CastNoShadows(Place("ShopFloor", floor, Vec3(0)));
    // The rug lies by the mirror, out of the floor-level views of the shoe and heel.
    CastNoShadows(Place("ShopRug", floor, Vec3(2.3f, 0, 2.85f), 0, 0.7f));
}

void BuildHeelBackdrop(Node* backdrop) {
    // The view sits about 0.25 m along +x from the heel and 4 cm above the floor; the
    // sweep stands a metre behind the heel, its front edge a hair above the floor.
    CastNoShadows(Place("HeelBackdrop", backdrop, kHeelBackdropAt));
}

void BuildEndStageSet(Node* stage) {
    stage->AddComponent<PlaceOnFirstShow>("EndStage", [](Node* set) {
        if (Node* hall = set->FindChild("Hall")) CastNoShadows(hall);
    });
}

}  // namespace content::sets
