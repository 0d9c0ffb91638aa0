#include "lathe/touch_drag_chisel.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/input/input.h"
#include "platform/physics2d/box_collider2d.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics2d/rigidbody2d.h"
#include "support/engine_fixture.h"

namespace {

using game::TouchDragChisel;
using platform::Vec2;
using platform::Vec3;

class TouchDragChiselTest : public testsupport::EngineTest {
protected:
    platform::Camera* camera = nullptr;
    platform::Node* chiselNode = nullptr;
    TouchDragChisel* drag = nullptr;
    platform::Rigidbody2D* body = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        platform::BuildScope scope;
        platform::Node* cam = platform::Node::Create("Camera");
        cam->SetPosition(Vec3(0, 0, -10));
        cam->tag = "MainCamera";
        camera = cam->AddComponent<platform::Camera>();
        chiselNode = platform::Node::Create("Chisel");
        chiselNode->SetPosition(Vec3(0, -1, 0));
        body = chiselNode->AddComponent<platform::Rigidbody2D>();
        body->gravityScale = 0;
        body->fixedRotation = true;
        auto* box = chiselNode->AddComponent<platform::BoxCollider2D>();
        box->size = Vec2(0.1f, 0.1f);
        drag = chiselNode->AddComponent<TouchDragChisel>();
        drag->SetMainCamera(camera);
        drag->OnChiselContactEnd();  // the chisel's first frame does this
    }

    platform::Input& In() { return platform::Engine::Get().GetInput(); }
    Vec2 Screen(Vec2 world) const {
        const Vec3 s = camera->WorldToScreenPoint(Vec3(world, 0));
        return {s.x, s.y};
    }
    Vec2 ChiselXY() const { return {chiselNode->Position().x, chiselNode->Position().y}; }
    // Touch down on a world point, then move the finger to another (one frame each),
    // and one more frame for the physics step to carry out the body's move.
    void Drag(Vec2 from, Vec2 to) {
        In().InjectTouchDown(0, Screen(from));
        Step();
        In().InjectTouchMove(0, Screen(to));
        Step();
        Step();
    }
};

TEST_F(TouchDragChiselTest, TouchMustBeginStrictlyInsideTheRadius) {
    // Measure the world point the drag itself will compute for this screen point.
    const Vec2 screen(360, 640);
    const Vec3 w3 = camera->ScreenToWorldPoint(Vec3(screen, 10));
    const Vec2 w(w3.x, w3.y);
    chiselNode->SetPosition(Vec3(w.x + 0.125f, w.y, 0));
    drag->dragRadius = 0.125f;
    // The setup must put the touch exactly on the radius, as the drag measures it.
    const Vec3 p = chiselNode->Position();
    const Vec2 to = w - Vec2(p.x, p.y);
    ASSERT_EQ(to.x * to.x + to.y * to.y, drag->dragRadius * drag->dragRadius);
    In().InjectTouchDown(0, screen);
    Step();
    EXPECT_FALSE(drag->touched);
    In().InjectTouchUp(0, screen);
    Step();
    drag->dragRadius *= 1.0001f;
    In().InjectTouchDown(1, screen);
    Step();
    EXPECT_TRUE(drag->touched);
}

TEST_F(TouchDragChiselTest, StepIsLimitedPerFrameAndTheFingerIsNotCaughtUp) {
    platform::ScopedLogCapture log;
    Drag({0, -1}, {1, -1});
    EXPECT_NEAR(ChiselXY().x, 0.25f, 1e-3f);
    EXPECT_NEAR(ChiselXY().y, -1.f, 1e-3f);
    EXPECT_NEAR(drag->lastPos.x, 0.f, 1e-4f);
    EXPECT_TRUE(log.Contains("click"));
    EXPECT_TRUE(log.Contains("touched True"));
    // The next frame measures from the finger's new place.
    In().InjectTouchMove(0, Screen({1.1f, -1}));
    Step();
    Step();
    EXPECT_NEAR(ChiselXY().x, 0.35f, 1e-3f);
}

TEST_F(TouchDragChiselTest, ContactSpeedLimitApplies) {
    drag->OnChiselContactBegin();
    Drag({0, -1}, {0, -2});
    EXPECT_NEAR(ChiselXY().y, -1.08f, 1e-3f);
    EXPECT_NEAR(ChiselXY().x, 0.f, 1e-3f);
}

TEST_F(TouchDragChiselTest, UpwardDragStopsAtTheClampButStillMovesInX) {
    drag->clampPositionY = -0.95f;
    Drag({0, -1}, {0.1f, -0.8f});
    EXPECT_NEAR(ChiselXY().y, -0.95f, 1e-3f);
    EXPECT_NEAR(ChiselXY().x, 0.1f, 1e-3f);
}

TEST_F(TouchDragChiselTest, ViewLimitKeepsOnlyTheOffendingAxis) {
    // Put the chisel just inside the right edge of the view at its depth.
    const Vec3 edge = camera->ViewportToWorldPoint(Vec3(1, 0.5f, 10));
    chiselNode->SetPosition(Vec3(edge.x - 0.05f, -1, 0));
    const Vec2 start = ChiselXY();
    Drag(start, start + Vec2(0.1f, -0.1f));
    EXPECT_NEAR(ChiselXY().x, start.x, 1e-3f);         // x would leave the view
    EXPECT_NEAR(ChiselXY().y, start.y - 0.1f, 1e-3f);  // y still moves
    // Each axis on its own; z is always the current one.
    const Vec3 top = camera->ViewportToWorldPoint(Vec3(0.5f, 1, 13));
    EXPECT_EQ(drag->AdjustViewPos(Vec3(edge.x + 1, -1, 3), Vec3(0, 5, 0)), Vec3(0, -1, 3));
    EXPECT_EQ(drag->AdjustViewPos(Vec3(0.5f, top.y + 1, 3), Vec3(7, -2, 0)), Vec3(0.5f, -2, 3));
}

TEST_F(TouchDragChiselTest, TouchOverAControlNeitherStartsNorMoves) {
    In().SetUIHitTest([](Vec2) { return true; });
    Drag({0, -1}, {1, -1});
    EXPECT_FALSE(drag->touched);
    EXPECT_NEAR(ChiselXY().x, 0.f, 1e-4f);
}

TEST_F(TouchDragChiselTest, TouchBeganElsewhereNeverDrags) {
    Drag({2, -1}, {0, -1});
    EXPECT_FALSE(drag->touched);
    In().InjectTouchMove(0, Screen({1, -1}));
    Step();
    Step();
    EXPECT_NEAR(ChiselXY().x, 0.f, 1e-4f);
}

TEST_F(TouchDragChiselTest, AutoModeIgnoresTouches) {
    drag->SetAuto(true);
    Drag({0, -1}, {1, -1});
    EXPECT_NEAR(ChiselXY().x, 0.f, 1e-4f);
}

TEST_F(TouchDragChiselTest, EndedTouchMovesOnceMoreThenReleases) {
    In().InjectTouchDown(0, Screen({0, -1}));
    Step();
    In().InjectTouchUp(0, Screen({0.1f, -1}));
    Step();
    EXPECT_FALSE(drag->touched);
    Step();
    EXPECT_NEAR(ChiselXY().x, 0.1f, 1e-3f);
}

TEST_F(TouchDragChiselTest, RollBackReturnsToTheLastPosition) {
    Drag({0, -1}, {0.2f, -1});
    ASSERT_NEAR(ChiselXY().x, 0.2f, 1e-3f);
    drag->RollBackDown();
    Step(10);
    EXPECT_NEAR(ChiselXY().x, 0.f, 1e-3f);
}

// Markers and the fail outline, met through real 2D contacts.
class ChiselContactsTest : public TouchDragChiselTest {
protected:
    platform::Node* Marker(const char* tag, Vec2 at, bool trigger) {
        platform::BuildScope scope;
        platform::Node* n = platform::Node::Create(tag);
        n->tag = tag;
        n->SetPosition(Vec3(at, 0));
        auto* c = n->AddComponent<platform::BoxCollider2D>();
        c->size = Vec2(0.05f, 0.05f);
        c->isTrigger = trigger;
        return n;
    }
};

TEST_F(ChiselContactsTest, MarkerIsRemovedAlsoInAutoMode) {
    for (bool autoMode : {false, true}) {
        drag->SetAuto(autoMode);
        chiselNode->SetPosition(Vec3(0, -1, 0));
        Step();
        platform::Ref<platform::Node> solid(Marker("CliperPoint", {0.3f, -1}, false));
        platform::Ref<platform::Node> sensor(Marker("CliperPoint", {0.3f, -1.02f}, true));
        Step();
        body->MovePosition(Vec2(0.3f, -1));
        Step(2);
        EXPECT_FALSE(solid) << autoMode;  // destroyed
        ASSERT_TRUE(sensor) << autoMode;
        EXPECT_FALSE(sensor->ActiveSelf()) << autoMode;  // deactivated
        platform::Destroy(sensor.Get());
        Step();
    }
}

// Solid or trigger outline, normal or auto mode: only the normal mode calls the mode's
// fail hook (here it bounces the chisel back, as the heel carving does).
TEST_F(ChiselContactsTest, FailOutlineCallsTheModesHookOutsideAutoMode) {
    for (bool trigger : {false, true}) {
        for (bool autoMode : {false, true}) {
            int calls = 0;
            drag->onFailOutline = [&] {
                ++calls;
                drag->RollBackDown();
            };
            drag->SetAuto(autoMode);
            chiselNode->SetPosition(Vec3(0, -1, 0));
            Step();
            drag->lastPos = Vec3(0, -1, 0);
            platform::Ref<platform::Node> outline(Marker("FailColider", {0.3f, -1}, trigger));
            Step();
            body->MovePosition(Vec2(0.3f, -1));
            Step(2);
            EXPECT_EQ(calls > 0, !autoMode) << trigger << autoMode;
            Step(18);
            EXPECT_TRUE(outline) << trigger << autoMode;  // the outline is never removed
            if (autoMode)
                EXPECT_GT(ChiselXY().x, 0.2f) << trigger;  // ignored: stays where it ran in
            else
                EXPECT_NEAR(ChiselXY().x, 0.f, 0.02f) << trigger;  // rolled back
            drag->onFailOutline = nullptr;
            platform::Destroy(outline.Get());
            Step();
        }
    }
}

}  // namespace
