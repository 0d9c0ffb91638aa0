// The end stage of the real play scene: the posing fans and the one who swoons, falling
// on the stage floor once her animator stops.
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/hud/hud_art.h"
#include "content/play/play_parts.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "customer/poses.h"
#include "customer/rag_doll.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/ui/image.h"
#include "ui/play_ui.h"
#include "support/engine_fixture.h"

namespace {

using platform::Node;

Node* FindDeep(Node* root, const std::string& name) {
    if (root->name == name) return root;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (Node* n = FindDeep(root->GetChild(i), name)) return n;
    return nullptr;
}

class EndStageE2ETest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        content::RegisterAll();
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
};

TEST_F(EndStageE2ETest, FansPoseAndTheSwoonerFallsOnceHerAnimatorStops) {
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    ASSERT_TRUE(StepUntil([] { return game::GameScene::instance && game::GameManager::instance &&
                                      game::GameManager::instance->HasStarted(); }, 30));
    game::EndSceneControl* end = game::GameScene::instance->endControl.Get();
    ASSERT_TRUE(end);
    end->Show();
    Step();
    std::vector<game::poses*> fans;
    end->GetNode()->GetComponentsInChildren(fans);
    ASSERT_EQ(fans.size(), 2u);
    for (auto* fan : fans) {
        EXPECT_GE(fan->pose, 1);
        EXPECT_LE(fan->pose, 11);
    }
    std::vector<game::RagDoll*> dolls;
    end->GetNode()->GetComponentsInChildren(dolls);
    ASSERT_EQ(dolls.size(), 1u);
    Node* swooner = dolls[0]->GetNode();
    auto* animator = swooner->GetComponent<platform::anim::Animator>();
    Node* hips = FindDeep(swooner, "Hips");
    ASSERT_TRUE(hips);
    const float standing = hips->Position().y;
    EXPECT_GT(standing, 0.6f);
    // Posing until her moment, her hips held up by the pose.
    const int before = static_cast<int>(dolls[0]->time * 60) - 5;
    Step(before);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_GT(hips->Position().y, standing - 0.2f);
    Step(10);
    EXPECT_FALSE(animator->Enabled());
    Step(240);
    // Down on the stage: the hips low, nothing through the floor.
    EXPECT_LT(hips->Position().y, 0.4f);
    EXPECT_GT(hips->Position().y, 0.f);
    Node* head = FindDeep(swooner, "Head");
    EXPECT_GT(head->Position().y, -0.02f);
    EXPECT_LT(glm::length(head->Position() - hips->Position()), 0.8f);  // still in one piece
}

// The customer panel's bubble pictures the order's wished shoe, in her colour, as the
// start screen does, for whichever model the order is (and when it changes while shown).
TEST_F(EndStageE2ETest, CustomerPanelShowsTheOrdersWishedShoe) {
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    ASSERT_TRUE(StepUntil([] { return game::GameScene::instance && game::GameManager::instance &&
                                      game::GameManager::instance->HasStarted(); }, 30));
    game::GameScene& scene = *game::GameScene::instance;
    game::CustomerPanel* panel = game::GameManager::instance->playUI->customerUI.Get();
    ASSERT_TRUE(panel && panel->requirement);
    Node* shoe = panel->requirement->FindChild("Shoe");
    ASSERT_TRUE(shoe);
    auto* image = shoe->GetComponent<platform::ui::Image>();
    for (int model : {3, 1, 2}) {
        scene.currentDataId = model;
        if (model == 3) panel->Show();
        Step(2);
        EXPECT_EQ(image->sprite, content::hud_art::WishedShoe(model, content::play::WishedColor(model)))
            << "model " << model;
        EXPECT_NE(image->sprite, content::hud_art::Shoe()) << "model " << model;
    }
}

}  // namespace
