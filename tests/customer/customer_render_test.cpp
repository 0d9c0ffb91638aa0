// Pictures taken of the scene while playing: a camera's view alone, without the other
// cameras and the interface. ATELIER_CUSTOMER_LOOK=<dir> also plays a whole order at
// 720x1280 and writes a picture at each moment of the customer's show (slow, for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "content/content.h"
#include "customer/end_scene_control.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/carve/carve_wodd_panel.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "phases/paint/panit_color_btn.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "platform/input/input.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/capture.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/shader.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/app_runner.h"
#include "support/engine_fixture.h"
#include "support/step_driver.h"
#include "ui/play_ui.h"

namespace {

using platform::Color;
using platform::Node;
using platform::Vec3;

class CaptureRenderTest : public testsupport::EngineTest {};

TEST_F(CaptureRenderTest, CameraAloneWithoutInterface) {
    platform::Engine::Get().LoadSceneNow("Empty");
    // A red cube before the main camera (grey sky), a second camera on a green sky drawn
    // after it, and a canvas covered by a blue image: the picture is the main camera's.
    auto camera = [](const char* name, Color sky, float depth) {
        Node* n = Node::Create(name);
        auto* c = n->AddComponent<platform::Camera>();
        c->backgroundColor = sky;
        c->depth = depth;
        return c;
    };
    platform::Camera* main = camera("Main", Color(0.5f, 0.5f, 0.5f, 1), 0);
    camera("Other", Color(0, 1, 0, 1), 1);
    Node* cube = Node::Create("Cube");
    cube->SetPosition(Vec3(0, 0, 3));
    cube->AddComponent<platform::MeshFilter>(platform::primitives::CreateCube());
    auto material = std::make_shared<platform::Material>(platform::Shader::Find("Atelier/Unlit"));
    material->SetColor("_Color", Color(1, 0, 0, 1));
    cube->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(material);
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<platform::ui::Canvas>();
    Node* cover = Node::Create("Cover", canvas);
    cover->AddComponent<platform::ui::RectTransform>()->Set(
        platform::Vec2(0, 0), platform::Vec2(1, 1), platform::Vec2(0.5f, 0.5f),
        platform::Vec2(0, 0), platform::Vec2(0, 0));
    cover->AddComponent<platform::ui::Image>()->color = Color(0, 0, 1, 1);

    std::shared_ptr<platform::Texture> picture;
    platform::WindowOptions o;
    o.width = 72;
    o.height = 128;
    o.offscreen = true;
    o.vsync = false;
    o.fixedFrameTime = 1.f / 60.f;
    o.maxFrames = 3;
    o.onBeforeFrame = [&](int frame) {
        if (frame == 3) picture = platform::CaptureCamera(*main, 32);
    };
    ASSERT_EQ(platform::RunWindowed(o), 0);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 32);
    ASSERT_EQ(picture->Height(), 32);
    const Color middle = picture->GetPixel(16, 16), corner = picture->GetPixel(0, 0);
    EXPECT_GT(middle.r, 0.8f);
    EXPECT_LT(middle.g + middle.b, 0.3f);
    EXPECT_NEAR(corner.r, corner.g, 0.05f);  // the grey sky, not the green or the blue
    EXPECT_NEAR(corner.b, corner.g, 0.05f);
    EXPECT_EQ(corner.a, 1.f);
    // Everything is back on for the frame's own render.
    EXPECT_TRUE(platform::FindNode("Other")->GetComponent<platform::Camera>()->Enabled());
    EXPECT_TRUE(canvas->GetComponent<platform::ui::Canvas>()->Enabled());
}

// Plays an order by the panels' buttons, each step a while after it began, and names the
// moments worth a picture.
class LookScript {
public:
    // The picture's name when the frame just drawn is one, else "".
    std::string Frame(int frame) {
        auto* gm = game::GameManager::instance.Get();
        auto* scene = game::GameScene::instance.Get();
        game::PlayUI* hud = gm ? gm->playUI.Get() : nullptr;
        if (!hud || !scene) return "";
        if (scene->currentPhase != phase) {
            phase = scene->currentPhase;
            since = frame;
        }
        if (!ended && scene->endControl && scene->endControl->GetNode()->ActiveSelf()) {
            ended = true;
            endFrame = frame;
        }
        const int t = frame - since;
        using game::Phase;
        if (phase == Phase::None && frame == 180) gm->GameStart();
        if (phase == Phase::Gauge && t == 70) hud->gaugeUI->NextStepBtnOnClick();
        if (phase == Phase::Carve && t == 280) hud->carveUI->NextBtnOnClick();
        if (phase == Phase::Colour) Paint(t, *hud, *scene);
        if (phase == Phase::Imbue && t == 120 && !ended) hud->imbueUI->NextBtnOnClick();
        if (phase == Phase::None && frame == 75) return "walk_in";
        if (phase == Phase::None && frame == 170) return "start";
        if (phase == Phase::Gauge && t == 60) return "gauge";
        if (phase == Phase::Carve && t == 40) return "carve_step1";
        if (phase == Phase::Carve && t == 270) return "portrait";
        if (phase == Phase::Colour && t == 300) return "paint";
        if (phase == Phase::Imbue && t == 100 && !ended) return "diamonds";
        if (ended) {
            const int e = frame - endFrame;
            if (e == 50) return "end_glide";
            if (e == 95) return "poses";
            if (e == 150) return "poses2";
            if (e == 330) return "result";
            if (e == 335) done = true;
        }
        return "";
    }
    bool done = false;

private:
    // Her colour, then rows of brush strokes until the next button offers itself.
    void Paint(int t, game::PlayUI& hud, game::GameScene& scene) {
        auto& in = platform::Engine::Get().GetInput();
        game::PaintShoePanel& panel = *hud.paintUI;
        if (t == 60 || t == 61) {
            auto* rt = panel.colorBtns[1]->GetNode()->GetComponent<platform::ui::RectTransform>();
            if (t == 60) in.InjectTouchDown(0, rt->ScreenRect().Center());
            if (t == 61) in.InjectTouchUp(0, rt->ScreenRect().Center());
        }
        if (t < 70 || painted) return;
        if (!painter)
            painter = std::make_unique<testsupport::DragDriver>(
                scene.paintControl->brush.Get(),
                testsupport::Rows({-0.09f, 0.02f}, {0.075f, 0.125f}, 0.011f), 0.28f);
        painter->Frame();
        // A look should not wait for ever on a brush that lost its way: on after 10 s.
        if ((panel.nextStepBtn && panel.nextStepBtn->ActiveInHierarchy()) || t > 600) {
            painter->Lift(in);
            painted = true;
            panel.NextStepBtnOnClick();
        }
    }
    std::unique_ptr<testsupport::DragDriver> painter;
    bool painted = false;

    game::Phase phase = game::Phase::None;
    int since = 0;
    bool ended = false;
    int endFrame = 0;
};

TEST_F(CaptureRenderTest, LookAtTheCustomersShow) {
    const char* dir = std::getenv("ATELIER_CUSTOMER_LOOK");
    if (!dir) GTEST_SKIP() << "set ATELIER_CUSTOMER_LOOK to a folder for the pictures";
    content::RegisterAll();
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    LookScript script;
    platform::WindowOptions o;
    o.offscreen = true;
    o.vsync = false;
    o.fixedFrameTime = 1.f / 60.f;
    o.maxFrames = 3000;
    o.onBeforeFrame = [&](int frame) {
        // The state as the previous frame left it, drawn again and read back.
        const std::string shot = script.Frame(frame - 1);
        if (!shot.empty()) {
            platform::Engine::Get().GetSystem<platform::RenderSystem>().RenderFrame();
            platform::WriteScreenshotPNG(std::filesystem::path(dir) / (shot + ".png"));
        }
        if (script.done) platform::Engine::Get().RequestQuit();
    };
    ASSERT_EQ(platform::RunWindowed(o), 0);
}

}  // namespace
