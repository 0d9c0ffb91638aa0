/*
 * Plays the foot measuring step from touch to verdict: the surface under the finger decides
 * whether the ruler is laid down, and the drag from there becomes a length shown on the panel.
 * Tests call Begin once, then Press, Drag and Release, each of which steps a frame so that the
 * gauge sees the input. Letting go with a good length on the target area completes the step, at
 * once if the bar is full, otherwise when it catches up. Any other release shrinks the ruler away
 * and leaves the step open.
 */
#include "phases/gauge/gauge_foot.h"

#include <gtest/gtest.h>

#include "flow/game_manager.h"
#include "phases/gauge/gauge_foot_panel.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/deform/bend_deformer.h"
#include "platform/input/input.h"
#include "platform/physics3d/box_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/primitives.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using game::GaugeFoot;
using game::GaugeFootPanel;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

// A camera looking straight down at the floor (screen up = +z). On the 720 x 1280 screen
// x < 194 lies over an untagged block, 194..415 over the floor, x > 415 over the target
// area. The game manager's press flags are set by hand, the pointer is a real touch.
class GaugeFootTest : public testsupport::EngineTest {
protected:
    game::GameManager* gm = nullptr;
    GaugeFoot* gauge = nullptr;
    GaugeFootPanel* panel = nullptr;
    platform::ui::Text* label = nullptr;
    Node* ruler = nullptr;
    platform::deform::BendDeformer* bend = nullptr;
    float GizmoX() const { return bend->GizmoPosition().x; }

    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        platform::BuildScope scope;
        Node* cam = Node::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<platform::Camera>();
        cam->SetPosition(Vec3(0, 2, 0));
        cam->SetEulerAngles(Vec3(90, 0, 0));
        // The top faces lie at 0 for the floor, 0.01 for the target area and 0.04 for the block.
        // The floor runs under both others, so these heights make a ray from above meet the area
        // or the block first.
        Surface("floor", Vec3(0, -0.01f, 0), Vec3(20, 0.02f, 20));
        Surface("RightArea", Vec3(5.1f, 0, 0), Vec3(10, 0.02f, 20));
        Surface("", Vec3(-3.3f, 0.02f, 0), Vec3(6, 0.04f, 20));
        gm = Node::Create("GameManager")->AddComponent<game::GameManager>();

        Node* set = Node::Create("GaugeFoot");
        gauge = set->AddComponent<GaugeFoot>();
        ruler = Node::Create("Ruler", set);
        gauge->ruler = ruler;
        Node* tape = Node::Create("Tape", ruler);
        tape->AddComponent<platform::MeshFilter>(platform::primitives::CreateQuad(1, 0.1f));
        // The gizmo starts away from 0, so the 0 read after a press must come from the gauge
        // rolling the ruler up.
        bend = tape->AddComponent<platform::deform::BendDeformer>(
            platform::deform::Bend{.angle = 720, .gizmo = Vec3(-0.3f, 0, 0)});
        gauge->rulerBend = bend;

        Node* p = Node::Create("GaugePanel");
        panel = p->AddComponent<GaugeFootPanel>();
        label = Node::Create("Length", p)->AddComponent<platform::ui::Text>();
        panel->lengthText = label;
        panel->progress = Node::Create("Bar", p)->AddComponent<platform::ui::Image>();
        // A single tip leaves no choice in the draw, so the completion test can name
        // completeTips[0].
        Node* tip = Node::Create("Tip", p);
        tip->SetActive(false);
        panel->completeTips.emplace_back(tip);
        p->SetActive(false);
    }
    void TearDown() override {
        // The quiet setting is made through a free function and not held by the fixture, so it is
        // put back here and does not carry over to the next test.
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    static void Surface(const char* tag, Vec3 centre, Vec3 size) {
        Node* n = Node::Create("Surface");
        n->tag = tag;
        n->SetPosition(centre);
        n->AddComponent<platform::BoxCollider>()->size = size;
    }
    // First frame, then the step starts (no foot model: at once).
    void Begin() {
        Step();
        gauge->gaugeUI = panel;
        gauge->StartGauge();
        // Gives the panel its first frame, which resets label and bar, before a press writes to
        // them.
        Step();
    }
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    void Press(Vec2 p) {
        In().InjectTouchDown(0, p);
        // The flags are set before Step so that the frame sees them together with the touch. The
        // fixture then leaves them alone until Release, so frames from Drag and Run count as a
        // finger held down.
        gm->isClickDown = true;
        gm->isClickUP = false;
        Step();
    }
    void Drag(Vec2 p) {
        In().InjectTouchMove(0, p);
        Step();
    }
    void Release(Vec2 p) {
        In().InjectTouchUp(0, p);
        gm->isClickDown = false;
        gm->isClickUP = true;
        Step();
    }
    static void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // A point `heights` screen heights below the top edge, over the target area.
    static Vec2 Below(float heights) { return Vec2(600, 1280 - 1280 * heights); }
    void ExpectYaw(float yaw) {
        // A quaternion and its negative are the same rotation, so the size of the dot product is
        // compared with 1. That also makes -180 and 180 equal.
        const platform::Quat q = ruler->Rotation(), e = platform::EulerToQuat(Vec3(0, yaw, 0));
        EXPECT_NEAR(std::abs(glm::dot(q, e)), 1.f, 1e-4f) << yaw;
    }
};

TEST_F(GaugeFootTest, VerticalDragSetsTheLength) {
    Begin();
    EXPECT_FALSE(ruler->ActiveSelf());
    Press(Below(0));
    EXPECT_EQ(GizmoX(), 0.f);  // laid down rolled up
    ASSERT_TRUE(ruler->ActiveSelf());
    EXPECT_TRUE(gauge->isRulerInArea);
    struct Case {
        float heights;
        const char* text;
        bool green;
        float gizmoX;
    } cases[] = {
        {0.4471f, "38", true, -0.22355f},   // 38 / 85 of a screen height
        {0.4469f, "38", false, -0.22345f},  // reads 38, just short
        {0.5f, "42", true, -0.25f},         // 42.5: halves go to the even neighbour
        {1.0f, "85", false, -0.5f},
    };
    // The length is 85 times the heights dragged and the gizmo moves by -0.5 times them: 0.4471
    // gives 38.004 and -0.22355. 0.4469 gives 37.987, which rounds to 38 but misses the target.
    for (const Case& c : cases) {
        Drag(Below(c.heights));
        EXPECT_EQ(label->text, c.text) << c.heights;
        EXPECT_EQ(label->color == GaugeFootPanel::kGood, c.green) << c.heights;
        EXPECT_NEAR(GizmoX(), c.gizmoX, 1e-4f) << c.heights;
    }
    // Past 43 the bar may fill, but the measurement is not good.
    Drag(Below(0.52f));
    // 0.52 x 85 = 44.2 is over the limit. The 24 frames let the bar run, so isFull stays false
    // because of the length and not the lag.
    Run(0.4f);
    EXPECT_EQ(label->color, GaugeFootPanel::kRejected);
    EXPECT_FALSE(panel->isFull);
}

TEST_F(GaugeFootTest, YawFollowsTheDragDirection) {
    Begin();
    Press(Vec2(600, 600));
    ExpectYaw(90);  // no drag yet
    Drag(Vec2(700, 600));
    ExpectYaw(90);  // to the right: theta 0
    Drag(Vec2(500, 600));
    ExpectYaw(-180);  // to the left: theta 180
    // The direction is taken from the press point and not from the previous drag; from (500, 600)
    // this would be a diagonal.
    Drag(Vec2(600, 500));
    ExpectYaw(90);                // straight down: theta -90
    EXPECT_EQ(label->text, "7");  // 100 px of 1280 at factor 0.5: 6.64
}

TEST_F(GaugeFootTest, FingerSlidOntoTheTargetAreaLaysTheRulerThere) {
    Begin();
    Press(Vec2(100, 640));  // on the untagged block
    EXPECT_FALSE(ruler->ActiveSelf());
    Drag(Vec2(150, 640));
    EXPECT_FALSE(gauge->isMoveRuler);
    Drag(Vec2(600, 700));
    ASSERT_TRUE(gauge->isMoveRuler);
    EXPECT_TRUE(gauge->isRulerInArea);
    // Measuring starts where the finger reached the area, not where it first touched, so the slide
    // across the block adds nothing to the length.
    EXPECT_EQ(gauge->startPos, Vec3(600, 700, 0));
    const Vec3 at = ruler->Position();
    // 0.01 above the area's top face.
    EXPECT_NEAR(at.y, 0.02f, 1e-5f);
    EXPECT_GT(at.x, 0.1f);
    EXPECT_EQ(ruler->LocalScale(), Vec3(1));
}

TEST_F(GaugeFootTest, RulerOnTheFloorNeverCompletes) {
    Begin();
    Press(Vec2(300, 1200));
    ASSERT_TRUE(gauge->isMoveRuler);
    EXPECT_FALSE(gauge->isRulerInArea);
    // 0.47 x 85 = 39.95, which would be good on the target area, so only the surface is to blame
    // for the rejection.
    Drag(Vec2(300, 1200 - 1280 * 0.47f));
    Run(0.5f);
    EXPECT_EQ(label->text, "40");
    EXPECT_EQ(label->color, GaugeFootPanel::kRejected);
    Release(Vec2(300, 1200 - 1280 * 0.47f));
    Run(0.6f);
    EXPECT_TRUE(gauge->isStartGame);
    EXPECT_EQ(ruler->LocalScale(), Vec3(0));  // shrunk away, still active
    EXPECT_TRUE(ruler->ActiveSelf());
}

TEST_F(GaugeFootTest, ReleaseInRangeAfterTheBarFilledCompletes) {
    Begin();
    Press(Below(0));
    Drag(Below(0.47f));  // 40
    // Waits for the bar to fill, so that the release finds isFull already set and completes in its
    // own frame.
    Run(0.4f);
    ASSERT_TRUE(panel->isFull);
    Release(Below(0.47f));
    EXPECT_FALSE(gauge->isStartGame);
    EXPECT_FALSE(gauge->isMoveRuler);
    Run(0.5f);
    EXPECT_EQ(ruler->LocalScale(), Vec3(1));  // no shrink after a completion
    EXPECT_TRUE(ruler->ActiveSelf());
    EXPECT_TRUE(panel->completeTips[0]->ActiveSelf());  // the tip pops
}

TEST_F(GaugeFootTest, QuickReleaseCompletesOnceTheBarFillsAndTheRulerShrinks) {
    Begin();
    Press(Below(0));
    Drag(Below(0.47f));
    // Four frames, plus the one in Release, end before the bar is full. The release therefore
    // starts the shrink, and the later completion does not call it off.
    Step(4);
    Release(Below(0.47f));
    EXPECT_FALSE(panel->isFull);
    EXPECT_TRUE(gauge->isStartGame);
    Run(0.3f);
    EXPECT_FALSE(gauge->isStartGame);  // the lagging bar filled: done
    Run(0.3f);
    EXPECT_EQ(ruler->LocalScale(), Vec3(0));
}

TEST_F(GaugeFootTest, TouchDuringTheShrinkRestoresTheRuler) {
    Begin();
    Press(Below(0));
    // 0.3 x 85 = 25.5, well short of the target, so this release cannot complete the step.
    Drag(Below(0.3f));
    Release(Below(0.3f));
    EXPECT_EQ(GizmoX(), 0.f);
    Run(0.3f);  // the wait is over, the shrink under way
    const float mid = ruler->LocalScale().x;
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 1.f);
    Press(Vec2(650, 900));
    EXPECT_EQ(ruler->LocalScale(), Vec3(1));
    // Long enough for the old shrink to have finished, so a scale still at 1 shows that the press
    // cancelled it and did not merely reset the size.
    Run(0.5f);
    EXPECT_EQ(ruler->LocalScale(), Vec3(1));
    EXPECT_EQ(gauge->startPos, Vec3(650, 900, 0));
    gauge->StopGauge();
    EXPECT_FALSE(ruler->ActiveSelf());
    EXPECT_FALSE(gauge->isStartGame);
}

}  // namespace
