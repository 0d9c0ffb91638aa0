/*
 * Builds an order flow from bare nodes and checks how GameScene moves it from measuring through
 * carving, painting and diamonds to the end show. The fixture wires the step controllers, camera
 * and customer panel into one scene; tests then call the scene's entry points directly and advance
 * frames at 60 per second, reading the current phase, active flags and camera pose between runs.
 * Begin has to come first, because the first frame starts the customer's walk and the panel is
 * attached after it. Many checks sit just before and just after a delay, so frame counts matter as
 * much as values. A last test drives the customer panel alone.
 */
#include "flow/game_scene.h"

#include <gtest/gtest.h>

#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/role_control.h"
#include "customer/role_show.h"
#include "customer/start_scene_control.h"
#include "flow/game_manager.h"
#include "phases/carve/carve_wood.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/gauge/gauge_foot.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "platform/analytics/analytics.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

namespace {

using game::GameScene;
using game::Phase;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

// The tolerance applies to each axis separately; the default of a thousandth suits settled
// positions, and callers widen it for something still moving.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Euler angles compared as rotations (a triple has several spellings).
void ExpectRotation(const platform::Quat& q, const Vec3& euler) {
    platform::Quat e = platform::EulerToQuat(euler);
    // A rotation and its negated quaternion are the same turn, so the sign of the dot product is
    // dropped. The dot is the cosine of half the angle between them, so a tolerance of 1e-4 lets
    // through about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(q, e)), 1.f, 1e-4f)
        << euler.x << " " << euler.y << " " << euler.z;
}

// An order flow with the minimal phase sets, a camera and a customer panel; no HUD.
class GameSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rec = platform::analytics::UseRecorder();
        platform::BuildScope scope;
        Node* camNode = Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        cam = camNode->AddComponent<platform::Camera>();
        gm = Node::Create("GameManager")->AddComponent<game::GameManager>();

        Node* start = Node::Create("StartScene");
        startControl = start->AddComponent<game::StartSceneControl>();
        // Three shoes, one per model. Lists here start at 0 while model and customer ids start at
        // 1, so model 3 is entry 2.
        for (int i = 0; i < 3; ++i)
            startControl->targetShoes.emplace_back(Node::Create("Shoe", start));
        Node* customer = Node::Create("Customer");
        customer->SetPosition(Vec3(2, 0, 3));
        role = customer->AddComponent<game::RoleControl>();
        for (int i = 0; i < 2; ++i) role->roles.emplace_back(Node::Create("Role", customer));

        Node* gaugeSet = Node::Create("Gauge");
        gauge = gaugeSet->AddComponent<game::GaugeFoot>();
        // The step sets start switched off, so a test that later finds one active knows the flow
        // switched it on.
        gaugeSet->SetActive(false);
        Node* carveSet = Node::Create("Carve");
        carve = carveSet->AddComponent<game::CarveWood>();
        Node* complete = Node::Create("CompleteHeel", carveSet);
        for (int i = 0; i < 3; ++i) {
            carve->heelPositionList.emplace_back(Node::Create("HeelSet", carveSet));
            // The heels are found by child index under the complete heel, so nothing else may be
            // added to that node before them.
            Node::Create("Heel", complete);
        }
        carve->completeHeel = complete;
        carveSet->SetActive(false);
        Node* paintSet = Node::Create("Paint");
        paint = paintSet->AddComponent<game::PaintShoe>();
        for (int i = 0; i < 3; ++i) {
            Node* shoe = Node::Create("Shoe", paintSet);
            auto* data = shoe->AddComponent<game::HighHeelData>();
            Node* hole = Node::Create("HeelHole", shoe);
            Node* group = Node::Create("Holes", hole);
            // The hole count differs per model: 4, 5 and 6 for models 1, 2 and 3. A diamond count
            // of 5 therefore shows that model 2's shoe was the one handed over.
            for (int h = 0; h < 4 + i; ++h) Node::Create("Hole", group);
            data->heelHole = hole;
            paint->shoeList.emplace_back(data);
        }
        paint->brush = Node::Create("Brush", paintSet);
        paint->brush->SetPosition(Vec3(0, 0, 3));  // in front of the camera
        paintSet->SetActive(false);
        Node* imbueSet = Node::Create("Imbue");
        imbue = imbueSet->AddComponent<game::ImbueDiamond>();
        imbue->shoePosition = Node::Create("ShoePosition", imbueSet);
        imbue->tweezers = Node::Create("Tweezers", imbueSet);
        imbue->tweezers->SetPosition(Vec3(0, 0, 3));
        for (int i = 0; i < 3; ++i) imbue->completeFxList.emplace_back(Node::Create("Fx", imbueSet));
        imbueSet->SetActive(false);
        Node* endNode = Node::Create("End");
        end = endNode->AddComponent<game::EndSceneControl>();
        for (int i = 0; i < 2; ++i)
            end->roles.emplace_back(Node::Create("EndRole", endNode)->AddComponent<game::RoleShow>());
        end->scene1 = Node::Create("Scene1");
        end->scene2 = Node::Create("Scene2");
        // The second end set starts hidden and the first visible, so the swap at the end of the
        // order can be seen on both.
        end->scene2->SetActive(false);
        endNode->SetActive(false);
        Node* panelNode = Node::Create("CustomerPanel");
        panel = panelNode->AddComponent<game::CustomerPanel>();
        panel->customerHead = Node::Create("Head", panelNode);
        panel->requirement = Node::Create("Requirement", panelNode);
        for (int i = 0; i < 4; ++i) {
            panel->stepsList.emplace_back(Node::Create("Step", panelNode));
            // The step marks start hidden, so each one found active was switched on by finishing
            // its step.
            panel->stepsList.back()->SetActive(false);
        }
        panelNode->SetActive(false);

        scene = Node::Create("GameScene")->AddComponent<GameScene>();
        scene->startScene = start;
        // The scene takes both the set's node and, in gaugeControl, the component on that same
        // node; painting is wired the same way. The two references must keep pointing at one set.
        // All of them are filled in before the first frame runs.
        scene->gaugeFoot = gaugeSet;
        scene->paintShoe = paintSet;
        scene->gaugeControl = gauge;
        scene->carveControl = carve;
        scene->paintControl = paint;
        scene->roleControl = role;
        scene->imbueControl = imbue;
        scene->endControl = end;
        scene->startControl = startControl;
        for (int i = 0; i < 2; ++i) scene->bgList.emplace_back(Node::Create("Bg"));
        scene->bgList[1]->SetActive(false);
    }
    // First frame; the customer panel is handed over as the HUD would.
    void Begin() {
        Step();
        scene->customerUI = panel;
    }
    // Converts seconds to frames at 60 per second. The added half rounds to the nearest frame,
    // since the cast alone would drop a frame whenever the product lands just under a whole
    // number: 0.75 s gives 45.5, cut to 45.
    void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    Node* Cam() const { return cam->GetNode(); }

    std::shared_ptr<platform::analytics::Recorder> rec;
    platform::Camera* cam;
    game::GameManager* gm;
    game::StartSceneControl* startControl;
    game::RoleControl* role;
    game::GaugeFoot* gauge;
    game::CarveWood* carve;
    game::PaintShoe* paint;
    game::ImbueDiamond* imbue;
    game::EndSceneControl* end;
    game::CustomerPanel* panel;
    GameScene* scene;
};

// The model cycles through three and the customer alternates between two, so the pair repeats
// every six levels: level 7 matches level 1, and level 30 gives model 29 % 3 + 1 = 3 and customer
// 29 % 2 + 1 = 2.
TEST(GameSceneMapping, LevelToShoeModelAndCustomer) {
    struct Case {
        int level, model, customer;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 1}, {4, 1, 2},
                 {5, 2, 1}, {6, 3, 2}, {7, 1, 1}, {30, 3, 2}};
    for (auto& c : cases) {
        EXPECT_EQ(GameScene::ShoeModelOf(c.level), c.model) << c.level;
        EXPECT_EQ(GameScene::CustomerOf(c.level), c.customer) << c.level;
    }
}

TEST_F(GameSceneTest, GameInitSetsEveryPartToTheLevel) {
    Begin();
    struct Case {
        int level, model, customer;
    } cases[] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 1}, {4, 1, 2}, {6, 3, 2}};
    // The levels run one after another on the same scene, so each GameInit must also switch off
    // what the previous one left on. Going from level 3 to 4 moves from entry 2 back to entry 0.
    for (auto& c : cases) {
        scene->GameInit(c.level);
        EXPECT_EQ(scene->currentDataId, c.model);
        for (int i = 0; i < 3; ++i) {
            bool on = i == c.model - 1;
            EXPECT_EQ(startControl->targetShoes[i]->ActiveSelf(), on) << c.level;
            EXPECT_EQ(carve->heelPositionList[i]->ActiveSelf(), on) << c.level;
            EXPECT_EQ(carve->completeHeel->GetChild(i)->ActiveSelf(), on);
            EXPECT_EQ(paint->shoeList[i]->GetNode()->ActiveSelf(), on) << c.level;
        }
        EXPECT_EQ(paint->currentDataId, c.model);
        EXPECT_EQ(imbue->completeFx, imbue->completeFxList[c.model - 1]);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(role->roles[i]->ActiveSelf(), i == c.customer - 1) << c.level;
            EXPECT_EQ(end->roles[i]->GetNode()->ActiveSelf(), i == c.customer - 1) << c.level;
        }
        EXPECT_EQ(end->ShowID, c.model);
    }
}

TEST_F(GameSceneTest, CustomerWalksInThenTurns) {
    Begin();
    Node* customer = role->GetNode();
    // Her first frame puts her outside, facing along her walk, wherever the scene had her
    // (the game manager's first frame has started the walk: one frame of it is done).
    ExpectNear(customer->Position(), Vec3(-1.455f + 1.455f / 90, 0, 0));
    ExpectRotation(customer->Rotation(), Vec3(0, 90, 0));
    scene->GameInit(1);
    Run(0.75f);
    // The walk covers 1.455 in 90 frames, about 0.016 a frame, so this tolerance forgives roughly
    // three frames of offset in when the walk began.
    ExpectNear(customer->Position(), Vec3(-0.7275f, 0, 0), 0.05f);  // linear walk, half way
    Run(0.8f);
    // 93 frames have passed since GameInit, just over the 90 the walk takes, so the position is
    // exact again while the turn has only begun.
    ExpectNear(customer->Position(), Vec3(0, 0, 0));
    Run(0.75f);
    ExpectRotation(customer->Rotation(), Vec3(0, 180, 0));
}

TEST_F(GameSceneTest, FieldOfViewAndCameraPerPhase) {
    Begin();
    scene->GameInit(1);
    // A known starting value, so the 17 found later must have been set by the measuring step.
    cam->fieldOfView = 60;
    scene->GameStart();
    Run(0.4f);
    EXPECT_EQ(scene->currentPhase, Phase::None);  // gauge starts 0.5 s after the start
    Run(0.2f);
    EXPECT_EQ(scene->currentPhase, Phase::Gauge);
    Run(0.6f);
    // By now 1.2 s have passed since GameStart and about 0.7 s since measuring began, enough for
    // the view and camera to have settled.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 17);
    ExpectNear(Cam()->Position(), Vec3(0, 1.441f, -0.791f));
    ExpectRotation(Cam()->Rotation(), Vec3(63.62f, 0, 0));
    EXPECT_TRUE(gauge->GetNode()->ActiveSelf());
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    Run(0.6f);
    EXPECT_NEAR(scene->startScene->Position().z, 10, 1e-4f);  // the entrance slid away

    scene->GaugeFootNext();
    // Checked before another frame runs: the step is marked done inside the call itself, while the
    // change to carving takes time.
    EXPECT_TRUE(panel->stepsList[0]->ActiveSelf());
    Run(1.2f);
    EXPECT_EQ(scene->currentPhase, Phase::Carve);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    EXPECT_FALSE(gauge->GetNode()->ActiveSelf());
    EXPECT_TRUE(carve->GetNode()->ActiveSelf());
    ExpectNear(Cam()->Position(), Vec3(0.984f, 0.514f, -0.18f));
    ExpectRotation(Cam()->Rotation(), Vec3(59.046f, 0, 0));
}

TEST_F(GameSceneTest, DragInGaugeOrCarveReachesNoController) {
    Begin();
    Vec3 brushAt = paint->brush->Position();
    Vec3 tweezerAt = imbue->tweezers->Position();
    for (Phase p : {Phase::None, Phase::Gauge, Phase::Carve}) {
        scene->currentPhase = p;
        // Marks the diamond step as started, so tweezers that stay still are explained by the
        // phase and not by a step that has yet to begin. It is still set when the Imbue part below
        // needs it.
        imbue->isStart = true;
        scene->ClickDown();
        scene->ClickMoveOffset(Vec2(100, 50));
        EXPECT_FALSE(paint->isClickDown);
        EXPECT_FALSE(imbue->isClickDown);
        scene->ClickUp();
    }
    // Compared exactly, because no movement at all is allowed. At the brush's rate below, the 100
    // pixel drag would have shifted it by about 0.039.
    EXPECT_EQ(paint->brush->Position(), brushAt);
    EXPECT_EQ(imbue->tweezers->Position(), tweezerAt);

    scene->currentPhase = Phase::Colour;
    scene->ClickDown();
    EXPECT_TRUE(paint->isClickDown);
    scene->ClickMoveOffset(Vec2(720, 0));  // a screen width moves the brush 0.28
    EXPECT_NEAR(paint->brush->Position().x - brushAt.x, 0.28f, 1e-4f);
    scene->ClickUp();
    EXPECT_FALSE(paint->isClickDown);

    scene->currentPhase = Phase::Imbue;
    imbue->isAutoImbue = false;  // manual setting moves the tweezers
    scene->ClickDown();
    EXPECT_TRUE(imbue->isClickDown);
    // A touch goes to one controller at a time: the tweezers take this one and the brush stays
    // released.
    EXPECT_FALSE(paint->isClickDown);
    scene->ClickMoveOffset(Vec2(0, 72));
    EXPECT_NE(imbue->tweezers->Position(), tweezerAt);
}

TEST_F(GameSceneTest, DiamondCameraPerModelAndSecondBackgroundForModel3) {
    Begin();
    scene->GameInit(3);
    scene->StartImbueDiamond();
    Run(0.1f);
    // The background must not change at once; the swap is only expected by 0.7 s, together with
    // the new camera pose.
    EXPECT_FALSE(scene->bgList[1]->ActiveSelf());
    Run(0.6f);
    EXPECT_EQ(scene->currentPhase, Phase::Imbue);
    ExpectNear(Cam()->Position(), Vec3(0.2439f, 0.0426f, -0.0393f));
    ExpectRotation(Cam()->Rotation(), Vec3(-8.402f, 270, 0));
    EXPECT_TRUE(scene->bgList[1]->ActiveSelf());
    EXPECT_FALSE(scene->bgList[0]->ActiveSelf());
    EXPECT_TRUE(imbue->isStart);

    // The same scene is set to another model without a reset, so the diamond camera has to follow
    // the current model and not the one used before.
    scene->GameInit(2);
    scene->StartImbueDiamond();
    Run(0.7f);
    ExpectNear(Cam()->Position(), Vec3(-0.1319f, 0.1438f, -0.1953f));
    ExpectRotation(Cam()->Rotation(), Vec3(26.954f, 35.869f, 0));
}

TEST_F(GameSceneTest, WholeOrderFromGaugeToResult) {
    Begin();
    scene->GameInit(2);
    // Lets the customer's walk and turn finish before the order starts.
    Run(3);
    scene->GameStart();
    Run(1.6f);
    ASSERT_EQ(scene->currentPhase, Phase::Gauge);

    scene->GaugeFootNext();
    scene->GaugeFootNext();  // the panel's button and the gauge both reporting: acted on once
    Run(1.2f);
    ASSERT_EQ(scene->currentPhase, Phase::Carve);

    scene->CarveWoodNext();
    EXPECT_TRUE(panel->stepsList[1]->ActiveSelf());
    Run(0.5f);
    EXPECT_EQ(scene->currentPhase, Phase::Carve);  // waits for the finishing animations
    // Carving ends when its animations do, so the wait is for the phase itself, for at most 120
    // frames or 2 s. The check after it reports a timeout.
    StepUntil([&] { return scene->currentPhase == Phase::Colour; }, 120);
    ASSERT_EQ(scene->currentPhase, Phase::Colour);
    EXPECT_FALSE(carve->GetNode()->ActiveSelf());
    EXPECT_FALSE(scene->gaugeFoot->ActiveSelf());
    EXPECT_TRUE(scene->paintShoe->ActiveSelf());
    Run(2.2f);  // heel, spin and the camera's close-up: the tools are out
    EXPECT_TRUE(paint->brush->ActiveSelf());

    scene->ColourShoeNext();
    Run(0.5f);
    // This mark comes late, between 0.5 and 0.7 s after the call, unlike the other three, which
    // show as soon as their step is finished.
    EXPECT_FALSE(panel->stepsList[2]->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(panel->stepsList[2]->ActiveSelf());
    ASSERT_EQ(scene->currentPhase, Phase::Imbue);
    // The painted shoe itself is passed on, not a copy: the same node now hangs under the diamond
    // step's holder. Entry 1 is model 2.
    EXPECT_EQ(imbue->shoe.Get(), paint->shoeList[1]->GetNode());
    EXPECT_TRUE(paint->shoeList[1]->GetNode()->IsChildOf(imbue->shoePosition.Get()));
    EXPECT_EQ(imbue->diamondMaxCount, 5);
    // The shoe has already left the painting set, so switching the set off does not hide it.
    EXPECT_FALSE(scene->paintShoe->ActiveSelf() && paint->GetNode()->ActiveSelf());

    Run(0.6f);
    ASSERT_TRUE(panel->GetNode()->ActiveSelf());
    // Confirms the portrait is at full size first, so the smaller scale seen below can only come
    // from the panel closing.
    EXPECT_EQ(panel->customerHead->LocalScale(), Vec3(1));
    scene->ImbueDiamondNext();
    EXPECT_TRUE(panel->stepsList[3]->ActiveSelf());
    EXPECT_TRUE(end->GetNode()->ActiveSelf());
    EXPECT_TRUE(end->scene2->ActiveSelf());
    EXPECT_FALSE(end->scene1->ActiveSelf());
    Run(0.6f);
    ExpectNear(Cam()->Position(), Vec3(0, 0.549f, -0.609f));
    // The panel makes way as the show begins: gone (0.7 s) while the close view holds.
    EXPECT_LT(panel->customerHead->LocalScale().x, 1.f);
    Run(0.15f);
    EXPECT_FALSE(panel->GetNode()->ActiveSelf());
    ExpectNear(Cam()->Position(), Vec3(0, 0.549f, -0.609f));
    Run(0.95f);
    ExpectNear(Cam()->Position(), Vec3(0.03f, 0.96f, -2.23f));
    // End show: 2 s after its start ShowResult, the result 0.8 s later.
    EXPECT_TRUE(rec->Of("attribution").size() == 1);  // only the level start so far
    // This brings the time since the last step to 3.5 s. The result needs 2.8 s from the start of
    // the show, so at the 1.7 s check above it could not have been sent yet.
    Run(1.8f);
    auto sent = rec->Of("attribution");
    // Stops the test here if the event is absent, since the next lines read the second entry.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "LevelComplete");
    // The reported level is 1 although GameInit was given 2, so the event does not simply repeat
    // that argument.
    EXPECT_EQ(platform::analytics::ParamText(sent[1].params, "af_level"), "1");
}

}  // namespace

namespace {

// These tests need no GameScene: the part is driven through its own methods on the few nodes it
// uses.
class PhasePartsTest : public testsupport::EngineTest {};

TEST_F(PhasePartsTest, CustomerPanelEmojiAndSteps) {
    Node* n = Node::Create("Panel");
    auto* panel = n->AddComponent<game::CustomerPanel>();
    Node* head = Node::Create("Head", n);
    head->SetActive(false);
    panel->customerHead = head;
    for (int i = 0; i < 2; ++i) {
        panel->emojiPrefabs.emplace_back(Node::Create("Emoji", n));
        panel->emojiPrefabs.back()->SetActive(false);
    }
    panel->stepsList.emplace_back(Node::Create("Step1", n));
    panel->stepsList[0]->SetActive(false);

    panel->ShowEmoji();  // portrait not shown yet: entry 1
    EXPECT_TRUE(panel->emojiPrefabs[1]->ActiveSelf());
    EXPECT_FALSE(panel->emojiPrefabs[0]->ActiveSelf());
    // 105 frames are 1.75 s, just short of the 1.8 s an emoji stays; the ten after them reach
    // about 1.92 s, just past it.
    Step(105);
    EXPECT_TRUE(panel->emojiPrefabs[1]->ActiveSelf());
    Step(10);
    EXPECT_FALSE(panel->emojiPrefabs[1]->ActiveSelf());  // off again after 1.8 s
    panel->ShowCustomerHead();
    // The portrait has to be active before the next emoji is asked for, because that is what
    // switches the choice from entry 1 to entry 0.
    Step(15);
    EXPECT_TRUE(head->ActiveSelf());
    panel->ShowEmoji();
    EXPECT_TRUE(panel->emojiPrefabs[0]->ActiveSelf());
    // Steps are numbered from 1, so this marks entry 0. The list holds just one mark, which puts 9
    // well outside it.
    panel->CompleteStep(1);
    panel->CompleteStep(9);  // no such mark: ignored
    EXPECT_TRUE(panel->stepsList[0]->ActiveSelf());
}

}  // namespace
