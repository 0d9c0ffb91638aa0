// The workshop's state machine headless: the level start, each state's entry, exit, reset
// and spin, the transitions' timing, the evaluation's pass and fail rules and what a pass,
// a reset or a next does to the progress file.
#include "workshop/play_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "workshop/color_painting_state.h"
#include "workshop/decal_painting_state.h"
#include "workshop/evaluating_state.h"
#include "workshop/turning_state.h"
#include "workshop_fixture.h"

namespace {

using game::GUIEventID;
using workshoptest::ReadFile;
using platform::Node;
using platform::Vec2;
using platform::Vec3;
using E = GUIEventID;

// Degrees the node turned about its own x axis from `before` (0 to 360).
float TurnedAboutX(platform::Quat before, platform::Quat after) {
    // The turn in the node's own frame, since after = before * rel.
    platform::Quat rel = glm::inverse(before) * after;
    // A quaternion and its negative are the same rotation; keeping w at or above zero picks the
    // shorter way round, -180 to 180 degrees.
    if (rel.w < 0) rel = -rel;
    EXPECT_NEAR(std::abs(rel.y) + std::abs(rel.z), 0, 1e-4f) << "turned about another axis";
    // For a quarter turn x and w are both about 0.707, so atan2 gives 45 degrees and doubling
    // gives 90. A turn of -90 comes back as 270. Whole turns are lost, so a caller must compare
    // samples less than 360 degrees apart.
    float deg = glm::degrees(2 * std::atan2(rel.x, rel.w));
    return deg < 0 ? deg + 360 : deg;
}

// The tests drive the system through its public operations and judge it by the recorded events,
// the node states and the progress file. The helpers look for events anywhere in the record, so a
// test that plays a level twice must clear it in between, or the waits end at once on old events.
class PlaySystemTest : public workshoptest::WorkshopTest {
protected:
    // From the level start through colour and decal painting into the evaluation.
    void AdvanceToEvaluation() {
        // Expects the turning state. Only the colour state is waited for, until it reports that
        // painting has begun; the decal state is left again without a frame in between.
        system->CreateOrChangeToNextState();  // colour
        ASSERT_TRUE(StepUntil([&] { return CountOf(E::EnterColorPainting) > 0; }, 120));
        system->CreateOrChangeToNextState();  // decals
        system->CreateOrChangeToNextState();  // evaluation
        ASSERT_TRUE(State<game::EvaluatingState>());
    }
    // Waits for either verdict, a pass or a try again, and fails if neither comes within 300
    // frames.
    void Score() {
        ASSERT_TRUE(StepUntil(
            [&] { return CountOf(E::CanRestartOrGoNext) + CountOf(E::LetTryAgain) > 0; }, 300));
    }
};

// With no progress file the player starts at level 1 with no money. The start creates the file but
// leaves it empty; the first values are written later, by a pass.
TEST_F(PlaySystemTest, FirstStartWithoutAFile) {
    Start();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(Ids(), (std::vector<E>{E::StartLevel, E::UpdateMoney, E::EnterTurning}));
    // The payload must be exactly int32_t, because any_cast to another type throws.
    ASSERT_TRUE(events[1].payload.type() == typeid(int32_t));
    EXPECT_EQ(std::any_cast<int32_t>(events[1].payload), 0);
    EXPECT_EQ(game::LevelManager::Instance()->playerData.levelIndex, 1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFile(file), "");

    ASSERT_TRUE(State<game::TurningState>());
    EXPECT_TRUE(projection->ActiveSelf() && pattern1->ActiveSelf() && pattern2->ActiveSelf());
    // The flat silhouette over the workpiece's projection; over the workpiece the
    // pattern's slab (four corners a point), on the workpiece's place and turn.
    auto mesh = pattern2->GetComponent<platform::MeshFilter>()->sharedMesh;
    ASSERT_TRUE(mesh);
    // The silhouette has two vertices for each pattern point and the slab four, so a pattern of
    // six points gives 12 and 24.
    EXPECT_EQ(mesh->vertices.size(), 12u);
    auto slab = pattern1->GetComponent<platform::MeshFilter>()->sharedMesh;
    ASSERT_TRUE(slab);
    EXPECT_EQ(slab->vertices.size(), 24u);
    EXPECT_EQ(pattern1->Position(), workpiece->Position());
    // The absolute value is needed because opposite quaternions are the same rotation and have a
    // dot product of -1.
    EXPECT_GT(std::abs(glm::dot(pattern1->Rotation(), workpiece->Rotation())), 0.99999f);
    EXPECT_EQ(pattern2->Position(), projection->Position());
    EXPECT_EQ(pattern2->LocalScale(), projection->LocalScale());
    EXPECT_EQ(painter->brushTexture, brush);
    EXPECT_TRUE(workpiece->ActiveSelf());
}

// The blank is never cut here and matches the first pattern by half, which pays 0.5 * 500 = 250.
TEST_F(PlaySystemTest, APassAtHalfPaysTwoHundredFiftyAndSavesBeforeOfferingNext) {
    Start();
    std::string fileAtNext;
    int levelAtNext = 0;
    // Reads the file and the level inside the callback, at the moment the event is sent. Checking
    // them after the wait could not tell whether the save came before the offer or after it.
    game::GUIEventDispatcher::Instance().RegisterEvent(
        E::CanRestartOrGoNext, game::GUIEventCallback([&](const std::any&) {
            fileAtNext = ReadFile(file);
            levelAtNext = game::LevelManager::Instance()->playerData.levelIndex;
        }));
    AdvanceToEvaluation();
    // Drops the events of the earlier states so that the list below holds the evaluation's alone.
    events.clear();
    // The score comes when the transition has played; the verdict 1.5 s later.
    Step(Frames(kToEvaluating) - 2);
    // Two frames short of the transition's length there must be no score yet; the wait that
    // follows allows five frames for it. The verdict's delay is checked the same way.
    EXPECT_EQ(CountOf(E::StartEvaluating), 0);
    ASSERT_TRUE(StepUntil([&] { return CountOf(E::StartEvaluating) == 1; }, 5));
    ASSERT_TRUE(Last(E::StartEvaluating)->payload.type() == typeid(float));
    EXPECT_FLOAT_EQ(std::any_cast<float>(Last(E::StartEvaluating)->payload), 0.5f);
    EXPECT_TRUE(pattern2->ActiveSelf());
    Step(Frames(1.5f) - 2);
    EXPECT_EQ(CountOf(E::CanRestartOrGoNext), 0);
    Score();

    EXPECT_EQ(Ids(), (std::vector<E>{E::StartEvaluating, E::UpdateMoney, E::CanRestartOrGoNext}));
    EXPECT_EQ(std::any_cast<int32_t>(Last(E::UpdateMoney)->payload), 250);
    EXPECT_EQ(fileAtNext, R"({"levelIndex":2,"moneyScore":250})");
    EXPECT_EQ(levelAtNext, 2);
    EXPECT_TRUE(State<game::EvaluatingState>()->PlayerPassed());
}

// The pass mark is exclusive: a score of exactly 0.2 is a fail. A fail pays nothing and leaves the
// file as it was, and both operations then start level 2 again with its 90 of money.
TEST_F(PlaySystemTest, ExactlyPointTwoFailsAndBothControlsReplayTheLevel) {
    std::ofstream(file) << R"({"levelIndex":2,"moneyScore":90})";
    Start();
    for (int attempt = 0; attempt < 2; ++attempt) {
        AdvanceToEvaluation();
        Score();
        EXPECT_FLOAT_EQ(std::any_cast<float>(Last(E::StartEvaluating)->payload), 0.2f);
        EXPECT_EQ(CountOf(E::LetTryAgain), 1);
        EXPECT_EQ(CountOf(E::CanRestartOrGoNext), 0);
        EXPECT_FALSE(State<game::EvaluatingState>()->PlayerPassed());
        EXPECT_EQ(ReadFile(file), R"({"levelIndex":2,"moneyScore":90})");
        // Also makes the next attempt wait for its own events.
        events.clear();
        // The try-again control reaches either operation.
        if (attempt == 0)
            system->ResetState();
        else
            system->CreateOrChangeToNextState();
        ASSERT_TRUE(State<game::TurningState>());
        EXPECT_EQ(game::LevelManager::Instance()->playerData.levelIndex, 2);
        EXPECT_EQ(std::any_cast<int32_t>(Last(E::UpdateMoney)->payload), 90);
        events.clear();
    }
}

// The pass has already saved level 2, so the reset must take the level back to 1, in memory and in
// the file, without taking back the 250 that were paid.
TEST_F(PlaySystemTest, ResetAfterAPassReplaysTheLevelAndKeepsTheMoney) {
    Start();
    AdvanceToEvaluation();
    Score();
    events.clear();
    system->ResetState();
    EXPECT_EQ(ReadFile(file), R"({"levelIndex":1,"moneyScore":250})");
    ASSERT_TRUE(State<game::TurningState>());
    EXPECT_EQ(Ids(), (std::vector<E>{E::StartLevel, E::UpdateMoney, E::EnterTurning}));
    EXPECT_EQ(std::any_cast<int32_t>(Last(E::UpdateMoney)->payload), 250);
    EXPECT_EQ(game::LevelManager::Instance()->playerData.levelIndex, 1);
    // The blank is fresh and back on the lathe.
    EXPECT_EQ(workpiece->Position(), targetSpawn->Position());
    // An uncut blank has an outline of two points; cutting adds more.
    EXPECT_EQ(turning->Points()->size(), 2u);
}

TEST_F(PlaySystemTest, NextAfterAPassStartsTheNextLevel) {
    Start();
    AdvanceToEvaluation();
    Score();
    system->CreateOrChangeToNextState();
    // The pass has already raised the level to 2, so going on must not raise it again.
    EXPECT_EQ(game::LevelManager::Instance()->playerData.levelIndex, 2);
    ASSERT_TRUE(game::PatternShape::Current());
    EXPECT_EQ(game::PatternShape::Current()->points.size(), 8u);  // Patterns/2
    EXPECT_EQ(workpiece->Position(), targetSpawn->Position());
    EXPECT_EQ(workpiece->Rotation(), targetSpawn->Rotation());
}

// The reward is the score times 500. The first two scores are exact in binary, so they are true
// ties: 62.5 goes down to the even 62 and 187.5 up to the even 188. The last, 375.05, simply
// rounds to the nearest.
TEST_F(PlaySystemTest, RewardRoundsHalfToEven) {
    EXPECT_EQ(game::EvaluatingState::Reward(0.125f), 62);  // 62.5
    EXPECT_EQ(game::EvaluatingState::Reward(0.375f), 188);  // 187.5
    EXPECT_EQ(game::EvaluatingState::Reward(0.5f), 250);
    EXPECT_EQ(game::EvaluatingState::Reward(0.7501f), 375);
}

// Level 3 has no pattern here. The level must still start and run through to a verdict: both
// guides are left without a mesh, and the score of 0 is a fail.
TEST_F(PlaySystemTest, AMissingPatternShowsNothingAndScoresZero) {
    std::ofstream(file) << R"({"levelIndex":3,"moneyScore":0})";
    Start();
    EXPECT_EQ(game::PatternShape::Current(), nullptr);
    EXPECT_EQ(pattern1->GetComponent<platform::MeshFilter>()->sharedMesh, nullptr);
    EXPECT_EQ(pattern2->GetComponent<platform::MeshFilter>()->sharedMesh, nullptr);
    AdvanceToEvaluation();
    Score();
    EXPECT_EQ(std::any_cast<float>(Last(E::StartEvaluating)->payload), 0.f);
    EXPECT_EQ(CountOf(E::LetTryAgain), 1);
}

TEST_F(PlaySystemTest, TheSameChiselStaysAndAnotherReplacesItWhereItStands) {
    Start();
    auto* turningState = State<game::TurningState>();
    ASSERT_TRUE(turningState);
    EXPECT_EQ(turningState->chiselGo.Get(), nullptr);
    turningState->ReplaceChisel(chiselA);
    Node* first = turningState->chiselGo.Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Position(), chiselSpawn->Position());
    auto* cutter = first->GetComponent<game::TurningChisel>();
    EXPECT_EQ(cutter->Subject(), turning);
    Step();
    // Moves the chisel off the spawn point, so that staying put and being replaced in place can be
    // told apart from a new start at the spawn.
    first->SetPosition(Vec3(-3, -7.5f, -1));

    turningState->ReplaceChisel(chiselA);
    EXPECT_EQ(turningState->chiselGo.Get(), first);
    EXPECT_EQ(first->Position(), Vec3(-3, -7.5f, -1));

    turningState->ReplaceChisel(chiselB);
    Node* second = turningState->chiselGo.Get();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name, "Chisels/B");
    EXPECT_EQ(second->Position(), Vec3(-3, -7.5f, -1));
    EXPECT_EQ(second->Rotation(), platform::Quat(1, 0, 0, 0));
    // The old chisel is only marked for destruction; no frame has run since, so the pointer can
    // still be read.
    EXPECT_TRUE(first->IsDestroying());

    // Reset puts the chisel back at the spawn point and gives a fresh blank.
    turning->ClipPolygon({game::MathExtension::ToVector2i(Vec2(-2, -7)),
                          game::MathExtension::ToVector2i(Vec2(2, -7)),
                          game::MathExtension::ToVector2i(Vec2(2, -4)),
                          game::MathExtension::ToVector2i(Vec2(-2, -4))});
    // Makes sure the cut changed the outline, without which the reset check would prove nothing.
    ASSERT_GT(turning->Points()->size(), 2u);
    system->ResetState();
    EXPECT_EQ(second->Position(), chiselSpawn->Position());
    EXPECT_EQ(turning->Points()->size(), 2u);

    // Leaving the state takes the chisel away and hides the silhouettes.
    system->CreateOrChangeToNextState();
    EXPECT_TRUE(second->IsDestroying());
    EXPECT_FALSE(pattern1->ActiveSelf() || pattern2->ActiveSelf() || projection->ActiveSelf());
    EXPECT_EQ(Ids().back(), E::ExitTurning);
}

// No chisel was ever chosen, so the reset must cope with the empty chisel reference and still
// restore the blank.
TEST_F(PlaySystemTest, TurningResetWithoutAChiselResetsTheWorkpiece) {
    Start();
    turning->ClipPolygon({game::MathExtension::ToVector2i(Vec2(-2, -7)),
                          game::MathExtension::ToVector2i(Vec2(2, -7)),
                          game::MathExtension::ToVector2i(Vec2(2, -4)),
                          game::MathExtension::ToVector2i(Vec2(-2, -4))});
    system->ResetState();
    EXPECT_EQ(turning->Points()->size(), 2u);
}

// The spin constants are degrees per second and a frame is a sixtieth of a second, so n frames
// turn the workpiece by n * spin / 60. The rotation is sampled anew after each change of state, so
// each measurement covers one state's spin.
TEST_F(PlaySystemTest, TheWorkpieceSpinsOnlyAsEachStateTurnsIt) {
    Start();
    platform::Quat q = workpiece->LocalRotation();
    Step(3);
    EXPECT_NEAR(TurnedAboutX(q, workpiece->LocalRotation()), 3 * kTurnSpin / 60, 1e-2f);

    system->CreateOrChangeToNextState();  // colour: the transition keys position only
    q = workpiece->LocalRotation();
    // Begins right after the change of state, so it also shows that the spin runs while the
    // transition plays.
    Step(30);
    EXPECT_NEAR(TurnedAboutX(q, workpiece->LocalRotation()), 30 * kPaintSpin / 60, 1e-2f);
    system->CreateOrChangeToNextState();  // decals
    q = workpiece->LocalRotation();
    Step(30);
    EXPECT_NEAR(TurnedAboutX(q, workpiece->LocalRotation()), 30 * kPaintSpin / 60, 1e-2f);

    system->CreateOrChangeToNextState();  // evaluation: still until the verdict
    q = workpiece->LocalRotation();
    Score();
    EXPECT_TRUE(State<game::EvaluatingState>()->rotateTarget);
    EXPECT_NEAR(TurnedAboutX(q, workpiece->LocalRotation()), 0, 1e-3f);
    q = workpiece->LocalRotation();
    // Sixty frames are one second, so the turn equals the constant itself.
    Step(60);
    EXPECT_NEAR(TurnedAboutX(q, workpiece->LocalRotation()), kScoreSpin, 1e-2f);
}

// Until the clip and the settling time are over, the painter is disabled and has no subject, so an
// early touch leaves no paint. The animator is enabled only for the transition.
TEST_F(PlaySystemTest, ColourPaintingBeginsWhenItsTransitionHasPlayed) {
    Start();
    system->CreateOrChangeToNextState();
    auto* colour = State<game::ColorPaintingState>();
    ASSERT_TRUE(colour);
    EXPECT_FALSE(painter->Enabled());
    auto* animator = workpiece->GetComponent<platform::anim::Animator>();
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->CurrentStateName(), "TurningToPainting");
    // Stops two frames early to show that nothing has begun; the next wait allows four frames for
    // the start.
    Step(Frames(kToPainting + game::ColorPaintingState::kSettle) - 2);
    EXPECT_EQ(CountOf(E::EnterColorPainting), 0);
    EXPECT_FALSE(painter->subject);
    ASSERT_TRUE(StepUntil([&] { return CountOf(E::EnterColorPainting) == 1; }, 4));
    EXPECT_TRUE(painter->Enabled());
    EXPECT_EQ(painter->subject.Get(), paint);
    EXPECT_FALSE(animator->Enabled());
    // The clip left the workpiece where painting happens.
    EXPECT_NEAR(glm::length(workpiece->LocalPosition() - Vec3(0, 2, -5)), 0, 1e-4f);

    colour->ChangePainterColor(platform::Color(1, 0, 0, 1));
    EXPECT_EQ(painter->color, platform::Color(1, 0, 0, 1));
    system->CreateOrChangeToNextState();
    EXPECT_EQ(CountOf(E::ExitColorPainting), 1);
}

TEST_F(PlaySystemTest, TheDecalStateSnapshotsThePaintAndTidiesUpOnExit) {
    Start();
    system->CreateOrChangeToNextState();
    ASSERT_TRUE(StepUntil([&] { return CountOf(E::EnterColorPainting) > 0; }, 120));
    // A colour other than white, so that the change to white on entering the decal state can be
    // seen.
    painter->color = platform::Color(0, 0, 1, 1);
    system->CreateOrChangeToNextState();
    auto* decal = State<game::DecalPaintingState>();
    ASSERT_TRUE(decal);
    EXPECT_EQ(painter->color, platform::Color(1, 1, 1, 1));
    EXPECT_EQ(Ids().back(), E::EnterDecalPainting);
    platform::RenderTexturePtr snapshot = decal->colorTexture;
    ASSERT_TRUE(snapshot && snapshot->IsCreated());
    // The snapshot must be a texture of its own, or the decals stamped on the paint would change
    // it too.
    EXPECT_NE(snapshot, paint->mainTexture);
    auto texture = std::make_shared<platform::Texture>(2, 2);
    decal->ChangeDecalTexture(texture);
    EXPECT_EQ(painter->brushTexture, texture);

    // Reset makes the snapshot the paint and takes a new one.
    system->ResetState();
    EXPECT_EQ(paint->mainTexture, snapshot);
    // The old snapshot is now the paint and will take new stamps, so a further reset needs a fresh
    // copy.
    ASSERT_NE(decal->colorTexture, snapshot);
    platform::RenderTexturePtr second = decal->colorTexture;

    system->CreateOrChangeToNextState();
    // Leaving the state releases the snapshot it still holds, but not the first one, which has
    // become the paint and is needed for the evaluation.
    EXPECT_FALSE(second->IsCreated());
    EXPECT_TRUE(paint->mainTexture->IsCreated());
    EXPECT_FALSE(painterNode->ActiveSelf());
    EXPECT_EQ(CountOf(E::ExitDecalPainting), 1);
    EXPECT_TRUE(State<game::EvaluatingState>());
}

// Setting no state still runs the old state's exit. After that a reset does nothing and sends no
// event, while a next starts a level.
TEST_F(PlaySystemTest, SetStateAndResetWithoutAState) {
    Start();
    system->SetState(nullptr);
    EXPECT_EQ(system->GetState(), nullptr);
    EXPECT_EQ(Ids().back(), E::ExitTurning);
    events.clear();
    system->ResetState();
    EXPECT_TRUE(events.empty());
    system->CreateOrChangeToNextState();  // no state: a level start
    EXPECT_TRUE(State<game::TurningState>());
}

// A second driver in the scene must give way: its node is gone after one frame, it sends no
// events, and the first remains the instance.
TEST_F(PlaySystemTest, OneDriverPerScene) {
    Start();
    EXPECT_EQ(game::PlaySystem::Instance(), system);
    Node* second = nullptr;
    {
        platform::BuildScope scope;
        second = Node::Create("Second");
        second->AddComponent<game::PlaySystem>();
    }
    events.clear();
    // The frame in which the second driver would have started its level.
    Step();
    EXPECT_TRUE(events.empty());  // the second never started a level
    EXPECT_EQ(game::PlaySystem::Instance(), system);
    EXPECT_EQ(platform::FindNode("Second"), nullptr);
}

// Uses the plain engine fixture, because the scene must not hold a driver yet.
class PlaySystemInstanceTest : public testsupport::EngineTest {};

TEST_F(PlaySystemInstanceTest, InstanceMakesADriverWhenTheSceneHasNone) {
    platform::SetLogQuiet(true);
    game::PlaySystem* made = game::PlaySystem::Instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetNode()->name, "PlaySystem");
    // Asking again returns the driver just made and does not add another.
    EXPECT_EQ(game::PlaySystem::Instance(), made);
    platform::SetLogQuiet(false);
}

}  // namespace
