// The heel-carving set: the shop's lathe with the blank (stage set-up 1), the carving stage
// with its camera, workpieces, chisels, heel sets and finishing effects (set-up 2), the
// finished heel on its stand (set-up 3); and the carve panel.
#include <memory>

#include "content/art/palette.h"
#include "content/hud/hud_art.h"
#include "content/play/carve_heel_sets.h"
#include "content/play/carve_models.h"
#include "content/play/panel_kit.h"
#include "content/play/play_parts.h"
#include "content/play/step_art.h"
#include "lathe/turning_controller.h"
#include "lathe/turning_mesh_builder.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"
#include "phases/carve/chisel_btn.h"
#include "platform/camera/camera.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/ui_animation.h"

namespace content::play {

using platform::Color;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
namespace primitives = platform::primitives;
namespace ui = platform::ui;
namespace art = content::hud_art;
using step_art::ChiselKind;

namespace {

// The carving stage stands far from the shop, out of every shop camera's view.
const Vec3 kStageOrigin(40, 30, 0);
// The carve camera: the axis a third down the screen, the chisel's start above the tray.
const Vec3 kCarveCameraAt(0, -2.8f, -18.9f);

// Recurses over the children present at the time of the call, so a node added later isn't reached
// by it. BuildCarveSet therefore runs it on the stage after everything there is built.
void SetLayer(Node* n, int layer) {
    n->layer = layer;
    for (size_t i = 0; i < n->ChildCount(); ++i) SetLayer(n->GetChild(i), layer);
}

// Makes one piece of turnable wood. The position and angles are local to the parent, and the mesh
// filter gets no mesh here. The returned controller belongs to the new node, so it goes when the
// node goes.
game::TurningController* Workpiece(const char* name, Node* parent, Vec3 pos, Vec3 euler) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition(pos);
    n->SetLocalEulerAngles(euler);
    n->AddComponent<platform::MeshFilter>();
    // WoodMaterial() creates a new material on each call, so a change to one workpiece's material
    // leaves the other pieces alone.
    n->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(WoodMaterial());
    auto* w = n->AddComponent<game::TurningController>();
    // The same constants set the stage's frame: a width of 8 spans x from -4 to 4, and
    // BuildStageDecor puts the lathe's centres at kBlankWidth / 2. Changing the size here alone
    // would part the wood from its centres.
    w->width = kBlankWidth;
    w->height = kBlankHeight;
    n->AddComponent<game::TurningMeshBuilder>();
    return w;
}

// Speeds and sizes are in stage units. At 90 a second, living 0.25 to 0.5 s, about 34 sparks are
// in the air at once.
platform::ParticleSystem* Sparks(Node* n) {
    auto* ps = n->AddComponent<platform::ParticleSystem>();
    ps->rateOverTime = 90;
    ps->startLifetime = {0.25f, 0.5f};
    ps->startSpeed = {2.f, 4.5f};
    ps->startSize = {0.22f, 0.42f};
    ps->shape = platform::EmitShape::Sphere;
    ps->shapeRadius = 0.1f;
    ps->gravityModifier = 0.3f;
    ps->startColorMin = art::kGold;
    ps->startColorMax = Color::Hex(0xFFF3C2);
    ps->sprite = platform::ParticleSprite::Spark;
    ps->additive = true;
    ps->sizeOverLifetime.keys = {{0, 1}, {1, 0}};
    return ps;
}

// One puff, sized in the shop's metres rather than stage units. The burst gives 26 particles at
// time 0 and the rate adds about 21 over 1.2 s (18 * 1.2), so roughly 47 in all.
platform::ParticleSystem* Smoke(Node* n) {
    auto* ps = n->AddComponent<platform::ParticleSystem>();
    ps->looping = false;
    ps->duration = 1.2f;
    ps->rateOverTime = 18;
    ps->bursts = {{0, 26}};
    ps->startLifetime = {0.7f, 1.3f};
    ps->startSpeed = {0.04f, 0.14f};
    ps->startSize = {0.05f, 0.11f};
    ps->shape = platform::EmitShape::Sphere;
    ps->shapeRadius = 0.06f;
    ps->gravityModifier = -0.01f;  // drifts up
    ps->drag = 1.5f;
    ps->startColorMin = Color(1, 0.97f, 0.94f, 0.9f);
    ps->startColorMax = Color(0.93f, 0.88f, 1, 0.8f);
    // Each particle swells to three times its first size while its alpha falls to 0, so the puff
    // thins out instead of popping away.
    ps->sizeOverLifetime.keys = {{0, 0.6f}, {1, 1.8f}};
    ps->colorOverLifetime.keys = {
        {0, Color(1, 1, 1, 1)}, {0.6f, Color(1, 1, 1, 0.6f)}, {1, Color(1, 1, 1, 0)}};
    return ps;
}

}  // namespace

// Builds the three set-ups under one CarveWood node and hands their nodes to its fields. The root,
// Scene2 and Scene3 are left inactive, while Scene1 and the stage keep their own active flags, so
// switching on the root brings up the blank and the live wood together.
game::CarveWood* BuildCarveSet(Node* parent) {
    // The lathe belongs to the shop; the step's stage set-ups come and go around it.
    BuildShopLathe(parent);
    Node* carveSet = Node::Create("CarveWood", parent);
    auto* carve = carveSet->AddComponent<game::CarveWood>();

    // Set-up 1: the blank waits on the plinth; the opening puts it between the centres.
    Node* scene1 = Node::Create("Scene1", carveSet);
    Node* blank = BuildBlank(scene1);
    // World position, since kShopAxis is in world coordinates: (0.994, 0.06, 0), which is a little
    // below the axis and nearer the camera.
    blank->SetPosition(kShopAxis + Vec3(0.01f, -0.04f, -0.07f));
    blank->SetEulerAngles(Vec3(0, 14, 0));
    // An empty node that only marks the place between the centres, with no yaw of its own, unlike
    // the waiting blank.
    Node* target = Node::Create("BlankTarget", scene1);
    target->SetPosition(kShopAxis);
    carve->scene1 = scene1;
    carve->showWood = blank;
    carve->targetWood = target;

    // The carving stage. Its wood and markers are live while the step runs (the marker
    // count is checked every frame); set-up 2 is its camera, light and lathe, shown from
    // the opening's scene change to the finish.
    Node* stage = Node::Create("CarveStage", carveSet);
    stage->SetPosition(kStageOrigin);
    Node* scene2 = Node::Create("Scene2", stage);
    Node* camNode = Node::Create("CarveCamera", scene2);
    camNode->SetLocalPosition(kCarveCameraAt);
    auto* cam = camNode->AddComponent<platform::Camera>();
    // Seen from 18.9 away, 60 degrees of vertical view reach about 10.9 either side of y = -2.8,
    // so the carving plane shows from about -13.7 to 8.1. Moving the camera or changing this angle
    // shifts the axis on screen and can bring the nozzle at y = 8.8 into view.
    cam->fieldOfView = 60;
    cam->depth = 1;  // over the shop's camera while the stage is up
    // Bit 9 alone: this camera draws nothing but the stage's layer, which is why SetLayer must
    // reach each stage node below.
    cam->cullingMask = 1u << kLatheLayer;
    cam->backgroundColor = Color::Hex(0xFCE3E8);
    cam->nearClipPlane = 1;
    // The backdrop at z = 7 is 25.9 from the camera, well inside this range.
    cam->farClipPlane = 60;
    carve->carveCamera = cam;
    Node* key = Node::Create("StageLight", scene2);
    // From the front and a little below: the shop's key light already comes from above.
    key->SetEulerAngles(Vec3(-28, 22, 0));
    auto* light = key->AddComponent<platform::Light>();
    light->color = palette::kKeyLight;
    light->intensity = 0.32f;
    light->cullingMask = 1u << kLatheLayer;
    // The tip comes back in the decor's local frame. Scene2 and Decor have no offset, so it also
    // counts as a stage position, which the ray relies on below.
    const Vec3 nozzle = BuildStageDecor(scene2);

    Node* woodScene = Node::Create("WoodScene", stage);
    carve->woodScene = woodScene;
    // The workpieces and the heel sets all hang from this node, so turning it over carries the
    // wood and its outlines together.
    Node* turn = Node::Create("Wood", woodScene);
    carve->wood = turn;
    carve->wood1 = Workpiece("Wood1", turn, Vec3(0), Vec3(0));
    // Hangs above the axis until the turn-over brings it down (with its quarter-turns
    // undone by the turn's own (0, 180, 0)).
    carve->wood2 = Workpiece("Wood2", turn, Vec3(0), Vec3(180, 0, 0));
    // Uses CarveWood's own drop constant, so the piece's place here and the step's logic can't
    // drift apart. It starts hidden.
    carve->wood3 = Workpiece("Wood3", turn, Vec3(0, -game::CarveWood::kStrictDrop, 0), Vec3(0));
    carve->wood3->GetNode()->SetActive(false);
    // Models count from 1 but the list from 0: model 2's set is entry 1. Keep this order when
    // adding a model.
    for (int model = 1; model <= 3; ++model) {
        Node* set = BuildHeelSet(turn, model);
        set->SetActive(false);
        carve->heelPositionList.emplace_back(set);
    }
    carve->chisels.push_back(ChiselTemplate(ChiselKind::Spear, Color::Hex(0xC9B6F2)));
    carve->chisels.push_back(ChiselTemplate(ChiselKind::Round, Color::Hex(0x8FD6C0)));
    carve->chisels.push_back(ChiselTemplate(ChiselKind::Flat, Color::Hex(0xFF9DBE)));

    Node* rayNode = Node::Create("Ray", stage);
    auto* ray = rayNode->AddComponent<platform::LineRenderer>();
    ray->useWorldSpace = true;
    // The line works in world space, so the stage's origin is added by hand: (40, 38.8, -0.9).
    // This holds only while the stage is neither rotated nor scaled. Both ends start at the
    // nozzle, giving a ray of no length.
    ray->positions = {kStageOrigin + nozzle, kStageOrigin + nozzle};
    ray->startWidth = 0.14f;
    ray->endWidth = 0.26f;
    ray->startColor = Color::Hex(0xFF6FA5);
    ray->endColor = Color::Hex(0xFFE0EC);
    carve->rayShow = ray;
    Node* fire = Node::Create("FireFx", stage);
    // A see-through sphere around a smaller unlit one, so the point of fire has a bright core with
    // a soft rim.
    Shape("Halo", fire, primitives::CreateSphere(0.42f, 20, 12), Color(1, 0.55f, 0.75f, 0.45f),
          Vec3(0), "Atelier/Transparent");
    Shape("Glow", fire, primitives::CreateSphere(0.24f, 20, 12), Color::Hex(0xFFF6D8), Vec3(0),
          "Atelier/Unlit");
    Sparks(fire);
    carve->fireFx = fire;
    // Must follow the last node added to the stage, since a node left on another layer would be
    // missed by both the carve camera and the stage light. Chisels built later from their
    // templates set this layer themselves.
    SetLayer(stage, kLatheLayer);
    scene2->SetActive(false);
    carve->scene2 = scene2;

    // Set-up 3: the finished heel on its stand in front of the lathe, with a puff of smoke.
    Node* scene3 = Node::Create("Scene3", carveSet);
    // World position, 0.22 nearer the camera than the lathe's axis.
    scene3->SetPosition(Vec3(1.023f, 0.0f, -0.15f));
    // At half scale, so the finish's slide of 0.2 moves the heel aside without losing it.
    Node* display = Node::Create("Display", scene3);
    display->SetLocalScale(Vec3(0.5f));
    Node* complete = Node::Create("CompleteHeel", display);
    // The heels are added before the turntable, so child model - 1 of CompleteHeel is that model's
    // heel and child 3 is the stand.
    for (int model = 1; model <= 3; ++model) {
        Node* heel = BuildFinishedHeel(complete, model);
        heel->SetLocalPosition(Vec3(0, 0.024f, 0));
        // Cancels Display's 0.5, so the heel shows at the size BuildFinishedHeel gave it. The
        // 0.024 lift above is not cancelled and comes to 0.012 in the shop.
        heel->SetLocalScale(Vec3(2));
    }
    BuildTurntable(complete)->SetLocalScale(Vec3(2));
    carve->completeHeel = complete;
    Node* smoke = Node::Create("Smoke", scene3);
    smoke->SetLocalPosition(Vec3(0, 0.08f, -0.02f));
    Smoke(smoke);
    smoke->SetActive(false);
    carve->smokefx = smoke;
    scene3->SetActive(false);
    carve->scene3 = scene3;

    carveSet->SetActive(false);
    return carve;
}

// Builds the panel's widgets, stores the ones that change in the panel's fields and routes button
// taps to its methods. The panel is returned hidden.
game::CarveWoddPanel* BuildCarvePanel(Node* parent) {
    Node* root = PanelRoot("CarvePanel", parent);
    auto* panel = root->AddComponent<game::CarveWoddPanel>();
    // The click handlers keep this reference instead of the bare pointer and test it before each
    // call, so a tap does nothing once the panel is gone.
    platform::Ref<game::CarveWoddPanel> ref(panel);

    // Progress, at the top right beside the customer's portrait and wish.
    Node* top = panel::Card("ProgressCard", root, Vec2(1, 1), Vec2(500, 104), Vec2(-296, -392), 52,
                            Color(1, 1, 1, 0.95f));
    panel::Label("Caption", top, Vec2(0, 0.5f), Vec2(130, 64), Vec2(92, 0), "HEEL", 40, art::kPink);
    Node* bar = UiImage("Bar", top, Vec2(0.5f), Vec2(300, 40), Vec2(58, 0), art::kBlush);
    bar->GetComponent<ui::Image>()->SetRounded(20);
    // Purely decorative images are taken out of hit testing so that they can't swallow taps.
    bar->GetComponent<ui::Image>()->raycastTarget = false;
    Node* fill = UiImage("Fill", bar, Vec2(0.5f), Vec2(300, 40), Vec2(0), art::kMint);
    auto* fillImage = fill->GetComponent<ui::Image>();
    fillImage->SetRounded(20);
    // The fill is as large as the bar and is revealed from one side by fillAmount, from 0 to 1: at
    // 0.5, 150 of its 300 units show.
    fillImage->type = ui::ImageType::Filled;
    fillImage->fillMethod = ui::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    fillImage->raycastTarget = false;
    panel->progess = fillImage;
    panel::Picture("Star", bar, Vec2(1, 0.5f), Vec2(76, 76), Vec2(0, 0), art::Sparkle(),
                   art::kGold);
    Node* strict = panel::Card("StrictBadge", root, Vec2(1, 1), Vec2(340, 70), Vec2(-296, -496), 35,
                               art::kCoral);
    panel::Label("Text", strict, Vec2(0.5f), Vec2(300, 56), Vec2(0, 2), "STRICT MODE", 38,
                 Color::White());
    strict->SetActive(false);
    panel->strictOn = strict;

    // The tool tray: auto, three chisels, strict.
    Node* tray = panel::Card("Tray", root, Vec2(0.5f, 0), Vec2(1010, 250), Vec2(0, 165), 70,
                             Color(1, 1, 1, 0.95f));
    // The chisel buttons have a parent of their own, so they can be handled as a group apart from
    // the auto and strict buttons on the tray.
    Node* btns = UiRect("ChiselBtns", tray, Vec2(0.5f), Vec2(600, 220), Vec2(0));
    panel->btns = btns;
    // Same order as the chisels pushed in BuildCarveSet. Reordering one list without the other
    // would make a button's icon disagree with its chisel.
    const ChiselKind kinds[] = {ChiselKind::Spear, ChiselKind::Round, ChiselKind::Flat};
    for (int i = 0; i < 3; ++i) {
        // Ids handed to the click handler count from 1, so the Spear button sends 1 and the Flat
        // one 3.
        const int id = i + 1;
        Node* b = UiImage("Chisel", btns, Vec2(0.5f), Vec2(176, 176), Vec2(-200.f + 200.f * i, 0),
                          Color::White(), step_art::ChoiceFace(false));
        auto* btn = b->AddComponent<game::ChiselBtn>();
        btn->chooseBg = step_art::ChoiceFace(true);
        btn->noChooseBg = step_art::ChoiceFace(false);
        btn->chooseIcon = step_art::ChiselIcon(kinds[i], true);
        btn->noChooseIcon = step_art::ChiselIcon(kinds[i], false);
        btn->icon =
            panel::Picture("Icon", b, Vec2(0.5f), Vec2(150, 150), Vec2(0), btn->noChooseIcon);
        // Made afresh on each pass and captured by value with id, so each listener answers for its
        // own button.
        platform::Ref<game::ChiselBtn> bref(btn);
        auto* button = b->AddComponent<ui::Button>();
        button->onClick.AddListener([bref, id] {
            if (bref) bref->BtnOnClick(id);
        });
        button->tapSound = [] { game::TapSound(); };
        panel->selectBtns.emplace_back(btn);
    }
    // Capturing by reference is fine because the helper runs only inside this function. What
    // outlives it is the click handler, which is moved into the button.
    auto modeButton = [&](const char* name, float x, ui::SpritePtr icon, const char* word,
                          std::function<void()> click) {
        // Raised by 18 to leave room for the word under the circle. At x = -410 or 410 the button
        // ends 20 units short of the tray's edge and 47 from the nearest chisel button.
        Node* b = UiImage(name, tray, Vec2(0.5f), Vec2(150, 150), Vec2(x, 18), art::kLavender,
                          ui::SpriteCache::Circle(150));
        panel::Picture("Icon", b, Vec2(0.5f), Vec2(92, 92), Vec2(0), std::move(icon));
        panel::Label("Word", b, Vec2(0.5f, 0), Vec2(170, 48), Vec2(0, -34), word, 34, art::kPlum);
        auto* button = b->AddComponent<ui::Button>();
        button->onClick.AddListener(std::move(click));
        button->tapSound = [] { game::TapSound(); };
        return b;
    };
    Node* autoBtn = modeButton("AutoBtn", -410, step_art::AutoPath(), "AUTO", [ref] {
        if (ref) ref->AutoBtn();
    });
    // A ring 10 units wider than the button on each side, shown while auto is on. It lies over the
    // button, so it must let taps through.
    Node* autoOn = UiImage("On", autoBtn, Vec2(0.5f), Vec2(170, 170), Vec2(0), art::kMint,
                           ui::SpriteCache::Ring(170, 12));
    autoOn->GetComponent<ui::Image>()->raycastTarget = false;
    autoOn->SetActive(false);
    panel->autoOn = autoOn;
    panel->reboundBtn = modeButton("ReboundBtn", 410, step_art::Shield(), "STRICT", [ref] {
        if (ref) ref->ReboundBtn();
    });

    // The tips share one spot on the screen, so they are alternatives and not a stack.
    for (const char* word : {"NICE CUT!", "AMAZING!", "SO SMOOTH!"})
        panel->completeTips.emplace_back(panel::Tip("Tip", root, Vec2(0.5f, 0.42f), Vec2(0), word));

    Node* next = panel::Pill("Next", root, Vec2(0.5f, 0.3f), Vec2(460, 150), Vec2(0), kNextColor,
                             "NEXT", [ref] {
                                 if (ref) ref->NextBtnOnClick();
                             });
    auto* pulse = next->AddComponent<game::UIAnimation>();
    pulse->animationType = game::AnimationType::LocalScale;
    pulse->animationMoveType = game::AnimationMoveType::PingPong;
    pulse->initialV3 = Vec3(1);
    pulse->targetV3 = Vec3(1.07f, 1.07f, 1);
    // The curve runs from 0 to 1 in 0.6 s and ping-pong plays it back again, so the button swells
    // from 460 to about 492 units wide and returns.
    pulse->animationCurveShow = platform::anim::AnimationCurve::EaseInOut(0, 0, 0.6f, 1);
    panel->nextBtn = next;

    root->SetActive(false);
    return panel;
}

}  // namespace content::play
