// The customer, the shop entrance with the wished shoes, the end show and the customer panel.
#include <algorithm>
#include <cmath>

#include "content/characters/characters.h"
#include "content/hud/hud_art.h"
#include "content/models/shoe_models.h"
#include "content/models/tool_models.h"
#include "content/models/set_scenes.h"
#include "content/play/play_parts.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/poses.h"
#include "customer/rag_doll.h"
#include "customer/role_control.h"
#include "customer/role_show.h"
#include "customer/start_scene_control.h"
#include "flow/game_scene.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/capture.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/joint.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/physics3d/sphere_collider.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/model/model_library.h"
#include "platform/render/light.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/primitives.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace ui = platform::ui;
namespace art = content::hud_art;

namespace {

// The render layer "Start": the shop's fill light keeps to it once she is seated, so it
// lights her and not the work in front of her.
constexpr int kStartLayer = 8;

Node* FindDeep(Node* root, const std::string& name) {
    if (root->name == name) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (Node* n = FindDeep(root->GetChild(i), name)) return n;
    return nullptr;
}

void SetLayerDeep(Node* n, int layer) {
    n->layer = layer;
    for (size_t i = 0; i < n->ChildCount(); ++i) SetLayerDeep(n->GetChild(i), layer);
}

// Puts a figure on a render layer once her skin has joined (its nodes come with it).
class LayerOnDress : public platform::Component {
public:
    int layer = 0;
    void LateUpdate() override {
        std::vector<platform::SkinnedMeshRenderer*> skins;
        GetNode()->GetComponentsInChildren(skins, true);
        for (auto* r : skins)
            if (r->sharedMesh) {
                SetLayerDeep(GetNode(), layer);
                Destroy(this);
                return;
            }
    }
};

}  // namespace

game::RoleControl* BuildCustomer(Node* parent, platform::Light* sceneLight) {
    // Her first frame puts her outside, left of the counter; the order flow walks her in.
    Node* customer = Node::Create("Customer", parent);
    auto* role = customer->AddComponent<game::RoleControl>();
    role->scenelight = sceneLight;
    role->startLayer = kStartLayer;
    for (int i = 0; i < 2; ++i) {
        Node* figure = characters::CreateCustomer(i + 1, customer);
        // Behind the gauge once she has turned to face the counter.
        figure->SetLocalPosition(Vec3(0, 0, -0.55f));
        SetLayerDeep(figure, kStartLayer);
        figure->AddComponent<LayerOnDress>()->layer = kStartLayer;
        role->roles.emplace_back(figure);
    }
    return role;
}

namespace {

// Each faces the door with its heel's holes: the pump and the sandal in profile, the
// platform from behind at three quarters.
const float kDisplayYaw[3] = {24, 204, 62};

// A boutique pedestal by the entrance with the wished shoe on its cushion, shown large
// (a display piece), turned so its profile and its heel face the door.
Node* TargetShoeDisplay(Node* parent, int model) {
    Node* display = Node::Create("TargetShoe", parent);
    // Left of the door, clear of her walk in from the right and of the lathe; turned so
    // the heel's stones catch the eye.
    display->SetLocalPosition(Vec3(-0.66f, 0, 0.45f));
    display->SetLocalEulerAngles(Vec3(0, kDisplayYaw[model - 1], 0));
    constexpr float kPedestalScale = 1.15f, kShowScale = 2.6f;
    if (Node* pedestal = platform::model::ModelLibrary::Instantiate("DisplayPedestal", display))
        pedestal->SetLocalScale(Vec3(kPedestalScale));
    // The wished shoe as she pictures it: in the colour the painting step asks for, a
    // clear diamond in every hole.
    if (Node* shoe = models::InstantiateFinishedShoe(model, display, WishedColor(model))) {
        shoe->SetLocalScale(Vec3(kShowScale));
        // Centred on the cushion: the shoe's middle over the pedestal's axis.
        shoe->SetLocalPosition(Vec3(-0.01f * kShowScale, models::kPedestalTop * kPedestalScale, 0));
    }
    return display;
}

}  // namespace

game::StartSceneControl* BuildStartScene(Node* parent) {
    Node* entrance = Node::Create("StartScene", parent);
    auto* startControl = entrance->AddComponent<game::StartSceneControl>();
    for (int model = 1; model <= 3; ++model)
        startControl->targetShoes.emplace_back(TargetShoeDisplay(entrance, model));
    return startControl;
}

namespace {

// A rag doll's parts: a ball on each bone that carries a body, held to its parent part at
// the bone's root. While her animator runs the bodies follow the bones; once it stops they
// fall under their own weight and the bones follow them.
struct RagPart {
    const char* bone;
    const char* parent;  // the part it hangs from ("" for the hips)
    const char* tip;     // the next bone along it, for the ball's place and size ("": fixed)
    float radius;
    float mass;
};
constexpr RagPart kRagParts[] = {
    {"Hips", "", "", 0.1f, 3},
    {"Chest", "Hips", "", 0.1f, 3},
    {"Head", "Chest", "", 0.09f, 1.5f},
    {"UpperArm.L", "Chest", "LowerArm.L", 0.045f, 0.6f},
    {"UpperArm.R", "Chest", "LowerArm.R", 0.045f, 0.6f},
    {"LowerArm.L", "UpperArm.L", "Hand.L", 0.04f, 0.4f},
    {"LowerArm.R", "UpperArm.R", "Hand.R", 0.04f, 0.4f},
    {"UpperLeg.L", "Hips", "LowerLeg.L", 0.065f, 2},
    {"UpperLeg.R", "Hips", "LowerLeg.R", 0.065f, 2},
    {"LowerLeg.L", "UpperLeg.L", "Foot.L", 0.05f, 1},
    {"LowerLeg.R", "UpperLeg.R", "Foot.R", 0.05f, 1},
};

// Lets the parts fall once the figure's animator has stopped (the rag doll stops it).
class GoLimp : public platform::Component {
public:
    void LateUpdate() override {
        auto* animator = GetNode()->GetComponent<platform::anim::Animator>();
        if (!animator || animator->Enabled()) return;
        std::vector<platform::Rigidbody*> bodies;
        GetNode()->GetComponentsInChildren(bodies);
        for (auto* b : bodies) b->isKinematic = false;
        Destroy(this);
    }
};

void BuildRagDoll(Node* figure) {
    // Parents before children, so each part's body is written before the parts below it.
    for (const RagPart& part : kRagParts) {
        Node* bone = FindDeep(figure, part.bone);
        if (!bone) continue;
        auto* ball = bone->AddComponent<platform::SphereCollider>();
        ball->radius = part.radius;
        if (part.tip[0])
            if (Node* tip = FindDeep(figure, part.tip)) ball->center = tip->LocalPosition() * 0.5f;
        if (std::string_view(part.bone) == "Head") ball->center = Vec3(0, 0.08f, 0);
        auto* body = bone->AddComponent<platform::Rigidbody>();
        body->isKinematic = true;
        body->mass = part.mass;
        body->drag = 0.2f;
        body->angularDrag = 2.f;
        if (part.parent[0])
            if (Node* parentBone = FindDeep(figure, part.parent)) {
                auto* joint = bone->AddComponent<platform::Joint>();
                joint->connectedBody = parentBone->GetComponent<platform::Rigidbody>();
            }
    }
    figure->AddComponent<GoLimp>();
}

}  // namespace

game::EndSceneControl* BuildEndScene(Node* work) {
    Node* endStage = Node::Create("EndStage");
    sets::BuildEndStageSet(endStage);
    endStage->SetActive(false);
    Node* endNode = Node::Create("EndScene");
    auto* end = endNode->AddComponent<game::EndSceneControl>();
    end->scene1 = work;
    end->scene2 = endStage;
    for (int i = 0; i < 2; ++i) {
        characters::EndFigure figure = characters::CreateEndFigure(i + 1, endNode);
        // She stands turned to her left, nearly side on, so the outer side of her right shoe
        // (the painted one, with the stones in its heel) faces the close view of her feet
        // that opens the show squarely enough for the stones to read, and still shows in
        // the whole-figure view.
        figure.root->SetLocalEulerAngles(Vec3(0, 110, 0));
        // A step to the side puts that shoe in the middle of the close view.
        figure.root->SetLocalPosition(Vec3(0.014f, 0, 0.007f));
        auto* show = figure.root->AddComponent<game::RoleShow>();
        for (auto* r : figure.shoeList) show->shoeList.emplace_back(r);
        for (auto* n : figure.shoeDiamondR) show->shoeDiamondR.emplace_back(n);
        for (auto* n : figure.shoeDiamondL) show->shoeDiamondL.emplace_back(n);
        show->m_animator = figure.animator;
        show->prepareShoe = figure.prepareShoe;
        end->roles.emplace_back(show);
    }
    // Her two friends behind her on the stage, cheering in poses of their own.
    struct Fan {
        int customer;
        Vec3 position;
        float yaw;
    };
    // The one on the left swoons at the sight of the shoe a moment after the show begins.
    for (const Fan& f : {Fan{2, Vec3(-0.7f, 0, 0.95f), 198}, Fan{1, Vec3(0.72f, 0, 1.f), 160}}) {
        Node* fan = characters::CreatePosingFigure(f.customer, endNode);
        fan->name = "Fan";
        fan->SetLocalPosition(f.position);
        fan->SetLocalEulerAngles(Vec3(0, f.yaw, 0));
        fan->AddComponent<game::poses>();
        if (f.position.x < 0) {
            BuildRagDoll(fan);
            fan->AddComponent<game::RagDoll>();
        }
    }
    // The stage floor she falls on.
    Node* floor = Node::Create("StageFloor", endNode);
    floor->SetLocalPosition(Vec3(0, -0.05f, 0));
    floor->AddComponent<platform::BoxCollider>()->size = Vec3(8, 0.1f, 8);
    endNode->SetActive(false);
    return end;
}

namespace {

// The portrait on the customer panel: the seated customer's face, taken by a camera of its
// own the first time the portrait shows, cut to a circle. Where nothing is drawn (headless)
// the portrait keeps its skin-toned disc.
class CustomerPortrait : public platform::Component {
public:
    platform::Ref<game::RoleControl> role;
    platform::Ref<platform::Camera> camera;
    bool taken = false;

    void OnEnable() override { pending = !taken; }
    void LateUpdate() override {
        if (!pending) return;
        pending = false;
        taken = Take();
    }

private:
    bool pending = false;

    bool Take() {
        if (!role || !camera || role->currentRole < 1 ||
            role->currentRole > static_cast<int>(role->roles.size()))
            return false;
        Node* figure = role->roles[static_cast<size_t>(role->currentRole - 1)].Get();
        Node* head = figure ? FindDeep(figure, "Head") : nullptr;
        if (!head) return false;
        // Straight in front of her face, a little above her eyes.
        Vec3 face = head->Position() + Vec3(0, 0.07f, 0);
        Vec3 forward = figure->Forward();
        forward.y = 0;
        Node* camNode = camera->GetNode();
        camNode->SetPosition(face + glm::normalize(forward) * 0.62f + Vec3(0, 0.03f, 0));
        camNode->LookAt(face);
        // Her face close up: the levels of detail this camera needs, not the shop's.
        std::vector<platform::MeshLod*> lods;
        figure->GetComponentsInChildren(lods);
        for (auto* lod : lods) lod->ShowTo(*camera);
        auto texture = platform::CaptureCamera(*camera, kPortraitSize);
        if (!texture) return false;
        // Cut to a disc with a soft edge, so the image needs no mask.
        const float r = kPortraitSize * 0.5f;
        for (int y = 0; y < kPortraitSize; ++y)
            for (int x = 0; x < kPortraitSize; ++x) {
                float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
                float a = std::clamp(r - 0.5f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                Color c = texture->GetPixel(x, y);
                c.a = a;
                texture->SetPixel(x, y, c);
            }
        texture->name = "CustomerPortrait";
        auto sprite = std::make_shared<ui::Sprite>();
        sprite->texture = std::move(texture);
        auto* image = GetNode()->GetComponent<ui::Image>();
        image->sprite = std::move(sprite);
        image->color = Color::White();
        return true;
    }

    static constexpr int kPortraitSize = 192;
};


// The shoe in the panel's bubble: the order's wished shoe, as the start screen shows it.
// The order's model is set after the panel is built, so the look is taken whenever the
// panel shows (and again should the model change while it is up).
class WishedShoeLook : public platform::Component {
public:
    void OnEnable() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    void Refresh() {
        const game::GameScene* scene = game::GameScene::instance.Get();
        const int model = std::clamp(scene ? scene->currentDataId : 1, 1, 3);
        if (model == shown) return;
        auto* image = GetNode()->GetComponent<ui::Image>();
        if (!image) return;
        image->sprite = art::WishedShoe(model, WishedColor(model));
        shown = model;
    }
    int shown = 0;
};

}  // namespace

game::CustomerPanel* BuildCustomerPanel(Node* parent, game::RoleControl* role) {
    Node* n = PanelRoot("CustomerPanel", parent);
    auto* panel = n->AddComponent<game::CustomerPanel>();
    // Below the top bar: her portrait in a white frame at the left, the wished shoe in a
    // bubble beside it, the four step rings at the right, clear of the money counter.
    constexpr float kRowY = 0.835f;
    Node* head = UiImage("CustomerHead", n, Vec2(0.13f, kRowY), Vec2(190, 190), Vec2(0, 0),
                         Color::White(), ui::SpriteCache::Circle(190));
    head->GetComponent<ui::Image>()->raycastTarget = false;
    Node* face = UiImage("Face", head, Vec2(0.5f, 0.5f), Vec2(170, 170), Vec2(0, 0),
                         Color::Hex(0xf4c7a1), ui::SpriteCache::Circle(170));
    face->GetComponent<ui::Image>()->raycastTarget = false;
    if (role) {
        Node* camNode = Node::Create("PortraitCamera");
        auto* cam = camNode->AddComponent<platform::Camera>();
        cam->fieldOfView = 50;
        cam->nearClipPlane = 0.05f;
        cam->farClipPlane = 30;
        cam->backgroundColor = art::kBlush;
        cam->SetEnabled(false);  // draws only for the picture
        auto* portrait = face->AddComponent<CustomerPortrait>();
        portrait->role = role;
        portrait->camera = cam;
    }
    Node* bubble = UiImage("Requirement", n, Vec2(0.34f, kRowY + 0.005f), Vec2(200, 140),
                           Vec2(0, 0), Color::White());
    bubble->GetComponent<ui::Image>()->SetRounded(40);
    bubble->GetComponent<ui::Image>()->raycastTarget = false;
    Node* wished = UiImage("Shoe", bubble, Vec2(0.5f, 0.5f), Vec2(160, 120), Vec2(0, 0), Color::White(),
                           art::WishedShoe(1, WishedColor(1)));
    wished->GetComponent<ui::Image>()->raycastTarget = false;
    wished->GetComponent<ui::Image>()->preserveAspect = true;
    wished->AddComponent<WishedShoeLook>();
    panel->customerHead = head;
    panel->requirement = bubble;
    // A ring per step on a soft pill of their own, a mark lighting up inside each as its
    // step is done. A little higher than the portrait: between the money counter and the
    // step panels' progress pills.
    constexpr float kStepsY = kRowY + 0.022f;
    Node* steps = UiImage("StepsBack", n, Vec2(0.725f, kStepsY), Vec2(470, 104), Vec2(0, 0),
                          Color(1, 1, 1, 0.82f));
    steps->GetComponent<ui::Image>()->SetRounded(52);
    steps->GetComponent<ui::Image>()->raycastTarget = false;
    // The rings sit on the pill, spaced in units, so a wide window keeps them on it.
    constexpr float kRingSpacing = 118.8f;
    for (int i = 0; i < 4; ++i) {
        Node* ring = UiImage("StepRing", steps, Vec2(0.5f, 0.5f), Vec2(86, 86),
                             Vec2((static_cast<float>(i) - 1.5f) * kRingSpacing, 0),
                             Color(art::kPlum.r, art::kPlum.g, art::kPlum.b, 0.45f),
                             ui::SpriteCache::Ring(86, 10));
        ring->GetComponent<ui::Image>()->raycastTarget = false;
        Node* mark = UiImage("Step", ring, Vec2(0.5f, 0.5f), Vec2(56, 56), Vec2(0, 0), art::kGold,
                             ui::SpriteCache::Circle(56));
        mark->GetComponent<ui::Image>()->raycastTarget = false;
        mark->SetActive(false);
        panel->stepsList.emplace_back(mark);
    }
    // Emoji 0 pops beside the portrait, emoji 1 (before the portrait shows) mid-screen.
    for (int i = 0; i < 2; ++i) {
        Node* emoji = UiImage(i == 0 ? "EmojiHead" : "EmojiGauge", n,
                              i == 0 ? Vec2(0.24f, kRowY - 0.07f) : Vec2(0.5f, 0.7f),
                              Vec2(130, 130), Vec2(0, 0), art::kPink, art::Heart());
        emoji->GetComponent<ui::Image>()->raycastTarget = false;
        emoji->SetActive(false);
        panel->emojiPrefabs.emplace_back(emoji);
    }
    n->SetActive(false);
    return panel;
}

}  // namespace content::play
