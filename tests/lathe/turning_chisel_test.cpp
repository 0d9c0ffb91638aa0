/*
 * Checks how a chisel's movement from frame to frame becomes a cut. MoveTo stands in for the
 * physics step; the frame it runs sweeps the outline from the previous position to the present one
 * in plane coordinates. If the sweep box meets the wood's segment boxes, the wood is clipped and
 * contact begins, which plays the chips and switches the drag speed limit. MakeWorkpiece has to
 * run before MakeChisel, which hands the controller over as the subject.
 */
#include "lathe/turning_chisel.h"

#include <gtest/gtest.h>

#include "lathe/chisel_shape.h"
#include "lathe_fixture.h"
#include "lathe/touch_drag_chisel.h"
#include "platform/render/particle_system.h"

namespace {

using game::TurningChisel;
using lathetest::Poly;
using platform::Vec2;
using platform::Vec3;

class TurningChiselTest : public lathetest::LatheTest {
protected:
    platform::Node* chiselNode = nullptr;
    TurningChisel* chisel = nullptr;
    game::TouchDragChisel* drag = nullptr;
    platform::ParticleSystem* chips = nullptr;

    // A square chisel of half-size h placed at `at` (world = plane local).
    void MakeChisel(Vec3 at, float h = 0.05f) {
        // Awake is held back until the scope closes, so the components wake with the outline and
        // the subject already set.
        platform::BuildScope scope;
        chiselNode = platform::Node::Create("Chisel", plane);
        chiselNode->SetLocalPosition(at);
        auto* shape = chiselNode->AddComponent<game::ChiselShape>();
        shape->points = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        drag = chiselNode->AddComponent<game::TouchDragChisel>();
        chips = chiselNode->AddComponent<platform::ParticleSystem>();
        chisel = chiselNode->AddComponent<TurningChisel>();
        chisel->particleSystem = chips;
        chisel->SetSubject(controller);
    }
    // Moves the chisel node as the physics step would, then runs a frame.
    void MoveTo(Vec2 p) {
        chiselNode->SetLocalPosition(Vec3(p, 0));
        Step();
    }
};

// The sweep spans x = -1 to 3. (1, -1) and (1, 1) lie on straight sides yet stay in the hull,
// while clipPoints leaves out (-1, -1) and (3, 1), the two corners that bound holds.
TEST_F(TurningChiselTest, SquareSweepGivesTheExactHull) {
    MakeWorkpiece();
    MakeChisel({0, -3, 0}, 1);
    Step();
    chisel->BuildClipPolygon(Vec2(0, 0), Vec2(2, 0));
    EXPECT_EQ(chisel->Polygon(), Poly({{-1, -1}, {1, -1}, {3, -1}, {3, 1}, {1, 1}, {-1, 1}}));
    const std::vector<Vec2> expected{{1, -1}, {3, -1}, {1, 1}, {-1, 1}};
    EXPECT_EQ(chisel->clipPoints, expected);
    EXPECT_EQ(chisel->bound.pointA, Vec2(-1, -1));
    EXPECT_EQ(chisel->bound.pointB, Vec2(3, 1));
}

// Both points are the outline's first corner, (-1, -1) off the position (0, -0.5), once for the
// start and once for the end. They enclose no area, so a still chisel takes no wood.
TEST_F(TurningChiselTest, ZeroLengthMoveGivesTwoPointsAndCutsNothing) {
    MakeWorkpiece();
    MakeChisel({0, -3, 0}, 1);
    Step();
    chisel->BuildClipPolygon(Vec2(0, -0.5f), Vec2(0, -0.5f));
    EXPECT_EQ(chisel->Polygon(), Poly({{-1, -1.5f}, {-1, -1.5f}}));
    EXPECT_TRUE(chisel->clipPoints.empty());
    constexpr float kMax = 3.4028235e38f;  // the box keeps its inverted extremes
    EXPECT_EQ(chisel->bound.pointA, Vec2(kMax, kMax));
    EXPECT_EQ(chisel->bound.pointB, Vec2(-kMax, -kMax));
    EXPECT_FALSE(controller->OverlapChisel(chisel->clipPoints, chisel->bound));
}

TEST_F(TurningChiselTest, FirstFrameSetsClampAndNormalSpeed) {
    MakeWorkpiece();
    MakeChisel({0, -3, 0}, 0.05f);
    Step();
    // That is -0.049: with its centre there, the chisel's top edge reaches 0.001 past the axis at
    // y = 0.
    EXPECT_FLOAT_EQ(drag->clampPositionY, 0.f - 0.05f + 0.001f);
    EXPECT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedNormal);
    EXPECT_FALSE(chips->IsPlaying());
}

TEST_F(TurningChiselTest, MovingIntoTheWoodCutsAndBeginsContact) {
    MakeWorkpiece();
    MakeChisel({0, -1.2f, 0});
    Step();
    EXPECT_FALSE(chisel->contacting);
    MoveTo({0, -0.9f});
    EXPECT_TRUE(chisel->contacting);
    EXPECT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedContact);
    EXPECT_TRUE(chips->IsPlaying());
    EXPECT_GT(controller->Edge().size(), 2u);
    MoveTo({0, -1.5f});  // on the way out the sweep still spans the profile
    EXPECT_TRUE(chisel->contacting);
    MoveTo({0, -1.6f});  // now its box misses every segment box
    EXPECT_FALSE(chisel->contacting);
    EXPECT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedNormal);
}

TEST_F(TurningChiselTest, ChangePositionThenAStillFrameCutsNothing) {
    MakeWorkpiece();
    MakeChisel({0, -3, 0});
    Step();
    const auto before = *controller->polygon;
    // The sweep's start has to move along with the node, or the next frame would sweep from y = -3
    // to -0.5 and cut a notch.
    chisel->ChangePosition(Vec3(0, -0.5f, 0));  // inside the wood
    Step();
    Step();
    EXPECT_EQ(*controller->polygon, before);
    // A cut wholly inside the wood leaves the outer polygon as it was and shows up as a hole, so
    // the polygon check alone would miss it.
    EXPECT_TRUE(controller->holes.empty());
}

TEST_F(TurningChiselTest, FirstSweepStartsFromTheWorldPosition) {
    struct Case {
        float planeY;
        bool cutThrough;
    } cases[] = {{0, false}, {2, true}};
    for (const Case& c : cases) {
        ResetProcess();
        MakeWorkpiece();
        plane->SetPosition(Vec3(0, c.planeY, 0));
        // Just below the wood in plane coordinates; with the plane offset the first
        // sweep runs from the world point (above the axis) down to here, through the wood.
        MakeChisel({0, -1.02f, 0});
        // With planeY 2 the world point is y = 0.98, so the sweep runs from 0.98 to -1.02 and
        // parts the wood. With planeY 0 both ends are -1.02 and the move has no length.
        Step();
        EXPECT_EQ(!controller->polygon, c.cutThrough) << c.planeY;
        EXPECT_EQ(chisel->previousPosition, Vec2(0, -1.02f));
    }
}

TEST_F(TurningChiselTest, StandingStillInContactEndsItAfterHalfASecond) {
    MakeWorkpiece();
    MakeChisel({0, -1.2f, 0});
    Step();
    MoveTo({0, -0.9f});
    ASSERT_TRUE(chisel->contacting);
    // Half a second is 30 frames at 60 a second; 28 and then 31 steps lie on either side of it.
    Step(28);  // 29 frames still: under 0.5 s
    EXPECT_TRUE(chisel->contacting);
    Step(3);
    EXPECT_FALSE(chisel->contacting);
    EXPECT_FALSE(chips->IsPlaying());
    EXPECT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedNormal);
    MoveTo({0.01f, -0.9f});  // the next overlapping movement begins contact again
    EXPECT_TRUE(chisel->contacting);
}

// Sixty moves of 0.01 take a full second, twice the time that ends contact when standing still, so
// movement has to restart the count.
TEST_F(TurningChiselTest, MovingInContactKeepsItPastHalfASecond) {
    MakeWorkpiece();
    MakeChisel({-0.4f, -1.2f, 0});
    Step();
    MoveTo({-0.4f, -0.95f});
    for (int i = 1; i <= 60; ++i) {
        MoveTo({-0.4f + 0.01f * static_cast<float>(i), -0.95f});
        ASSERT_TRUE(chisel->contacting) << i;
        ASSERT_FLOAT_EQ(drag->maxDragSpeed, drag->maxDragSpeedContact) << i;
    }
}

TEST_F(TurningChiselTest, WithoutSubjectNothingIsSwept) {
    MakeWorkpiece();
    MakeChisel({0, -1.2f, 0});
    chisel->SetSubject(nullptr);
    Step();
    MoveTo({0, -0.9f});
    EXPECT_TRUE(chisel->Polygon().empty());
    EXPECT_EQ(controller->Edge().size(), 2u);
}

TEST_F(TurningChiselTest, AddPointChilesTakesChildrenFromTheXZPlane) {
    game::ChiselShape* shape = nullptr;
    {
        platform::BuildScope scope;  // Awake runs when it closes, children in place
        platform::Node* n = platform::Node::Create("Chisel");
        shape = n->AddComponent<game::ChiselShape>();
        shape->points = {{9, 9}};
        platform::Node::Create("a", n)->SetLocalPosition(Vec3(1, 5, 2));
        platform::Node::Create("b", n)->SetLocalPosition(Vec3(-1, 0, -3));
        n->AddComponent<game::AddPointChiles>();
    }
    // x is kept, z is negated into y and the height 5 is dropped; the earlier point (9, 9) is
    // replaced, not added to.
    const std::vector<Vec2> expected{{1, -2}, {-1, 3}};
    EXPECT_EQ(shape->points, expected);
}

}  // namespace
