/*
 * Builds a live scene out of real engine nodes and game components, then gives tests the calls to
 * drive it. SetUp wires the HUD, game manager, scene and paint set together and leaves the paint
 * set inactive. A test then calls StartStep to pick a model and activate the set, and OpenToTools
 * to run the opening until the paint panel shows. From there it can tap buttons, or fill texel
 * columns with PaintColumns and read the bar with Fill. The reference colours are shared by all
 * three models' counters, so they are the state that links painting, counting and the panel.
 */
#pragma once
// The least play scene the painting step runs in: a camera at the painting view, a HUD
// with the paint and customer panels, the game manager and the order flow, and a painting
// set of three models. Each model's painted surface is a flat 20 x 10 texel square, so a
// column of texels is exactly 5 % of what its counter counts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "customer/customer_panel.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/paint/color_palette.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "phases/paint/panit_color_btn.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/line_hit_emitter.h"
#include "platform/paint/paintable_texture.h"
#include "platform/paint/reference_color.h"
#include "platform/paint/sphere_brush.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"
#include "ui/play_ui.h"

namespace painttest {

using namespace platform;
namespace paint = platform::paint;
namespace deform = platform::deform;

// The palette component, the counter references and the brush head materials are all filled from
// this list in the same order. Button number n therefore stands for index n - 1 in each: tapping 3
// gives Palette()[2], green, and brushHeads[2].
inline const std::vector<Color>& Palette() {
    static const std::vector<Color> p = {Color(1, 0, 0, 1), Color(0, 0, 1, 1), Color(0, 1, 0, 1),
                                         Color(1, 1, 0, 1)};
    return p;
}

class PaintStepTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Stays alive until SetUp returns, so all the node creation and field wiring below happens
        // inside it.
        BuildScope scope;
        camNode = Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        camNode->AddComponent<Camera>()->fieldOfView = 60;
        camNode->SetPosition(Vec3(0.01f, 0.066f, -0.487f));

        // Comes first because the lines below read hud and panel, which BuildHud sets.
        BuildHud();
        gm = Node::Create("GameManager")->AddComponent<game::GameManager>();
        gm->playUI = hud;
        scene = Node::Create("GameScene")->AddComponent<game::GameScene>();

        Node* set = Node::Create("PaintShoe");
        paint = set->AddComponent<game::PaintShoe>();
        set->AddComponent<game::ColorPalette>()->colors = Palette();
        // Puts each reference on a node of its own under the set.
        auto ref = [&](Color c) {
            auto* r = Node::Create("Ref", set)->AddComponent<paint::ReferenceColor>();
            r->color = c;
            return r;
        };
        base = ref(Color::White());
        // Starts with the same red as the first palette reference but is a separate component, so
        // its colour can change without altering the palette's references.
        target = ref(Palette()[0]);
        std::vector<paint::ReferenceColor*> refs = {base, target};
        for (Color c : Palette()) refs.push_back(ref(c));
        // This is the same component that sits in refs, so a new colour set through targetColor is
        // also the one found in every model's counter references.
        paint->targetColor = target;
        panel->baseColor = base;
        for (int model = 1; model <= 3; ++model) paint->shoeList.emplace_back(Model(set, model, refs));

        paint->brush = Node::Create("Brush", set);
        // Same x and y as the camera, 0.487 further along z. The models' squares lie further
        // still, at z 0.3, so the brush starts between the camera and the surface, over u 0.51 and
        // v 0.566 of the square.
        paint->brush->SetPosition(Vec3(0.01f, 0.066f, 0));
        paint->brush->AddComponent<paint::SphereBrush>();
        emitter = paint->brush->AddComponent<paint::LineHitEmitter>();
        paint->paintTool = Node::Create("PaintTool", set);
        Node* brushModel = Node::Create("BrushModel", set);
        brushModel->AddComponent<MeshFilter>(primitives::CreateCube(Vec3(0.01f)));
        auto* r = brushModel->AddComponent<MeshRenderer>();
        // Three slots are needed because the brush head is the material at index 2, which the
        // colour button tests compare with brushHeads.
        r->SetSharedMaterials({Material::Create("Atelier/Lit"), Material::Create("Atelier/Lit"),
                               Material::Create("Atelier/Lit")});
        paint->paintBrush = r;
        for (Color c : Palette()) paint->brushHeads.push_back(Material::Create("Atelier/Lit", c));

        scene->paintControl = paint;
        scene->paintShoe = set;
        // Kept off so that the first frame in StartStep runs the game manager without the painting
        // step.
        set->SetActive(false);
    }

    // A fresh scene, for tables of cases that each need one.
    void Restart() {
        // Both calls are virtual, so a derived fixture's own SetUp runs again too. The fields are
        // refilled, but node pointers a test copied earlier must be fetched again.
        TearDown();
        SetUp();
    }

    // Level set-up (the game manager's first frame), then the colour step's node.
    void StartStep(int model) {
        Step();
        scene->customerUI = customer;
        // The model is chosen before the node is activated, and the phase is set before the last
        // Step, so the step's first frame sees both.
        paint->SetCurrentData(model);
        paint->GetNode()->SetActive(true);
        scene->currentPhase = game::Phase::Colour;
        Step();
    }

    // The opening through to the tools: about 2.3 s with the sticker.
    void OpenToTools() {
        paint->StartPanit();
        // A fatal assertion leaves only this helper, not the calling test, which carries on unless
        // it checks HasFatalFailure itself.
        ASSERT_TRUE(StepUntil([&] { return panel->GetNode()->ActiveSelf(); }, 240));
        Step();
    }

    paint::PaintableTexture* Surface(int model) const {
        return paint->shoeList[model - 1]->draw->GetNode()->GetComponent<paint::PaintableTexture>();
    }
    // Paints texel columns [from, to) of the model's square in a colour.
    void PaintColumns(int model, int from, int to, Color c) {
        // The square's local x and y equal its u and v, so a column is a vertical capsule through
        // its texel centres. Column 0 has u = 0.5 / 20 = 0.025. The radius of 0.02 stays under
        // half a texel (0.025), so neighbouring columns keep their colour. Columns [0, 5) paint 50
        // of the 200 texels, or 25 %.
        paint::PaintableTexture* s = Surface(model);
        for (int col = from; col < to; ++col) {
            float u = (col + 0.5f) / 20;
            // The capsule ends are given in world space, because the shoe holding the square is
            // moved away from the origin.
            Vec3 a = s->GetNode()->TransformPoint(Vec3(u, 0, 0));
            Vec3 b = s->GetNode()->TransformPoint(Vec3(u, 1, 0));
            s->PaintCapsule(a, b, 0.4f / 20, 1, 1, c);
        }
    }
    static float Fill(const game::PaintShoePanel& p) { return p.progress->fillAmount; }

    Node* camNode = nullptr;
    game::PlayUI* hud = nullptr;
    game::PaintShoePanel* panel = nullptr;
    game::CustomerPanel* customer = nullptr;
    // Button number n is at index n - 1.
    std::vector<game::PanitColorBtn*> buttons;
    game::GameManager* gm = nullptr;
    game::GameScene* scene = nullptr;
    game::PaintShoe* paint = nullptr;
    paint::LineHitEmitter* emitter = nullptr;
    paint::ReferenceColor* base = nullptr;
    paint::ReferenceColor* target = nullptr;

private:
    void BuildHud() {
        // Restart runs SetUp again on the same fixture object. Without this, the old scene's four
        // pointers would stay in front and buttons[0] would point at a dead button.
        buttons.clear();
        Node* hudNode = Node::Create("HUD");
        hud = hudNode->AddComponent<game::PlayUI>();
        Node* p = Node::Create("PaintPanel", hudNode);
        panel = p->AddComponent<game::PaintShoePanel>();
        panel->progress = Node::Create("Bar", p)->AddComponent<ui::Image>();
        panel->nextStepBtn = Node::Create("Next", p);
        for (int i = 0; i < 2; ++i) panel->completeTips.emplace_back(Node::Create("Tip", p));
        for (auto& t : panel->completeTips) t->SetActive(false);
        for (int i = 0; i < 4; ++i) {
            Node* b = Node::Create("ColorBtn", p);
            b->AddComponent<ui::Image>();
            auto* btn = b->AddComponent<game::PanitColorBtn>();
            // Two separate sprites, so that tests can tell the chosen look from the unchosen one
            // by comparing pointers.
            btn->choose = std::make_shared<ui::Sprite>();
            btn->noChoose = std::make_shared<ui::Sprite>();
            buttons.push_back(btn);
            panel->colorBtns.emplace_back(btn);
        }
        // OpenToTools waits for this panel to become active, so it has to start hidden or the wait
        // would end at once.
        p->SetActive(false);
        hud->paintUI = panel;
        Node* c = Node::Create("CustomerPanel", hudNode);
        customer = c->AddComponent<game::CustomerPanel>();
        customer->customerHead = Node::Create("Head", c);
        for (int i = 0; i < 2; ++i) customer->emojiPrefabs.emplace_back(Node::Create("Emoji", c));
        hud->customerUI = customer;
    }

    // Builds one shoe with a unit square as its upper. The offset of -0.5 in x and y centres the
    // square on the z axis.
    game::HighHeelData* Model(Node* set, int model, const std::vector<paint::ReferenceColor*>& refs) {
        Node* shoe = Node::Create("Shoe", set);
        shoe->SetPosition(Vec3(-0.5f, -0.5f, 0.3f));
        auto* data = shoe->AddComponent<game::HighHeelData>();
        data->heel = Node::Create("Heel", shoe);
        data->heel->SetLocalPosition(Vec3(0.2f, -0.1f, 0));
        data->heelHole = Node::Create("HeelHole", shoe);
        Node* upper = Node::Create("Upper", shoe);
        auto m = std::make_shared<Mesh>();
        m->vertices = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
        m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        m->indices = {0, 1, 2, 0, 2, 3};
        upper->AddComponent<MeshFilter>(m);
        data->draw = upper->AddComponent<MeshRenderer>();
        data->draw->SetSharedMaterial(Material::Create("Atelier/Lit"));
        auto* surface = upper->AddComponent<paint::PaintableTexture>();
        surface->width = 20;
        surface->height = 10;
        auto* counter = upper->AddComponent<paint::ColorCounter>();
        for (auto* r : refs) counter->references.emplace_back(r);
        // Only model 1 gets a sticker and its mask, so models 2 and 3 run the step without them.
        if (model == 1) {
            Node* sticker = Node::Create("Sticker", shoe);
            sticker->AddComponent<MeshFilter>(primitives::CreateCube(Vec3(0.02f, 0.001f, 0.02f)));
            auto* bend = sticker->AddComponent<deform::BendDeformer>(deform::Bend{
                .angle = 90, .gizmo = Vec3(0, 0, -0.01f), .axis = deform::Axis::Z, .toward = deform::Axis::Y});
            sticker->SetLocalPosition(Vec3(0, 0.05f, 0));
            data->sticker = bend;
            data->sticketMask = Node::Create("StickerMask", shoe);
        }
        return data;
    }
};

}  // namespace painttest
