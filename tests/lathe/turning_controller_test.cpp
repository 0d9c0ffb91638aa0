/*
 * Checks how the controller keeps a workpiece's half profile while cuts are taken from it.
 * ClipPolygon subtracts an outline and sorts what is left: the part that holds on to the axis and
 * straddles the wood's middle stays as the polygon, enclosed cavities go to holes, and other parts
 * become detached nodes with a controller and a rigidbody of their own. Edge and bounds are
 * derived again from the kept polygon, and then the listeners run. A first Step is needed before a
 * cut, because the starting shape is built in the first frame.
 */
#include "lathe/turning_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "lathe_fixture.h"
#include "platform/core/log.h"
#include "platform/physics3d/rigidbody.h"
#include "platform/render/material.h"

namespace {

using game::FixedPoint;
using game::MathExtension;
using game::TurningController;
using lathetest::Poly;
using lathetest::Rect;
using platform::Vec2;
using platform::Vec3;

class TurningControllerTest : public lathetest::LatheTest {};

TEST_F(TurningControllerTest, FreshWorkpieceFollowsTheProfileFormat) {
    // Width 1 is centred on x = 2 and height 1 hangs below the axis, giving x from 1.5 to 2.5 and
    // y from 0 to -1.
    MakeWorkpiece({2, 0, 0}, false, 1, 1);
    Step();
    ASSERT_TRUE(controller->polygon);
    // The profile starts at the left axis point, goes down and along the bottom, and ends at the
    // right axis point, which is counterclockwise and gives the positive area checked below.
    EXPECT_EQ(*controller->polygon, Poly({{1.5f, 0}, {1.5f, -1}, {2.5f, -1}, {2.5f, 0}}));
    ASSERT_EQ(controller->Edge().size(), 2u);
    // Edge leaves out the two axis points and turns y into a positive distance from the axis,
    // whereas the segment boxes in bounds keep the negative y of the polygon.
    EXPECT_EQ(controller->Edge()[0], Vec2(1.5f, 1));
    EXPECT_EQ(controller->Edge()[1], Vec2(2.5f, 1));
    ASSERT_EQ(controller->bounds.size(), 1u);
    EXPECT_EQ(controller->bounds[0].pointA, Vec2(1.5f, -1));
    EXPECT_EQ(controller->bounds[0].pointB, Vec2(2.5f, -1));
    EXPECT_GT(platform::SignedArea2(*controller->polygon), 0);
}

TEST_F(TurningControllerTest, PointsAreTheBottomCornersWithHMinusB) {
    MakeWorkpiece({2, 0.25f, 0}, false, 1, 1);
    Step();
    auto pts = controller->Points();
    ASSERT_TRUE(pts);
    ASSERT_EQ(pts->size(), 2u);
    EXPECT_FLOAT_EQ((*pts)[0].x, 1.5f);
    EXPECT_FLOAT_EQ((*pts)[0].y, 0.75f);  // h - b
    EXPECT_FLOAT_EQ((*pts)[1].x, 2.5f);
    EXPECT_FLOAT_EQ((*pts)[1].y, 0.75f);
}

// The listeners are added before the first Step, so they also hear the initial build. ResetState
// and ClipPolygon notify within the call itself, with no frame in between.
TEST_F(TurningControllerTest, ListenersRunInOrderOnFirstFrameResetAndClip) {
    MakeWorkpiece({0, 0, 0}, false);
    std::string calls;
    controller->AddPostShapeChangeAction([&] { calls += "a"; });
    controller->AddPostShapeChangeAction([&] { calls += "b"; });
    Step();
    EXPECT_EQ(calls, "ab");
    controller->ResetState();
    EXPECT_EQ(calls, "abab");
    controller->ClipPolygon(Rect(10, 10, 11, 11));  // far away: unchanged, still notified
    EXPECT_EQ(calls, "ababab");
}

TEST_F(TurningControllerTest, TouchingSweepBoxOverlapsAndLeavesThePolygonUnchanged) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    const auto before = *controller->polygon;
    // The only segment box is the line y = -1 from x = -0.5 to 0.5; touch it from below.
    const game::BoundingBox sweep(Vec2(0.5f, -2), Vec2(1, -1));
    // The boxes share just the point (0.5, -1), and touching counts as overlap. Moving the sweep
    // 0.01 to the right is enough to miss.
    EXPECT_TRUE(controller->OverlapChisel({}, sweep));
    EXPECT_FALSE(controller->OverlapChisel({}, game::BoundingBox(Vec2(0.51f, -2), Vec2(1, -1))));
    controller->ClipPolygon(Rect(0.5f, -2, 1, -1));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon, before);
    EXPECT_EQ(controller->DetachedCount(), 0);
}

TEST_F(TurningControllerTest, NotchKeepsFormatStartingAtLeftAxisPoint) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    controller->ClipPolygon(Rect(-0.125f, -2, 0.125f, -0.5f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon, Poly({{-0.5f, 0},
                                          {-0.5f, -1},
                                          {-0.125f, -1},
                                          {-0.125f, -0.5f},
                                          {0.125f, -0.5f},
                                          {0.125f, -1},
                                          {0.5f, -1},
                                          {0.5f, 0}}));
    // The eight polygon points less the two on the axis give six edge points, and the five
    // segments between them get one box each.
    EXPECT_EQ(controller->Edge().size(), 6u);
    EXPECT_EQ(controller->bounds.size(), 5u);
    // This is the polygon's fourth point, (-0.125, -0.5), with y negated.
    EXPECT_EQ(controller->Edge()[2], Vec2(-0.125f, 0.5f));
}

TEST_F(TurningControllerTest, CutToTheAxisKeepsTheStraddlingPartAndDetachesTheOther) {
    MakeWorkpiece({0, 0, 0}, true);
    Step();
    // The cut reaches past the axis and leaves x from -0.5 to 0.25, which holds the middle at 0,
    // and x from 0.375 to 0.5, which does not and so comes off.
    controller->ClipPolygon(Rect(0.25f, -2, 0.375f, 0.5f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon, Poly({{-0.5f, 0}, {-0.5f, -1}, {0.25f, -1}, {0.25f, 0}}));
    ASSERT_EQ(controller->DetachedCount(), 1);
    auto pieces = DetachedNodes();
    ASSERT_EQ(pieces.size(), 1u);
    platform::Node* piece = pieces[0];
    auto* pc = piece->GetComponent<TurningController>();
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(*pc->polygon, Poly({{0.375f, 0}, {0.375f, -1}, {0.5f, -1}, {0.5f, 0}}));
    EXPECT_EQ(pc->circumferenceSegmentCount, controller->circumferenceSegmentCount);
    auto* body = piece->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    auto* filter = piece->GetComponent<platform::MeshFilter>();
    ASSERT_NE(filter, nullptr);

    Step();  // the piece's first frame builds its mesh
    ASSERT_TRUE(filter->sharedMesh);
    EXPECT_EQ(filter->sharedMesh->vertices.size(), 206u);
    EXPECT_GT(body->Velocity().x, 0.f);  // first point at X >= 0: pushed toward +x

    // Lives 7.5 s counted from the frame after the cut.
    platform::Ref<platform::Node> ref(piece);
    // The lifetime is 450 frames. With the one step already taken, the piece is still there after
    // 448 and gone after 454; the Ref tells this without touching a destroyed node.
    const int frames = static_cast<int>(7.5f * 60);
    Step(frames - 3);
    EXPECT_TRUE(ref);
    Step(6);
    EXPECT_FALSE(ref);
}

TEST_F(TurningControllerTest, PieceStartingAtXZeroIsPushedTowardPlusXWithACopyOfTheWoodMaterial) {
    MakeWorkpiece({-0.25f, 0, 0}, true);  // spans [-0.75, 0.25], middle -0.25
    auto material = std::make_shared<platform::Material>();
    material->SetColor(platform::Color::Hex(0xd9a066));
    wood->GetComponent<platform::MeshRenderer>()->SetSharedMaterial(material);
    Step();
    controller->ClipPolygon(Rect(-0.125f, -2, 0, 0.5f));  // leaves [0, 0.25] on the right
    auto pieces = DetachedNodes();
    ASSERT_EQ(pieces.size(), 1u);
    auto* pc = pieces[0]->GetComponent<TurningController>();
    // The boundary case of the push direction: a first X of exactly 0 counts as the right side.
    ASSERT_EQ((*pc->polygon)[0].X, 0);
    EXPECT_EQ(pieces[0]->LocalPosition(), wood->LocalPosition());
    auto pieceMaterial = pieces[0]->GetComponent<platform::MeshRenderer>()->SharedMaterial();
    ASSERT_TRUE(pieceMaterial);
    // With a shared material, a later change to the piece's colour would show on the wood as well.
    EXPECT_NE(pieceMaterial, material);  // its own instance
    EXPECT_EQ(pieceMaterial->GetColor(), material->GetColor());
    Step();
    EXPECT_GT(pieces[0]->GetComponent<platform::Rigidbody>()->Velocity().x, 0.f);
}

// The middle of the wood is x = 0 and the remainder runs from 0 to 0.5, so the middle lies on its
// end and not between its ends. That is not enough to stay, and the workpiece is left without a
// polygon, edge, boxes or mesh.
TEST_F(TurningControllerTest, PieceWhoseEndLiesAtTheMiddleIsDetached) {
    MakeWorkpiece({0, 0, 0}, true);
    Step();
    controller->ClipPolygon(Rect(-1, -2, 0, 0.5f));  // leaves [0, 0.5]: s = 0
    EXPECT_FALSE(controller->polygon);
    EXPECT_TRUE(controller->Edge().empty());
    EXPECT_TRUE(controller->bounds.empty());
    EXPECT_FALSE(controller->Points());
    EXPECT_EQ(controller->DetachedCount(), 1);
    EXPECT_TRUE(builder->mesh->vertices.empty());
    EXPECT_TRUE(builder->mesh->indices.empty());
}

TEST_F(TurningControllerTest, CutThroughIgnoresClipUntilReset) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    int notified = 0;
    // Added after the first frame, so the count leaves out the call for the initial build.
    controller->AddPostShapeChangeAction([&] { ++notified; });
    controller->ClipPolygon(Rect(-1, -2, 1, 1));  // covers everything
    EXPECT_FALSE(controller->polygon);
    // Nothing is left over to detach, so a missing polygon does not imply a detached piece.
    EXPECT_EQ(controller->DetachedCount(), 0);
    EXPECT_EQ(notified, 1);
    // With no polygon there is nothing to clip, and the call returns without notifying; ResetState
    // brings the four-point profile back and notifies again.
    controller->ClipPolygon(Rect(-1, -2, 1, 1));
    EXPECT_EQ(notified, 1);
    controller->ResetState();
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(controller->polygon->size(), 4u);
    EXPECT_EQ(notified, 2);
}

// The bar that joins the legs lies at y = 1 to 2, clear of the wood, so one outline makes two
// slots in a single call. They leave x from -0.5 to -0.375 and from 0.375 to 0.5 as pieces on
// either side of the kept part.
TEST_F(TurningControllerTest, SeveralPiecesOfOneCutEachGetTheirOwnNode) {
    MakeWorkpiece({0, 0, 0}, true);
    Step();
    // Two legs joined above the axis.
    controller->ClipPolygon(Poly({{-0.375f, -2},
                                  {-0.25f, -2},
                                  {-0.25f, 1},
                                  {0.25f, 1},
                                  {0.25f, -2},
                                  {0.375f, -2},
                                  {0.375f, 2},
                                  {-0.375f, 2}}));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon, Poly({{-0.25f, 0}, {-0.25f, -1}, {0.25f, -1}, {0.25f, 0}}));
    auto pieces = DetachedNodes();
    ASSERT_EQ(pieces.size(), 2u);
    Step();
    float vx[2];
    for (int i = 0; i < 2; ++i) {
        auto* pc = pieces[static_cast<size_t>(i)]->GetComponent<TurningController>();
        // The sign follows the side on which the piece starts, so a positive product means outward
        // for both and the order of the pieces does not matter.
        vx[i] = pieces[static_cast<size_t>(i)]->GetComponent<platform::Rigidbody>()->Velocity().x *
                ((*pc->polygon)[0].X >= 0 ? 1.f : -1.f);
    }
    EXPECT_GT(vx[0], 0.f);  // each pushed away on its own side
    EXPECT_GT(vx[1], 0.f);
}

TEST_F(TurningControllerTest, OnlyTheFirstPieceAfterSetStartFailStatusShowsTheFailScreen) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    int shown = 0;
    controller->failHook = [&] { ++shown; };
    // Arms the fail screen for one piece. The first detachment clears the flag and schedules
    // ShowFailResult; the second finds the flag cleared and schedules nothing.
    controller->SetStartFailStatus();
    controller->ClipPolygon(Rect(0.25f, -2, 0.3125f, 0.5f));
    EXPECT_FALSE(controller->isStartFail);
    EXPECT_TRUE(controller->IsInvoking("ShowFailResult"));
    Step(6);  // 0.1 s: not yet
    EXPECT_EQ(shown, 0);
    // The wood now ends at x = 0.25, so this slot frees x from 0.1875 to 0.25 while the delayed
    // call is still pending.
    controller->ClipPolygon(Rect(0.125f, -2, 0.1875f, 0.5f));
    // By now 36 frames, or 0.6 s, have passed since the first cut, long enough for a second call
    // to have shown up in the count.
    Step(30);
    EXPECT_EQ(controller->DetachedCount(), 2);
    EXPECT_EQ(shown, 1);
}

TEST_F(TurningControllerTest, WithoutAFailHookTheFailScreenIsOnlyLogged) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    platform::ScopedLogCapture log;
    controller->SetStartFailStatus();
    controller->ClipPolygon(Rect(0.25f, -2, 0.3125f, 0.5f));
    Step(30);
    int logged = 0;
    // Each comparison adds 0 or 1, so this counts exact matches and would also catch the message
    // being logged twice.
    for (const auto& line : log.Lines()) logged += line == "TurningController: no fail screen to show";
    EXPECT_EQ(logged, 1);
}

TEST_F(TurningControllerTest, SlabSeveredFromTheAxisIsAlwaysDetached) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    // A channel through the whole length: the lower slab straddles the middle but holds
    // on to no axis point.
    controller->ClipPolygon(Rect(-1, -0.625f, 1, -0.375f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon,
              Poly({{-0.5f, 0}, {-0.5f, -0.375f}, {0.5f, -0.375f}, {0.5f, 0}}));
    EXPECT_EQ(controller->DetachedCount(), 1);
}

// The slab left from y = -1 to -0.5 spans the middle, but the axis itself has been cut away.
// Straddling alone does not keep a part, so it is detached and no polygon remains.
TEST_F(TurningControllerTest, SlabAloneCutsTheWorkpieceThrough) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    controller->ClipPolygon(Rect(-1, -0.5f, 1, 1));  // everything down to y = -0.5
    EXPECT_FALSE(controller->polygon);
    EXPECT_EQ(controller->DetachedCount(), 1);
}

TEST_F(TurningControllerTest, HoleStaysACavityAndNeverBecomesAPiece) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    const auto before = *controller->polygon;
    controller->ClipPolygon(Rect(-0.125f, -0.625f, 0.125f, -0.375f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_EQ(*controller->polygon, before);
    ASSERT_EQ(controller->holes.size(), 1u);
    // A hole winds the opposite way to the outer polygon, hence the negative area.
    EXPECT_LT(platform::SignedArea2(controller->holes[0]), 0);
    EXPECT_EQ(controller->DetachedCount(), 0);
    EXPECT_EQ(controller->Edge().size(), 2u);

    // Cutting from the cavity down through the bottom opens it into the profile.
    controller->ClipPolygon(Rect(-0.125f, -2, 0.125f, -0.5f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_TRUE(controller->holes.empty());
    EXPECT_EQ(*controller->polygon, Poly({{-0.5f, 0},
                                          {-0.5f, -1},
                                          {-0.125f, -1},
                                          {-0.125f, -0.375f},
                                          {0.125f, -0.375f},
                                          {0.125f, -1},
                                          {0.5f, -1},
                                          {0.5f, 0}}));
    controller->ResetState();
    EXPECT_TRUE(controller->holes.empty());
}

TEST_F(TurningControllerTest, CavityOpenedUpToTheAxisKeepsTheWood) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    controller->ClipPolygon(Rect(-0.375f, -0.625f, -0.25f, -0.375f));  // left of the middle
    ASSERT_EQ(controller->holes.size(), 1u);
    // Up from the cavity to the axis: still one piece, held at the axis on both sides; its
    // right end is the wood's, not the notch's.
    controller->ClipPolygon(Rect(-0.375f, -0.5f, -0.25f, 0.5f));
    ASSERT_TRUE(controller->polygon);
    EXPECT_TRUE(controller->holes.empty());
    EXPECT_EQ(controller->DetachedCount(), 0);
    EXPECT_EQ(controller->polygon->front(), MathExtension::ToVector2i(Vec2(-0.5f, 0)));
    // Points() goes past the right end, back along the axis and around the cavity.
    EXPECT_EQ(*controller->Points(), (std::vector<Vec2>{{-0.5f, 1},
                                                        {0.5f, 1},
                                                        {0.5f, 0},
                                                        {-0.25f, 0},
                                                        {-0.25f, 0.625f},
                                                        {-0.375f, 0.625f}}));
}

TEST_F(TurningControllerTest, PieceTouchingTheAxisAtOnePointIsDetached) {
    MakeWorkpiece({0, 0, 0}, false);
    Step();
    // Takes the band along the axis but for a spike whose tip meets the axis exactly; the
    // wood's two profile ends then lie either side of the middle.
    controller->ClipPolygon(Poly({{-0.6f, -0.3f},
                                  {-0.05f, -0.3f},
                                  {0.125f, 0},
                                  {0.15f, -0.3f},
                                  {0.6f, -0.3f},
                                  {0.6f, 0.1f},
                                  {-0.6f, 0.1f}}));
    EXPECT_FALSE(controller->polygon);
    EXPECT_EQ(controller->DetachedCount(), 1);
    EXPECT_TRUE(controller->Edge().empty());
}

// The function works on a bare point list, so no engine fixture is needed. An axis edge is two
// neighbouring points at the given height, and its second point is the candidate start. In the row
// with two such edges the arrivals are x = 6 and x = 0, and 0 wins. Without an axis edge the
// result is false and the list starts at its leftmost point; the slab has two of those and takes
// the higher, (0, -1).
TEST(TurningControllerStart, RotatesToTheLeftAxisPoint) {
    using V = std::vector<FixedPoint>;
    struct Case {
        V in;
        V out;
        bool anchored;
        const char* what;
    } cases[] = {
        {{{4, 0}, {0, 0}, {0, -4}, {4, -4}},
         {{0, 0}, {0, -4}, {4, -4}, {4, 0}},
         true,
         "rectangle from the right end"},
        {{{0, -4}, {4, -4}, {4, 0}, {0, 0}},
         {{0, 0}, {0, -4}, {4, -4}, {4, 0}},
         true,
         "rectangle from a corner"},
        // Notch from the axis: two axis edges, the leftmost arrival starts.
        {{{9, 0}, {6, 0}, {6, -2}, {3, -2}, {3, 0}, {0, 0}, {0, -4}, {9, -4}},
         {{0, 0}, {0, -4}, {9, -4}, {9, 0}, {6, 0}, {6, -2}, {3, -2}, {3, 0}},
         true,
         "two axis edges"},
        {{{2, -4}, {4, 0}, {0, -4}},
         {{0, -4}, {2, -4}, {4, 0}},
         false,
         "touches the axis at one point"},
        {{{4, -3}, {4, -1}, {0, -1}, {0, -3}}, {{0, -1}, {0, -3}, {4, -3}, {4, -1}}, false, "slab"},
    };
    // The reference is not const because the list is rotated in place; the call has to come before
    // in is compared with out.
    for (Case& c : cases) {
        EXPECT_EQ(TurningController::StartAtLeftAxisPoint(c.in, 0), c.anchored) << c.what;
        EXPECT_EQ(c.in, c.out) << c.what;
    }
}

}  // namespace
