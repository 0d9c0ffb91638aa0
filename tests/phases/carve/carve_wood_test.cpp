/*
 * Plays the carving phase frame by frame on the shared carve scene: heel data is chosen, points
 * are cleared on the first outline, the wood turns over for the second, and the finish runs its
 * ray, fire and heel slide. Tests clear points by deactivating their nodes instead of cutting,
 * then let a frame pass so the phase can notice. Progress is the cleared share of the points, and
 * it drives the bar, the tips and the Next button. Strict mode swaps in a third workpiece and
 * drops the turn-over. Shows come first in each run, since the chisel, paths and panel are read
 * afterwards.
 */
#include "phases/carve/carve_wood.h"

#include <gtest/gtest.h>

#include "carve_fixture.h"
#include "platform/tween/tween.h"

namespace {

using carvetest::CarveTest;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

// The model number counts from 1, so model 2 lights index 1 in both lists and leaves indices 0 and
// 2 dark. Child 3 of the finished heel lies past the three models and must survive the switch.
TEST_F(CarveTest, SetCurrentDataShowsThatModelsHeelSetAndFinishedHeel) {
    carve->SetCurrentData(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(carve->heelPositionList[static_cast<size_t>(i)]->ActiveSelf(), i == 1) << i;
        EXPECT_EQ(carve->completeHeel->GetChild(static_cast<size_t>(i))->ActiveSelf(), i == 1) << i;
    }
    EXPECT_TRUE(carve->completeHeel->GetChild(3)->ActiveSelf());  // not a model's heel
    carve->SetCurrentData(9);                                     // logged, all hidden
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(carve->heelPositionList[static_cast<size_t>(i)]->ActiveSelf());
}

TEST_F(CarveTest, FirstFrameTakesTheHeelSet) {
    Show();
    EXPECT_EQ(carve->currentWood.Get(), carve->wood1.Get());
    EXPECT_EQ(carve->downPoints.Get(), heelSet->GetChild(0));
    EXPECT_EQ(carve->upPath.Get(), heelSet->GetChild(5));
    EXPECT_EQ(carve->currentPath.Get(), carve->downPath.Get());
    // Two down points plus two up points: the up points belong to the total even while they are
    // hidden, so the first outline alone can only bring progress to one half.
    EXPECT_EQ(carve->allPoints, 4);
    EXPECT_FALSE(carve->UpPoints->ActiveSelf());
    EXPECT_FALSE(carve->fireFx->ActiveSelf());
    EXPECT_FALSE(carve->rayShow->GetNode()->ActiveSelf());
    EXPECT_TRUE(carve->wood3->isStartFail);
    EXPECT_EQ(carve->carveUI.Get(), panel);
}

// Walks the whole two-sided carve with four points, each worth 0.25: one down point gives 0.25,
// both give 0.5, one up point more gives 0.75, and the last gives 1. Next must stay hidden at
// every value before the last.
TEST_F(CarveTest, TipAndEmojiBeforeTheFlipAtTheFlipAndNotAgain) {
    ShowWithPanel();
    // The up points are hidden and count 0: the first check already praises, once.
    EXPECT_TRUE(carve->isComplete);
    Node* tip = panel->completeTips[0].Get();
    EXPECT_TRUE(tip->ActiveSelf());
    // Long enough for the first tip to go away, so a tip seen later must come from the turn-over.
    Run(2);
    EXPECT_FALSE(tip->ActiveSelf());
    EXPECT_EQ(carve->Progress(), 0.f);  // the hidden up points are still to come
    DownPoint(0)->SetActive(false);
    Run(1.5f);  // a new ease starts every frame, so the bar closes in on its value
    EXPECT_NEAR(panel->progess->fillAmount, 0.25f, 1e-3f);
    EXPECT_FALSE(tip->ActiveSelf());

    // Clearing the last down point turns the wood over: praise again, the up points show
    // and count at once (2 of 4 cleared), and the turn follows 0.8 s later.
    DownPoint(1)->SetActive(false);
    Step();
    EXPECT_TRUE(carve->isFlip);
    EXPECT_TRUE(carve->UpPoints->ActiveSelf());
    EXPECT_TRUE(tip->ActiveSelf());
    EXPECT_TRUE(carve->IsInvoking("FlipWood"));
    EXPECT_EQ(carve->Progress(), 0.5f);
    EXPECT_FALSE(panel->nextBtn->ActiveSelf());

    // Waits past the delayed turn and the second tip before the up points are cleared; otherwise
    // the closing check for a hidden tip could still see the praise from the flip.
    Run(2);
    UpPoint(0)->SetActive(false);
    Step();
    EXPECT_EQ(carve->Progress(), 0.75f);
    EXPECT_FALSE(panel->nextBtn->ActiveSelf());
    UpPoint(1)->SetActive(false);
    Run(1.5f);
    EXPECT_NEAR(panel->progess->fillAmount, 1, 1e-3f);
    EXPECT_TRUE(panel->nextBtn->ActiveSelf());
    EXPECT_FALSE(tip->ActiveSelf());  // the end of the phase is the Next button, no tip
}

// Calls the turn directly, without clearing points, to look at the motion alone. While the wood
// turns there is no chisel and the buttons are hidden; both come back once it has settled, with
// the new chisel bound to the second workpiece and the path restarted at its first waypoint.
TEST_F(CarveTest, TurnOverEndsOnExactAnglesAndCarvesTheSecondWorkpiece) {
    ShowWithPanel();
    Node* first = carve->currentChisel.Get();
    ASSERT_TRUE(first);
    carve->FlipWood();
    Step();
    EXPECT_FALSE(panel->btns->ActiveSelf());
    EXPECT_EQ(ChiselCount(), 0);
    Run(0.55f);
    // Half a turn about z must be exact, because the second workpiece hangs from this node and
    // inherits any leftover angle.
    ExpectRotation(carve->wood->LocalRotation(), Vec3(0, 0, 180));
    // The second workpiece, hung above the axis, now lies under it unturned: the chisel's
    // plane and its mesh agree again.
    ExpectRotation(carve->wood2->GetNode()->Rotation(), Vec3(0, 0, 0));
    EXPECT_TRUE(panel->btns->ActiveSelf());
    EXPECT_EQ(carve->currentWood.Get(), carve->wood2.Get());
    ASSERT_TRUE(carve->currentChisel);
    EXPECT_EQ(carve->currentChisel->GetComponent<game::TurningChisel>()->Subject(),
              carve->wood2.Get());
    EXPECT_EQ(carve->currentChisel->LocalPosition(), Vec3(0, -8, 0));
    EXPECT_TRUE(carve->targetShow->ActiveSelf());
    EXPECT_EQ(carve->currentPath.Get(), carve->upPath.Get());
    EXPECT_EQ(carve->currentIndex, 0);
}

TEST_F(CarveTest, ChoosingTheChiselInUseOnlyRefreshesTheButtons) {
    ShowWithPanel();
    Node* third = carve->currentChisel.Get();
    ASSERT_TRUE(third);
    EXPECT_EQ(carve->chiselID, 3);
    EXPECT_TRUE(panel->selectBtns[2]->isChoosed);
    carve->SelectChise(3);
    // The frame lets a replacement or a removal take effect before the chisels are counted, so a
    // leftover old chisel would show up as a second one.
    Step();
    EXPECT_EQ(carve->currentChisel.Get(), third);
    EXPECT_EQ(ChiselCount(), 1);
    carve->SelectChise(1);  // through the panel's buttons, as a press would
    Step();
    EXPECT_EQ(ChiselCount(), 1);
    EXPECT_NE(carve->currentChisel.Get(), third);
    EXPECT_TRUE(panel->selectBtns[0]->isChoosed);
    EXPECT_FALSE(panel->selectBtns[2]->isChoosed);
    auto* drag = carve->currentChisel->GetComponent<game::TouchDragChisel>();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->mainCamera.Get(), carve->carveCamera.Get());
    // Checks that the callback is set before calling it, since an empty std::function would throw.
    EXPECT_TRUE(drag->inputEnabled && drag->inputEnabled());
    EXPECT_TRUE(drag->onFailOutline);
}

TEST_F(CarveTest, AutoModeFollowsThePathOnlyWhileAFingerIsDown) {
    ShowWithPanel();
    carve->SetAuto();
    EXPECT_TRUE(carve->currentChisel->GetComponent<game::TouchDragChisel>()->isAuto);
    Node* chisel = carve->currentChisel.Get();
    const Vec3 start = chisel->Position();
    Step(10);
    EXPECT_EQ(chisel->Position(), start);  // no finger: no move
    gm->isClickDown = true;
    Step(10);
    // The chisel aims 3 units below the waypoint, not at it, so every distance to the path carries
    // this offset.
    const Vec3 target = carve->downPath->GetChild(0)->Position() + Vec3(0, -3, 0);
    const float moved = glm::length(chisel->Position() - start);
    // Ten frames at 6 units per second and 60 frames per second make exactly 1 unit.
    EXPECT_NEAR(moved, 10 * 6.f / 60, 1e-3f);
    EXPECT_LT(glm::length(chisel->Position() - target), glm::length(start - target));
    gm->isClickDown = false;
    const Vec3 paused = chisel->Position();
    Step(10);
    EXPECT_EQ(chisel->Position(), paused);
    gm->isClickDown = true;
    // Waits for the last waypoint to become the goal first, then for the movement to end, so that
    // a path stopped early would fail at the step where it stopped.
    EXPECT_TRUE(StepUntil([&] { return carve->currentIndex == 2; }, 600));
    EXPECT_TRUE(StepUntil([&] { return !carve->isAutoMove; }, 600));  // the path is done
    EXPECT_NEAR(glm::length(chisel->Position() -
                            (carve->downPath->GetChild(2)->Position() + Vec3(0, -3, 0))),
                0, 0.01f);
}

TEST_F(CarveTest, NewChiselInAutoModeGoesBackOneWaypoint) {
    ShowWithPanel();
    carve->SetAuto();
    // Pretends that the chisel has got as far as waypoint 2. A replacement then heads for waypoint
    // 1, repeating the last stretch, while choosing the same chisel again must not step back a
    // second time.
    carve->currentIndex = 2;
    carve->SelectChise(1);
    EXPECT_EQ(carve->currentIndex, 1);
    EXPECT_TRUE(carve->currentChisel->GetComponent<game::TouchDragChisel>()->isAuto);
    carve->SelectChise(1);  // the same chisel: the path stays
    EXPECT_EQ(carve->currentIndex, 1);
}

TEST_F(CarveTest, FailOutlineBouncesWithOneShakeOnlyWhileRebounding) {
    ShowWithPanel();
    Node* cam = carve->carveCamera->GetNode();
    // Taken before the shake starts, as the camera has to return to this very spot.
    const Vec3 at = cam->Position();
    carve->FailReset();
    EXPECT_TRUE(carve->isShake);
    carve->FailReset();  // during the shake: only the bounce
    // A second shake started on top of the first would show as two tweens on the camera.
    EXPECT_EQ(platform::tween::TweenCount(cam), 1);
    Run(0.5f);
    EXPECT_FALSE(carve->isShake);
    EXPECT_NEAR(glm::length(cam->Position() - at), 0, 1e-4f);
    // With rebounding switched off the same call must leave the shake flag clear.
    carve->ChangeReboundStatus();
    carve->FailReset();
    EXPECT_FALSE(carve->isShake);
}

TEST_F(CarveTest, StrictModeMovesToTheThirdWorkpieceAndFailsOnTheFirstCutOffPiece) {
    ShowWithPanel();
    // The strict offset is measured from this stored position, so it is set to where the camera
    // stands now to make the expected result known.
    carve->cameraStartPos = carve->carveCamera->GetNode()->Position();
    carve->ChangeReboundStatus();
    EXPECT_FALSE(carve->isRebound);
    EXPECT_EQ(carve->offsetY, -4);
    EXPECT_EQ(carve->carveCamera->GetNode()->Position(), carve->cameraStartPos + Vec3(0, -4, 0));
    EXPECT_FALSE(carve->wood1->GetNode()->ActiveSelf());
    EXPECT_FALSE(carve->wood2->GetNode()->ActiveSelf());
    EXPECT_TRUE(carve->wood3->GetNode()->ActiveSelf());
    EXPECT_EQ(heelSet->LocalPosition(), Vec3(0, -4, 0.8f));
    ASSERT_TRUE(carve->currentChisel);
    // The usual chisel height of -8 plus the strict offset of -4.
    EXPECT_EQ(carve->currentChisel->LocalPosition(), Vec3(0, -12, 0));
    EXPECT_EQ(carve->currentChisel->GetComponent<game::TurningChisel>()->Subject(),
              carve->wood3.Get());
    Step();  // the strict workpiece's first frame

    // Two cuts through to the axis near the right end: each cuts a piece off; only the
    // first opens the HUD's fail screen, 0.2 s later.
    auto slot = [](float x) {
        return std::vector<game::FixedPoint>{game::MathExtension::ToVector2i(Vec2(x, -6)),
                                             game::MathExtension::ToVector2i(Vec2(x + 0.2f, -6)),
                                             game::MathExtension::ToVector2i(Vec2(x + 0.2f, -3)),
                                             game::MathExtension::ToVector2i(Vec2(x, -3))};
    };
    carve->wood3->ClipPolygon(slot(1.4f));
    // The two checks lie at 0.1 s and 0.25 s after the cut and so enclose the 0.2 s delay: the
    // screen must be closed at the first and open at the second.
    Run(0.1f);
    EXPECT_FALSE(hud->failPanel->GetNode()->ActiveSelf());
    Run(0.15f);
    EXPECT_TRUE(hud->failPanel->GetNode()->ActiveSelf());
    EXPECT_FALSE(carve->wood3->isStartFail);
    EXPECT_EQ(carve->wood3->DetachedCount(), 1);
}

TEST_F(CarveTest, StrictModeFinishesTheHeelOnTheFirstOutline) {
    ShowWithPanel();
    carve->ChangeReboundStatus();
    Step();
    // Only the two down points are cleared, yet progress reaches 1: in strict mode the up points
    // no longer count, and the flip flag is set without a turn being scheduled.
    for (int i = 0; i < 2; ++i) DownPoint(i)->SetActive(false);
    Step();
    EXPECT_TRUE(carve->isFlip);
    EXPECT_FALSE(carve->IsInvoking("FlipWood"));
    EXPECT_FALSE(carve->UpPoints->ActiveSelf());
    EXPECT_EQ(carve->Progress(), 1.f);
    EXPECT_TRUE(panel->nextBtn->ActiveSelf());
    carve->ChangeReboundStatus();  // offered on the first outline only: nothing changes
    EXPECT_EQ(carve->offsetY, -4);
}

TEST_F(CarveTest, FinishRaysAlongTheFirePathThenTurnsAndSlidesTheHeel) {
    ShowWithPanel();
    // Switched on by hand so that the later change to the third scene has something to hide.
    carve->scene2->SetActive(true);
    carve->StopCarve();
    EXPECT_FALSE(carve->currentChisel->ActiveSelf());
    EXPECT_TRUE(carve->rayShow->GetNode()->ActiveSelf());
    EXPECT_TRUE(carve->targetShow->GetChild(0)->ActiveSelf());
    const Vec3 first = carve->firePath->GetChild(0)->Position();
    ASSERT_TRUE(StepUntil([&] { return carve->isStartFire; }, 60));
    EXPECT_NEAR(glm::length(carve->rayShow->GetPosition(0) - first), 0, 1e-5f);
    EXPECT_EQ(carve->fireFx->Position(), first);
    EXPECT_TRUE(carve->fireFx->ActiveSelf());
    Step();
    EXPECT_EQ(carve->curretPathPoint, 1);  // it starts on waypoint 0
    ASSERT_TRUE(StepUntil([&] { return !carve->isStartFire; }, 120));
    EXPECT_EQ(carve->curretPathPoint, 0);
    EXPECT_EQ(carve->rayShow->GetPosition(0), carve->fireFx->Position());
    Step();
    EXPECT_EQ(carve->smokefx->Parent(), nullptr);
    EXPECT_TRUE(carve->smokefx->ActiveSelf());
    Run(0.2f);
    EXPECT_FALSE(carve->scene2->ActiveSelf());
    EXPECT_TRUE(carve->scene3->ActiveSelf());

    Node* heel = carve->completeHeel.Get();
    const platform::Quat start = heel->Rotation();
    Run(0.2f + 0.4f);
    // The dot product of two rotations is the cosine of half the angle between them, so a size
    // below 0.5 means a turn of between 120 and 240 degrees: the heel is near the middle of its
    // spin.
    EXPECT_LT(std::abs(glm::dot(heel->Rotation(), start)), 0.5f);  // turning about y
    EXPECT_NEAR(heel->Up().y, 1, 1e-4f);
    Run(0.45f);
    // The absolute value matters here: after a full turn the quaternion may have the opposite sign
    // and still stand for the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(heel->Rotation(), start)), 1.f, 1e-5f);  // one whole turn
    EXPECT_FALSE(carve->isFinish);
    Run(0.75f);
    EXPECT_TRUE(carve->isFinish);
    EXPECT_FLOAT_EQ(heel->LocalPosition().x, 0.2f);
}

TEST_F(CarveTest, OneWaypointFirePathEndsAsSoonAsTheFireIsOnIt) {
    Node* firePath = heelSet->GetChild(2);
    // Removed from the back, so index 1 still names the second waypoint whether or not the first
    // removal has already taken effect.
    platform::Destroy(firePath->GetChild(2));
    platform::Destroy(firePath->GetChild(1));
    Step();  // the path keeps its first waypoint only
    ShowWithPanel();
    carve->StopCarve();
    ASSERT_TRUE(StepUntil([&] { return carve->isStartFire; }, 60));
    // One frame is enough here, whereas a longer path would have moved on to waypoint 1.
    Step();
    EXPECT_FALSE(carve->isStartFire);
    EXPECT_EQ(carve->curretPathPoint, 0);
}

}  // namespace
