#pragma once
// The workshop scene "ShopScene" driven as a player would: taps on the HUD's controls and
// a finger that drags the chisel along a level's pattern, all through injected touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/content.h"
#include "lathe/chisel_shape.h"
#include "lathe/turning_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/sdl_backend.h"
#include "support/engine_fixture.h"
#include "support/offscreen_window.h"
#include "workshop/canvas_controller.h"
#include "workshop/pattern_shape.h"
#include "workshop/play_system.h"
#include "workshop/turning_state.h"

namespace shoptest {

using platform::Node;
using platform::Vec2;
using platform::Vec3;

// Samples along a closed outline, about `spacing` apart.
inline std::vector<Vec2> Densify(const std::vector<Vec2>& outline, float spacing = 0.05f) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        int steps = std::max(1, static_cast<int>(glm::length(b - a) / spacing));
        for (int k = 0; k < steps; ++k) out.push_back(a + (b - a) * (static_cast<float>(k) / steps));
    }
    return out;
}

// The pattern's radius at x, held flat beyond its ends.
inline float RadiusAt(const std::vector<Vec2>& pattern, float x) {
    x = std::clamp(x, pattern.front().x, pattern.back().x);
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        Vec2 a = pattern[i], b = pattern[i + 1];
        if (x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return pattern.back().y;
}

// The highest chisel node y at plane x whose outline stays outside the pattern (and
// below the axis, as the drag clamps it): where the cut may go without overcutting.
inline float SafeChiselY(const std::vector<Vec2>& samples, const std::vector<Vec2>& pattern,
                         float x, float margin = 0.04f) {
    float y = 1e9f;
    for (Vec2 o : samples) {
        y = std::min(y, -o.y);  // the outline's top stays below the axis
        y = std::min(y, -RadiusAt(pattern, x + o.x) - o.y - margin);
    }
    return y;
}

// Node positions that carve the whole pattern from left to right, step apart in x.
inline std::vector<Vec2> CarvePath(const std::vector<Vec2>& outline, const std::vector<Vec2>& pattern,
                                   float step = 0.05f) {
    const std::vector<Vec2> samples = Densify(outline);
    std::vector<Vec2> path;
    for (float x = pattern.front().x - 0.6f; x <= pattern.back().x + 0.6f; x += step)
        path.emplace_back(x, SafeChiselY(samples, pattern, x));
    return path;
}

class ShopSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        platform::Engine::Get().SetScreenSize({720, 1280});
        content::RegisterAll();
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }

    void LoadShop() {
        platform::Engine::Get().LoadSceneNow("ShopScene");
        ASSERT_TRUE(StepUntil([] { return Chisel() != nullptr; }, 10));
    }

    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    static game::PlaySystem& System() { return *game::PlaySystem::Instance(); }
    static game::CanvasController* Hud() {
        Node* canvas = platform::FindNode("Canvas");
        return canvas ? canvas->GetComponent<game::CanvasController>() : nullptr;
    }
    static Node* Chisel() {
        auto* turning = dynamic_cast<game::TurningState*>(game::PlaySystem::Instance()->GetState());
        return turning ? turning->chiselGo.Get() : nullptr;
    }
    static Vec2 Screen(Vec2 plane) {
        Vec3 s = platform::Camera::Main()->WorldToScreenPoint(Vec3(plane.x, plane.y, 0));
        return {s.x, s.y};
    }
    static bool Interactable(Node* node) {
        auto* b = node ? node->GetComponent<platform::ui::Button>() : nullptr;
        return b && b->IsInteractable() && node->ActiveInHierarchy();
    }
    // Presses and releases a finger at the centre of a UI control.
    static void Tap(Node* node) {
        ASSERT_TRUE(node);
        auto* rt = node->GetComponent<platform::ui::RectTransform>();
        ASSERT_TRUE(rt);
        TapAt(rt->ScreenRect().Center());
    }
    static void TapAt(Vec2 p) {
        In().InjectTouchDown(0, p);
        Step();
        In().InjectTouchUp(0, p);
        Step(2);
    }
    // Waits until the control can be pressed, then presses it.
    void TapWhenReady(Node* node, int maxFrames = 600) {
        ASSERT_TRUE(StepUntil([&] { return Interactable(node); }, maxFrames)) << node->name;
        Tap(node);
    }

    // Puts a finger on the chisel and drags it along path (chisel node positions), never
    // faster than a cutting chisel follows; stops after maxFrames when set (>0).
    void DragChiselAlong(const std::vector<Vec2>& path, int maxFrames = 0) {
        Node* chisel = Chisel();
        ASSERT_TRUE(chisel);
        Vec2 at(chisel->Position().x, chisel->Position().y);
        In().InjectTouchDown(0, Screen(at));
        Step();
        int frames = 0;
        auto moveTo = [&](Vec2 target) {
            while (glm::length(target - at) > 1e-4f) {
                Vec2 d = target - at;
                const float len = glm::length(d);
                at += len > kStep ? d * (kStep / len) : d;
                In().InjectTouchMove(0, Screen(at));
                Step();
                if (maxFrames > 0 && ++frames >= maxFrames) return false;
            }
            return true;
        };
        for (Vec2 p : path)
            if (!moveTo(p)) return;
        In().InjectTouchUp(0, Screen(at));
        Step();
    }
    // The chisel's way from where it stands to below the path's start, then the path.
    std::vector<Vec2> ApproachAndCarve(const std::vector<Vec2>& carve) {
        Node* chisel = Chisel();
        const float below = -kWoodBottom - 3.5f;
        std::vector<Vec2> path{{chisel->Position().x, below}, {carve.front().x, below}};
        path.insert(path.end(), carve.begin(), carve.end());
        return path;
    }
    std::vector<Vec2> ChiselOutline() {
        auto* shape = Chisel()->GetComponent<game::ChiselShape>();
        return shape->points;
    }

    static constexpr float kStep = 0.06f;     // plane units per frame, under the 0.08 limit
    static constexpr float kWoodBottom = 6;   // the blank's depth below the axis
};

// The same scene drawn offscreen. Software GL draws a frame slowly, so the play between
// checks may run without drawing (Draw(false)); the context stays current, so the paint
// still lands on the GPU.
class ShopRenderTest : public ShopSceneTest {
protected:
    // From SetUp, after ShopSceneTest::SetUp; a failure here is fatal to the test.
    void OpenWindow(int width, int height) {
        backend = testsupport::OpenOffscreenWindow(width, height);
        ASSERT_TRUE(backend->IsOpen()) << "no offscreen GL context";
    }
    void TearDown() override {
        Draw(true);
        ShopSceneTest::TearDown();
        backend.reset();
    }
    void Draw(bool on) { platform::Engine::Get().SetBackend(on ? backend.get() : nullptr); }

    std::unique_ptr<platform::SdlBackend> backend;
};

}  // namespace shoptest
