// The customer's characters and the show: RoleControl on the shop customers, RoleShow,
// poses and RagDoll on the end figures, and the end scene's sets, glide and timings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "content/characters/characters.h"
#include "customer/end_scene_control.h"
#include "customer/poses.h"
#include "customer/rag_doll.h"
#include "customer/role_control.h"
#include "customer/role_show.h"
#include "customer/start_scene_control.h"
#include "flow/game_scene.h"
#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "support/engine_fixture.h"

namespace {

namespace characters = content::characters;
using platform::MaterialPtr;
using platform::Node;
using platform::Vec3;

// Each test runs with the platform log quiet. The base fixture is set up before the log is
// touched, and the teardown undoes this in reverse, so a later test in the same process starts
// with normal logging.
class CustomerShowTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.45 gives 27 frames, 0.88
    // gives 53 and 0.14 gives 8. The 60 is fixed here, so a test that changes the frame time has
    // to count its frames with Step instead.
    static void Run(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }

    // An end figure of customer `c` with a RoleShow over her lists; her shoes get two
    // material slots each, as the dressed model has.
    static game::RoleShow* Figure(int c, Node* parent) {
        // CreateEndFigure hands back loose lists, which are copied into the component in order, so
        // model n sits at index n - 1 in the shoes and in both diamond lists. SetCurrentShow
        // depends on that shared order.
        characters::EndFigure f = characters::CreateEndFigure(c, parent);
        auto* show = f.root->AddComponent<game::RoleShow>();
        for (auto* r : f.shoeList) {
            // Each slot gets a fresh material, so comparing pointers later tells exactly which
            // slot was painted and which was kept.
            r->SetSharedMaterials({std::make_shared<platform::Material>(),
                                   std::make_shared<platform::Material>()});
            show->shoeList.emplace_back(r);
        }
        for (auto* n : f.shoeDiamondR) show->shoeDiamondR.emplace_back(n);
        for (auto* n : f.shoeDiamondL) show->shoeDiamondL.emplace_back(n);
        return show;
    }
};

TEST_F(CustomerShowTest, RoleControlShowsOneCustomerAndDrivesHerAnimator) {
    Node* shop = Node::Create("Customer");
    auto* role = shop->AddComponent<game::RoleControl>();
    // Customer c lands at index c - 1, which is how SetCurrentRole(2) is expected to show
    // roles[1].
    for (int c = 1; c <= 2; ++c) role->roles.emplace_back(characters::CreateCustomer(c, shop));
    auto* light = Node::Create("Light")->AddComponent<platform::Light>();
    role->scenelight = light;
    role->startLayer = 8;
    Step();
    EXPECT_EQ(shop->Position(), Vec3(-1.455f, 0, 0));  // outside, where the walk starts

    role->SetCurrentRole(2);
    EXPECT_FALSE(role->roles[0]->ActiveSelf());
    EXPECT_TRUE(role->roles[1]->ActiveSelf());
    auto* second = role->roles[1]->GetComponent<platform::anim::Animator>();
    ASSERT_EQ(role->m_animator.Get(), second);
    // Her walk-in, turn, sit and idle, each trigger reaching her own animator.
    EXPECT_EQ(second->CurrentStateName(), "Walk");
    role->Turn();
    Step();
    EXPECT_EQ(second->CurrentStateName(), "Turn");
    role->SitDown();
    // Sitting and idling are waited for, not checked one frame later as the turn is. The limit
    // makes a trigger that is lost fail the test here instead of letting it step forever.
    ASSERT_TRUE(StepUntil([&] { return second->CurrentStateName() == "SitDown"; }, 300));
    role->Idle();
    ASSERT_TRUE(StepUntil([&] { return second->CurrentStateName() == "SeatedIdle"; }, 600));
    role->SetLight();
    // With startLayer 8 the mask must equal 256, bit 8 alone. A mask that kept its former bits as
    // well would fail.
    EXPECT_EQ(light->cullingMask, 1u << 8);

    role->SetCurrentRole(3);  // no such customer: none shown, no animator to fire at
    EXPECT_FALSE(role->m_animator);
    // No expectation follows: the check is that firing a trigger with no animator returns quietly.
    role->Turn();
}

TEST_F(CustomerShowTest, SetCurrentShowShowsOneModelWithBothDiamonds) {
    game::RoleShow* show = Figure(1, nullptr);
    show->SetCurrentShow(3);
    for (size_t i = 0; i < 3; ++i) {
        // Models are numbered from 1, so show 3 is index 2, and the shoe and both its diamond
        // holders must agree at every index.
        const bool shown = i == 2;
        EXPECT_EQ(show->shoeList[i]->GetNode()->ActiveSelf(), shown) << i;
        EXPECT_EQ(show->shoeDiamondR[i]->ActiveSelf(), shown) << i;
        EXPECT_EQ(show->shoeDiamondL[i]->ActiveSelf(), shown) << i;
    }
    EXPECT_EQ(show->currentMR.Get(), show->shoeList[2].Get());
}

// When the close view arrives the stones flash one after another: each swells and
// sparkles, then is back at its hole's size, brighter than at the bench for the show, and
// the shared look of its kind (the diamond step's) is left as it was.
TEST_F(CustomerShowTest, GlintDiamondsFlashesEachStoneInTurnAndLeavesItsSizeAndItsKind) {
    // This figure is built by hand with one shoe and a right-hand holder, leaving shoeDiamondL
    // empty. Both SetCurrentShow and GlintDiamonds therefore also have to cope with a list shorter
    // than the shoes.
    Node* root = Node::Create("Figure");
    auto* show = root->AddComponent<game::RoleShow>();
    show->shoeList.emplace_back(Node::Create("Shoe1", root)->AddComponent<platform::SkinnedMeshRenderer>());
    Node* holder = Node::Create("DiamondsR1", root);
    show->shoeDiamondR.emplace_back(holder);
    // One material is shared by the three gems. If the glint wrote into it, all the stones would
    // change together and the last two checks of this test would fail.
    auto kind = std::make_shared<platform::Material>();
    kind->SetFloat("_Sparkle", 1);
    kind->SetColor(platform::Color(0.8f, 0.6f, 0.4f, 1));
    // The size is not 1, so a glint that put the stones back at unit scale would be caught.
    const Vec3 hole(0.8f, 0.8f, 0.8f);
    std::vector<Node*> gems;
    for (int g = 0; g < 3; ++g) {
        Node* gem = Node::Create("Gem", holder);
        gem->SetLocalScale(hole);
        gem->AddComponent<platform::MeshRenderer>()->SetSharedMaterials({kind});
        gems.push_back(gem);
    }
    show->SetCurrentShow(1);
    show->GlintDiamonds();
    // Six frames in, the first stone must be above 0.88 while the third is still at exactly 0.8.
    Run(0.1f);
    EXPECT_GT(gems[0]->LocalScale().x, hole.x * 1.1f) << "the first stone swells";
    EXPECT_FLOAT_EQ(gems[2]->LocalScale().x, hole.x) << "the last waits its turn";
    // The material is fetched afresh on each call, because the glint gives a gem its own copy in
    // place of the shared one.
    auto sparkle = [](Node* gem) {
        return gem->GetComponent<platform::MeshRenderer>()->SharedMaterials()[0]->GetFloat("_Sparkle");
    };
    EXPECT_GT(sparkle(gems[0]), game::RoleShow::kShowSparkle);
    Run(1.f);
    // The first glint is over by now. A repeat that brightened again would multiply green by
    // kShowBrightness twice, and the check against one multiplication below would fail.
    show->GlintDiamonds();  // once a show: no second brightening
    Run(1.f);
    for (Node* gem : gems) {
        EXPECT_NEAR(gem->LocalScale().x, hole.x, 1e-5f);
        EXPECT_FLOAT_EQ(sparkle(gem), game::RoleShow::kShowSparkle);
        const auto& own = gem->GetComponent<platform::MeshRenderer>()->SharedMaterials()[0];
        EXPECT_NE(own, kind);
        EXPECT_NEAR(own->GetColor().g, 0.6f * game::RoleShow::kShowBrightness, 1e-5f);
        // Brightening applies to the colour and leaves alpha at 1.
        EXPECT_FLOAT_EQ(own->GetColor().a, 1);
    }
    EXPECT_FLOAT_EQ(kind->GetFloat("_Sparkle"), 1);
    EXPECT_FLOAT_EQ(kind->GetColor().g, 0.6f);
}

TEST_F(CustomerShowTest, PaintedMaterialGoesToTheModelsSlot) {
    // The slot that takes the paint depends on the model: the second for model 2, the first for
    // models 1 and 3.
    struct Case {
        int id;
        size_t slot;
    } cases[] = {{1, 0}, {2, 1}, {3, 0}};
    game::RoleShow* show = Figure(2, nullptr);
    for (const Case& c : cases) {
        show->SetCurrentShow(c.id);
        // A copy, not a reference, so that it still holds the old slots after SetShoeMaterial has
        // changed them.
        const auto before = show->currentMR->SharedMaterials();
        auto painted = std::make_shared<platform::Material>();
        show->SetShoeMaterial(painted, c.id);
        const auto& after = show->currentMR->SharedMaterials();
        ASSERT_EQ(after.size(), 2u) << c.id;
        EXPECT_EQ(after[c.slot], painted) << c.id;
        // With two slots, 1 - slot is the other one: 1 for slot 0, and 0 for slot 1.
        EXPECT_EQ(after[1 - c.slot], before[1 - c.slot]) << c.id;  // the other slot kept
    }
    // A shoe whose skin has not joined yet keeps the paint in a slot of its own.
    auto* bare = show->shoeList[1].Get();
    // With no slots at all, index 1 does not exist yet. The list has to grow to two before model
    // 2's paint can go where it belongs, or the write would fall outside it.
    bare->SetSharedMaterials({});
    show->SetCurrentShow(2);
    auto painted = std::make_shared<platform::Material>();
    show->SetShoeMaterial(painted, 2);
    ASSERT_EQ(bare->SharedMaterials().size(), 2u);
    EXPECT_EQ(bare->SharedMaterials()[1], painted);
}

TEST_F(CustomerShowTest, PoseRoutineFiresThreeDifferentPosesHalfASecondApart) {
    // Gathers the poses of all twelve runs. If the draws are even, a run misses a given pose with
    // chance 2/5, so twelve runs miss it with about 0.00002, and a false failure of the last check
    // is very rare.
    std::set<int> seen;
    for (int run = 0; run < 12; ++run) {
        game::RoleShow* show = Figure(1 + run % 2, nullptr);
        Step();  // her first frame finds her animator
        ASSERT_TRUE(show->m_animator);
        show->ShowPose();
        // The first pose fires inside ShowPose itself, before any frame has passed. The animator
        // needs the following Step to enter that state.
        ASSERT_EQ(show->posesFired.size(), 1u);
        const std::string first = "Pose" + std::to_string(show->posesFired[0]);
        Step();
        EXPECT_EQ(show->m_animator->CurrentStateName(), first);
        // Counting the Step above, this reaches 28 frames, or 0.47 s, just short of the second
        // pose. The next two runs reach 34 frames (0.57 s) and 64 frames (1.07 s), just past the
        // second and the third.
        Run(0.45f);
        EXPECT_EQ(show->posesFired.size(), 1u);
        Run(0.1f);
        EXPECT_EQ(show->posesFired.size(), 2u);
        Run(0.5f);
        ASSERT_EQ(show->posesFired.size(), 3u);
        Run(1.f);
        EXPECT_EQ(show->posesFired.size(), 3u);  // the routine ended
        // A set drops repeats, so a size of 3 proves that no pose came twice in one show.
        std::set<int> distinct(show->posesFired.begin(), show->posesFired.end());
        EXPECT_EQ(distinct.size(), 3u);
        for (int p : show->posesFired) {
            EXPECT_GE(p, 1);
            EXPECT_LE(p, 5);
            seen.insert(p);
        }
        platform::Destroy(show->GetNode());
        Step();
    }
    EXPECT_EQ(seen.size(), 5u);  // every pose can come up
}

TEST_F(CustomerShowTest, PosesKeepsAChosenPoseAndDrawsOtherwise) {
    // 1 and 12 are the ends of the range that is kept. Zero, a negative number and 13 lie outside
    // it and must be replaced by a draw.
    struct Case {
        int pose;
        bool kept;
    } cases[] = {{12, true}, {1, true}, {0, false}, {-3, false}, {13, false}};
    // The draw is random, so one pass could land in range by luck. Eight rounds give each outside
    // value eight draws.
    for (int round = 0; round < 8; ++round)
        for (const Case& c : cases) {
            Node* fan = characters::CreatePosingFigure(1);
            auto* p = fan->AddComponent<game::poses>();
            p->pose = c.pose;
            Step();
            // Reading the animator's own parameter shows that the pose reached it, and that the
            // component's field was updated to the same number when a pose was drawn.
            const int got = fan->GetComponent<platform::anim::Animator>()->GetInteger("pose");
            EXPECT_EQ(got, p->pose) << c.pose;
            if (c.kept) {
                EXPECT_EQ(p->pose, c.pose);
            } else {
                EXPECT_GE(p->pose, 1) << c.pose;
                EXPECT_LE(p->pose, 11) << c.pose;  // never the seated 12
            }
            platform::Destroy(fan);
        }
}

TEST_F(CustomerShowTest, RagDollStopsItsAnimatorOnceItsTimeIsPassed) {
    platform::Engine::Get().SetFixedFrameTime(0.5f);  // sums exactly
    Node* fan = characters::CreatePosingFigure(2);
    auto* doll = fan->AddComponent<game::RagDoll>();
    auto* animator = fan->GetComponent<platform::anim::Animator>();
    Step();
    EXPECT_GE(doll->time, 1.f);
    EXPECT_LE(doll->time, 4.f);
    // Set after the first frame, because that frame is what draws the time from 1 to 4. Setting it
    // earlier would let the draw replace it.
    doll->time = 2.5f;
    doll->counter = 0;
    for (int frame = 1; frame <= 5; ++frame) {
        Step();  // counter 0.5 .. 2.5: not yet more than 2.5
        EXPECT_TRUE(animator->Enabled()) << frame;
    }
    // The sixth frame brings the counter to 3.0, the first value above 2.5. Reaching the time
    // exactly, as the fifth frame did, is not enough.
    Step();
    EXPECT_FALSE(animator->Enabled());
    // Switching the animator back on shows that the test is made on later frames too, not once
    // when the time runs out.
    animator->SetEnabled(true);
    Step();
    EXPECT_FALSE(animator->Enabled());  // it keeps it off
}

// Builds the stage the end scene plays on: a camera in the close view, one figure per customer,
// the work set and the end set, and a GameScene to receive the result call. The end node starts
// switched off with the figures beneath it, as during play, so Show has to bring them up.
class EndSceneTest : public CustomerShowTest {
protected:
    void SetUp() override {
        CustomerShowTest::SetUp();
        Node* camNode = Node::Create("Main Camera");
        // The control is given no camera in this setup, so the tag is what marks this node as the
        // main one.
        camNode->tag = "MainCamera";
        camNode->AddComponent<platform::Camera>();
        camNode->SetPosition(Vec3(0, 0.549f, -0.609f));
        camNode->SetEulerAngles(Vec3(46.151f, 0, 0));
        cam = camNode;
        Node* endNode = Node::Create("EndScene");
        end = endNode->AddComponent<game::EndSceneControl>();
        // Customer c is at index c - 1, the order SetRoles picks from.
        for (int c = 1; c <= 2; ++c) end->roles.emplace_back(Figure(c, endNode));
        end->scene1 = Node::Create("Work");
        end->scene2 = Node::Create("EndStage");
        end->scene2->SetActive(false);
        endNode->SetActive(false);
        scene = Node::Create("GameScene")->AddComponent<game::GameScene>();
    }
    Node* cam = nullptr;
    game::EndSceneControl* end = nullptr;
    game::GameScene* scene = nullptr;
};

TEST_F(EndSceneTest, SetRolesAndShowMaterialDressTheChosenFigure) {
    // The customer comes first, then the shoe model, both counted from 1: figure 0 wearing shoe 1
    // by index.
    end->SetRoles(1, 2);
    EXPECT_TRUE(end->roles[0]->GetNode()->ActiveSelf());
    EXPECT_FALSE(end->roles[1]->GetNode()->ActiveSelf());
    EXPECT_EQ(end->currentRole.Get(), end->roles[0].Get());
    EXPECT_EQ(end->ShowID, 2);
    game::RoleShow& her = *end->roles[0];
    EXPECT_TRUE(her.shoeList[1]->GetNode()->ActiveSelf());
    EXPECT_TRUE(her.shoeDiamondR[1]->ActiveSelf());
    EXPECT_TRUE(her.shoeDiamondL[1]->ActiveSelf());
    EXPECT_FALSE(her.shoeList[0]->GetNode()->ActiveSelf());

    // Show swaps the sets whatever they were; the material lands in model 2's second slot.
    end->scene1->SetActive(true);
    end->scene2->SetActive(false);
    end->Show();
    auto painted = std::make_shared<platform::Material>();
    end->SetShowMaterial(painted);
    EXPECT_TRUE(end->GetNode()->ActiveSelf());
    EXPECT_FALSE(end->scene1->ActiveSelf());
    EXPECT_TRUE(end->scene2->ActiveSelf());
    EXPECT_EQ(her.shoeList[1]->SharedMaterials()[1], painted);
    EXPECT_NE(her.shoeList[1]->SharedMaterials()[0], painted);
}

TEST_F(EndSceneTest, EndAnimationGlidesPosesAndCallsShowResultAtTwoSeconds) {
    end->SetRoles(2, 3);
    end->Show();
    // This frame lets the figure find her animator, which the poses need, before the timed part
    // begins. The times below count from EndShow.
    Step();
    auto* camera = cam->GetComponent<platform::Camera>();
    camera->fieldOfView = game::EndSceneControl::kCloseFieldOfView;  // as the flow leaves it
    end->EndShow();
    // 27 frames bring the clock to 0.45 s, so neither the camera nor its field of view may have
    // moved at all.
    Run(0.45f);
    EXPECT_EQ(cam->Position(), Vec3(0, 0.549f, -0.609f));  // waits 0.5 s
    EXPECT_EQ(camera->fieldOfView, game::EndSceneControl::kCloseFieldOfView);
    Run(0.3f);
    // Half way at 0.75 s, component by component (a frame is 1.3 degrees of it), the view
    // widening with it.
    EXPECT_NEAR(cam->EulerAngles().x, (46.151f + 7.118f) / 2, 3.f);
    EXPECT_NEAR(camera->fieldOfView, (game::EndSceneControl::kCloseFieldOfView + 60) / 2, 2.f);
    EXPECT_TRUE(end->roles[1]->posesFired.empty());
    // 63 frames, or 1.05 s: the half-second glide that began at 0.5 s is complete.
    Run(0.3f);
    EXPECT_NEAR(cam->Position().y, 0.96f, 1e-4f);
    EXPECT_NEAR(cam->Position().z, -2.23f, 1e-4f);
    EXPECT_EQ(camera->fieldOfView, 60.f);  // the whole of her
    EXPECT_EQ(end->roles[1]->posesFired.size(), 1u);  // the poses start at 1.0 s
    // At 116 frames the second pose, due at 1.5 s, has fired, but the third and the result call,
    // both due at 2.0 s, have not.
    Run(0.88f);                                       // 1.93 s
    EXPECT_EQ(end->roles[1]->posesFired.size(), 2u);
    EXPECT_FALSE(scene->IsInvoking("ShowResult_"));
    Run(0.14f);  // 2.07 s
    EXPECT_EQ(end->roles[1]->posesFired.size(), 3u);
    EXPECT_TRUE(scene->IsInvoking("ShowResult_"));  // ShowResult at 2.0 s
    EXPECT_TRUE(end->roles[0]->posesFired.empty());  // only her figure poses
}

TEST_F(EndSceneTest, LongFrameEndsTheGlideOnTheTargets) {
    // Start angles near 360 turn the long way down to the target, as plain numbers.
    cam->SetEulerAngles(Vec3(350, 0, 0));
    end->SetRoles(1, 1);
    end->EndShow();
    // Two frames of 0.25 s add up to exactly 0.5 in binary, so the wait ends on a frame boundary
    // and the long frame falls wholly on the glide.
    platform::Engine::Get().SetFixedFrameTime(0.25f);
    Step(2);  // the 0.5 s wait
    // One frame of 0.6 s is longer than the whole 0.5 s glide. Without a clamp the camera would
    // travel a fifth too far.
    platform::Engine::Get().SetFixedFrameTime(0.6f);
    Step();
    const Vec3 e = cam->EulerAngles();
    EXPECT_NEAR(e.x, 7.118f, 1e-3f);
    EXPECT_NEAR(e.y, 1.273f, 1e-3f);
    EXPECT_NEAR(e.z, 0.469f, 1e-3f);
    EXPECT_NEAR(cam->Position().x, 0.03f, 1e-5f);
    EXPECT_NEAR(cam->Position().y, 0.96f, 1e-5f);
    EXPECT_NEAR(cam->Position().z, -2.23f, 1e-5f);
    // The same long frame that ends the glide also starts the poses.
    EXPECT_EQ(end->roles[0]->posesFired.size(), 1u);
}

TEST_F(EndSceneTest, LevelsPickTheirFigureAndShoe) {
    struct Case {
        int level, customer, shoe;
    } cases[] = {{1, 1, 1}, {4, 2, 1}, {6, 2, 3}};
    Node* displays = Node::Create("StartScene");
    auto* start = displays->AddComponent<game::StartSceneControl>();
    for (int i = 0; i < 3; ++i) start->targetShoes.emplace_back(Node::Create("Shoe", displays));
    // The two controls are reused from case to case without a reset, so each new choice must also
    // hide the shoe and figure of the one before.
    for (const Case& c : cases) {
        const int shoe = game::GameScene::ShoeModelOf(c.level);
        const int customer = game::GameScene::CustomerOf(c.level);
        EXPECT_EQ(shoe, c.shoe) << c.level;
        EXPECT_EQ(customer, c.customer) << c.level;
        // The target display and the end figure are given the same shoe number, so the shoe a
        // level asks for is the one she wears at the end.
        start->SetTargetShow(shoe);
        end->SetRoles(customer, shoe);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(start->targetShoes[static_cast<size_t>(i)]->ActiveSelf(), i == shoe - 1);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(end->roles[static_cast<size_t>(i)]->GetNode()->ActiveSelf(), i == customer - 1);
        game::RoleShow& her = *end->roles[static_cast<size_t>(customer - 1)];
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(her.shoeList[static_cast<size_t>(i)]->GetNode()->ActiveSelf(), i == shoe - 1)
                << c.level;
    }
}

}  // namespace
