/*
 * Builds the carving phase in code and gives tests helpers to start it, run time and look at its
 * nodes. SetUp makes the HUD, the manager and the stage inside one BuildScope, links them, and
 * leaves the stage root inactive. A test then calls Show, or ShowWithPanel when it needs a chosen
 * chisel, and moves on with Run. The node pointers are filled during SetUp, so they are valid only
 * from then on.
 */
#pragma once
// The least carving scene: a stage with the turning-over node and its three workpieces
// (4 x 1, the second hung above the axis as the play scene does), one heel set with two
// markers per outline, short paths and a fire path, the finished heels, the content's
// chisel templates, the carve camera, and a HUD with the carve panel, the fail screen and
// the screen mask; an order flow relays the panel's choices. Nothing is shown until Show.
#include <vector>

#include "content/play/carve_models.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "lathe/touch_drag_chisel.h"
#include "lathe/turning_chisel.h"
#include "lathe/turning_controller.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/carve/carve_wood.h"
#include "phases/carve/chisel_btn.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/physics2d/circle_collider2d.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"
#include "ui/fail_panel.h"
#include "ui/play_ui.h"

namespace carvetest {

using platform::Node;
using platform::Vec2;
using platform::Vec3;

class CarveTest : public testsupport::EngineTest {
protected:
    game::GameManager* gm = nullptr;
    game::PlayUI* hud = nullptr;
    game::CarveWood* carve = nullptr;
    game::CarveWoddPanel* panel = nullptr;
    // The first of the three heel sets, filled in by BuildStage.
    Node* heelSet = nullptr;
    Node* mainCam = nullptr;

    // The order matters: the base fixture comes first, the HUD before the manager that takes its
    // pointer, and BuildStage before SetCurrentData, so that the heel sets and chisels are in
    // place by then. The scope stays open until the end of the method and covers every node made
    // here.
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        platform::BuildScope scope;
        mainCam = Node::Create("Main Camera");
        mainCam->tag = "MainCamera";
        mainCam->AddComponent<platform::Camera>();
        BuildHud();
        gm = Node::Create("GameManager")->AddComponent<game::GameManager>();
        gm->playUI = hud;
        Node* set = Node::Create("CarveWood");
        carve = set->AddComponent<game::CarveWood>();
        BuildStage(set);
        auto* scene = Node::Create("GameScene")->AddComponent<game::GameScene>();
        scene->carveControl = carve;
        carve->SetCurrentData(1);
        set->SetActive(false);
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }

    // The mask, fail screen, panel and tip start inactive. The buttons and the next button are
    // left active themselves and are hidden only through the panel, so activating the panel shows
    // them.
    void BuildHud() {
        Node* h = Node::Create("Hud");
        hud = h->AddComponent<game::PlayUI>();
        Node* mask = Node::Create("Mask", h);
        mask->AddComponent<platform::ui::CanvasGroup>();
        mask->SetActive(false);
        hud->brackMask = mask;
        Node* fail = Node::Create("Fail", h);
        hud->failPanel = fail->AddComponent<game::FailPanel>();
        fail->SetActive(false);
        Node* p = Node::Create("CarvePanel", h);
        panel = p->AddComponent<game::CarveWoddPanel>();
        panel->progess = Node::Create("Bar", p)->AddComponent<platform::ui::Image>();
        panel->progess->fillAmount = 0;
        Node* btns = Node::Create("Btns", p);
        panel->btns = btns;
        for (int i = 0; i < 3; ++i)
            panel->selectBtns.emplace_back(
                Node::Create("Chisel", btns)->AddComponent<game::ChiselBtn>());
        panel->nextBtn = Node::Create("Next", p);
        Node* tip = Node::Create("Tip", p);
        tip->SetActive(false);
        panel->completeTips.emplace_back(tip);
        p->SetActive(false);
        hud->carveUI = panel;
    }

    // The position is relative to the group. With a radius of 0.1, a marker at y = -0.6 covers y
    // from -0.7 to -0.5.
    static Node* Marker(Node* group, Vec2 p) {
        Node* m = Node::Create("Marker", group);
        m->tag = "CliperPoint";
        m->SetLocalPosition(Vec3(p.x, p.y, 0));
        m->AddComponent<platform::CircleCollider2D>()->radius = 0.1f;
        return m;
    }
    static game::TurningController* Wood(const char* name, Node* parent, Vec3 pos, Vec3 euler) {
        Node* n = Node::Create(name, parent);
        n->SetLocalPosition(pos);
        n->SetLocalEulerAngles(euler);
        auto* w = n->AddComponent<game::TurningController>();
        w->width = 4;
        w->height = 1;
        return w;
    }
    // The children are all named "P", so a path's order is simply the order in which they are
    // created.
    static void Points(Node* group, std::initializer_list<Vec3> pts) {
        for (const Vec3& p : pts) Node::Create("P", group)->SetLocalPosition(p);
    }

    // WoodScene is a sibling of Scene2, not its child, so the workpieces don't depend on Scene2,
    // which starts inactive together with the carve camera.
    void BuildStage(Node* set) {
        Node* s1 = Node::Create("Scene1", set);
        carve->scene1 = s1;
        carve->showWood = Node::Create("Blank", s1);
        carve->targetWood = Node::Create("BlankTarget", s1);
        carve->targetWood->SetPosition(Vec3(1, 0.1f, 0));
        Node* stage = Node::Create("Stage", set);
        Node* s2 = Node::Create("Scene2", stage);
        carve->scene2 = s2;
        s2->SetActive(false);
        Node* camNode = Node::Create("CarveCamera", s2);
        camNode->SetLocalPosition(Vec3(0, -3, -19));
        carve->carveCamera = camNode->AddComponent<platform::Camera>();
        Node* woodScene = Node::Create("WoodScene", stage);
        carve->woodScene = woodScene;
        Node* wood = Node::Create("Wood", woodScene);
        carve->wood = wood;
        carve->wood1 = Wood("Wood1", wood, Vec3(0), Vec3(0));
        // Half a turn about x puts the hanging material above the axis, so the upper markers at y
        // = 0.6 lie in this piece and the lower ones at -0.6 in the first.
        carve->wood2 = Wood("Wood2", wood, Vec3(0), Vec3(180, 0, 0));
        carve->wood3 = Wood("Wood3", wood, Vec3(0, -4, 0), Vec3(0));
        carve->wood3->GetNode()->SetActive(false);
        for (int model = 0; model < 3; ++model) {
            Node* hs = Node::Create("HeelSet", wood);
            // The paths' z of -0.8 cancels this 0.8, so they run in the plane of the workpieces at
            // z = 0. The fire path's -1 ends at -0.2, slightly towards the carve camera.
            hs->SetLocalPosition(Vec3(0, 0, 0.8f));
            Node* down = Node::Create("DownPoints", hs);
            Marker(down, {-1, -0.6f});
            Marker(down, {1, -0.6f});
            Node* up = Node::Create("UpPoints", hs);
            Marker(up, {-1, 0.6f});
            Marker(up, {1, 0.6f});
            Points(Node::Create("FirePath", hs), {{-1, -0.6f, -1}, {0, -0.5f, -1}, {1, -0.6f, -1}});
            Node* show = Node::Create("TargetShow", hs);
            Node::Create("Polished", show)->SetActive(false);
            show->SetActive(false);
            Points(Node::Create("DownPath", hs),
                   {{-1, -0.6f, -0.8f}, {0, -0.5f, -0.8f}, {1, -0.6f, -0.8f}});
            Points(Node::Create("UpPath", hs), {{-1, 0.6f, -0.8f}, {1, 0.6f, -0.8f}});
            hs->SetActive(false);
            carve->heelPositionList.emplace_back(hs);
        }
        heelSet = carve->heelPositionList[0].Get();
        using content::play::ChiselTemplate;
        using content::play::step_art::ChiselKind;
        carve->chisels = {ChiselTemplate(ChiselKind::Spear, platform::Color::White()),
                          ChiselTemplate(ChiselKind::Round, platform::Color::White()),
                          ChiselTemplate(ChiselKind::Flat, platform::Color::White())};
        Node* ray = Node::Create("Ray", stage);
        carve->rayShow = ray->AddComponent<platform::LineRenderer>();
        // Both ends are the same point, so the line has no length until something moves them.
        carve->rayShow->positions = {Vec3(0, 5, -1), Vec3(0, 5, -1)};
        carve->fireFx = Node::Create("FireFx", stage);
        Node* s3 = Node::Create("Scene3", set);
        carve->scene3 = s3;
        s3->SetActive(false);
        Node* complete = Node::Create("CompleteHeel", s3);
        for (int i = 0; i < 4; ++i) Node::Create("Heel", complete);
        carve->completeHeel = complete;
        Node* smoke = Node::Create("Smoke", s3);
        smoke->SetActive(false);
        carve->smokefx = smoke;
    }

    // The phase starts: shown, first frame.
    void Show() {
        carve->Show();
        Step();
    }
    // Shown with the panel up and chisel 3 chosen, as the opening leaves it.
    void ShowWithPanel() {
        Show();
        panel->Show();
        panel->NoSelectOther(3);
        Step();
    }
    // Converts seconds to frames at 60 per second. Adding 0.5 rounds to the nearest frame: 0.33 s
    // is 19.8 and gives 20 steps, where the cast alone would give 19.
    static void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // Reads the group that carve currently holds. The fixture never sets downPoints or UpPoints
    // itself, so carve must have done so before this is called.
    Node* DownPoint(int i) const { return carve->downPoints->GetChild(static_cast<size_t>(i)); }
    Node* UpPoint(int i) const { return carve->UpPoints->GetChild(static_cast<size_t>(i)); }
    // Looks only at direct children of woodScene, so the panel's buttons, also named "Chisel",
    // don't count. Nodes already marked for destruction are left out, as they can still be in the
    // tree.
    int ChiselCount() const {
        int n = 0;
        for (size_t i = 0; i < carve->woodScene->ChildCount(); ++i)
            n += carve->woodScene->GetChild(i)->name == "Chisel" &&
                 !carve->woodScene->GetChild(i)->IsDestroying();
        return n;
    }
    // q and -q are the same rotation, hence the absolute value of the dot product. It is the
    // cosine of half the angle between the two, so a tolerance of 1e-5 allows about half a degree.
    static void ExpectRotation(const platform::Quat& q, const Vec3& euler) {
        const platform::Quat e = platform::EulerToQuat(euler);
        EXPECT_NEAR(std::abs(glm::dot(q, e)), 1.f, 1e-5f)
            << euler.x << " " << euler.y << " " << euler.z;
    }
};

}  // namespace carvetest
