/*
 * Builds a small, fully wired scene for the diamond tests and offers helpers that read the result
 * from the nodes. SetUp registers the diamond templates, creates the HUD before the manager that
 * refers to it, and then adds the tools, heel and holes. It runs no frame itself, so a test can
 * still change the wiring before calling StartStep, which takes the step from level set-up to
 * ready for input. Tests then press, drag or wait, and check holes and bar through the helpers.
 */
#pragma once
// The least play scene the diamond step runs in: the heel camera, a HUD with the diamond
// and customer panels, the game manager and the order flow, the diamond set with its
// tweezers, and a heel-hole holder of five holes in front of a heel collider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customer/customer_panel.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/diamond/diamond_btn.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics3d/box_collider.h"
#include "platform/physics3d/sphere_collider.h"
#include "platform/resources/resources.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"
#include "ui/play_ui.h"

namespace diamondtest {

using namespace platform;

class DiamondStepTest : public testsupport::EngineTest {
protected:
    static constexpr int kHoles = 5;

    void SetUp() override {
        EngineTest::SetUp();
        // Kinds 1 to 4 exist under paths such as Items/Diamond1; a higher number has no template,
        // which is how a test provokes a failed load.
        for (int kind = 1; kind <= 4; ++kind) {
            Template t;
            t.name = "Diamond" + std::to_string(kind);
            // The kind is captured by value, because the builder is called long after the loop
            // variable is gone.
            t.build = [kind](Node* parent) {
                Node* d = Node::Create("Diamond" + std::to_string(kind), parent);
                // Must stay the first child: tests find the glint as child 0 of a set diamond and
                // expect it to be switched on.
                Node::Create("Shine", d)->SetActive(false);
                return d;
            };
            Resources::RegisterTemplate("Items/Diamond" + std::to_string(kind), t);
        }
        BuildScope scope;
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->SetPosition(Vec3(0.065f, 0.06f, -0.266f));

        BuildHud();
        Node::Create("GameManager")->AddComponent<game::GameManager>()->playUI = hud;
        scene = Node::Create("GameScene")->AddComponent<game::GameScene>();

        Node* set = Node::Create("ImbueDiamond");
        imbue = set->AddComponent<game::ImbueDiamond>();
        imbue->shoePosition = Node::Create("ShoePosition", set);
        // The tweezers point into the screen (+z) from in front of the heel.
        Node* tweezers = Node::Create("Tweezers", set);
        tweezers->SetLocalPosition(Vec3(0.09f, 0.08f, -0.05f));
        // Turning by -90 degrees about x points local down along +z, so the ray leaves the
        // tweezers at z -0.05 and travels towards the holes at z 0.
        tweezers->SetLocalEulerAngles(Vec3(-90, 0, 0));
        imbue->tweezers = tweezers;
        imbue->diamondPos = Node::Create("DiamondPos", tweezers);
        imbue->DropPoint = Node::Create("DropPoint", set);
        for (int i = 0; i < 3; ++i) imbue->completeFxList.emplace_back(Node::Create("Fx", set));

        shoe = Node::Create("Shoe");
        Node* heel = Node::Create("Heel", shoe);
        heel->SetPosition(Vec3(0.065f, 0.05f, 0.01f));
        heel->AddComponent<BoxCollider>()->size = Vec3(0.04f, 0.1f, 0.01f);
        holder = Node::Create("HeelHole", shoe);
        Node* holes = Node::Create("Holes", holder);
        for (int i = 0; i < kHoles; ++i) {
            Node* h = Node::Create("Hole", holes);
            h->tag = "HeelHole";
            // Heights run from 0.02 to 0.08 in steps of 0.015. With a radius of 0.004, neighbours
            // leave a gap of 0.007 where the ray can reach the heel. The spheres end at z 0.004,
            // just before the heel's face at 0.005, so a ray aimed at a hole meets the hole first.
            h->SetPosition(Vec3(0.065f, 0.02f + 0.015f * i, 0));
            h->AddComponent<SphereCollider>()->radius = 0.004f;
            // Child 0 of each hole is its empty mark, so the first diamond set there becomes child
            // 1; tests rely on both places.
            Node::Create("Empty", h);
        }
        holder->SetActive(false);

        scene->imbueControl = imbue;
        set->SetActive(false);
    }

    // Level set-up, the hand-over from painting, and the step started as the order flow
    // does when its camera has arrived.
    void StartStep() {
        Step();
        scene->customerUI = customer;
        imbue->SetCurrentData(1);
        imbue->SetShoe(shoe);
        imbue->SetHeelHole(holder);
        scene->currentPhase = game::Phase::Imbue;
        imbue->Show();
        Step();
        imbue->StartImbueDiamond();
        Step();
    }

    Node* Hole(int i) const { return holder->GetChild(0)->GetChild(size_t(i)); }
    // The diamond kind set in a hole ("" when empty).
    std::string SetIn(int i) const {
        Node* h = Hole(i);
        // Compares only the start of the name, which passes over the empty mark, and skips a
        // diamond already marked for destruction though still attached until the frame ends.
        for (size_t c = 0; c < h->ChildCount(); ++c)
            if (h->GetChild(c)->name.rfind("Diamond", 0) == 0 && !h->GetChild(c)->IsDestroying())
                return h->GetChild(c)->name;
        return "";
    }
    // A filled hole has its collider switched off, so the enabled flag doubles as the sign that a
    // hole can still take a diamond.
    bool HoleFree(int i) const { return Hole(i)->GetComponent<SphereCollider>()->Enabled(); }
    float Fill() const { return panel->progress->fillAmount; }

    game::PlayUI* hud = nullptr;
    game::ImbueDiamondPanel* panel = nullptr;
    game::CustomerPanel* customer = nullptr;
    // In panel order, so index 0 is the button for kind 1.
    std::vector<game::DiamondBtn*> buttons;
    game::GameScene* scene = nullptr;
    game::ImbueDiamond* imbue = nullptr;
    Node* shoe = nullptr;
    Node* holder = nullptr;

private:
    // Runs inside SetUp's build scope and fills hud, panel, customer and buttons, which the rest
    // of SetUp and the tests use.
    void BuildHud() {
        buttons.clear();
        Node* hudNode = Node::Create("HUD");
        hud = hudNode->AddComponent<game::PlayUI>();
        Node* p = Node::Create("DiamondPanel", hudNode);
        panel = p->AddComponent<game::ImbueDiamondPanel>();
        panel->progress = Node::Create("Bar", p)->AddComponent<ui::Image>();
        panel->nextStepBtn = Node::Create("Next", p);
        for (int i = 0; i < 2; ++i) {
            panel->completeTips.emplace_back(Node::Create("Tip", p));
            panel->completeTips.back()->SetActive(false);
        }
        for (int i = 0; i < 4; ++i) {
            Node* b = Node::Create("DiamondBtn", p);
            auto* btn = b->AddComponent<game::DiamondBtn>();
            btn->chooseShow = Node::Create("Chosen", b);
            btn->chooseShow->SetActive(false);
            buttons.push_back(btn);
            panel->diamondBtns.emplace_back(btn);
        }
        p->SetActive(false);
        hud->imbueUI = panel;
        Node* c = Node::Create("CustomerPanel", hudNode);
        customer = c->AddComponent<game::CustomerPanel>();
        for (int i = 0; i < 2; ++i) customer->emojiPrefabs.emplace_back(Node::Create("Emoji", c));
        for (int i = 0; i < 4; ++i) {
            customer->stepsList.emplace_back(Node::Create("Step", c));
            // All steps start hidden, so one that turns active shows that the order has moved on.
            customer->stepsList.back()->SetActive(false);
        }
        hud->customerUI = customer;
    }
};

}  // namespace diamondtest
