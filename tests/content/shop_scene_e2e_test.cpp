// The workshop played headless through injected touches only: from the play scene's entry
// into "ShopScene" and back, and one level from turning to the next level, checking the
// progress file and the money on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "flow/game_manager.h"
#include "shop_fixture.h"
#include "ui/play_ui.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "workshop/decal_painting_state.h"
#include "workshop/evaluating_panel.h"
#include "workshop/evaluating_state.h"
#include "workshop/level_manager.h"

namespace {

using shoptest::Node;
using shoptest::Vec2;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ShopSceneE2ETest : public shoptest::ShopSceneTest {};

// On a wide window the dock stays a centred card: the state buttons must stay on it rather
// than at the window's corners, and all of it on the screen.
TEST_F(ShopSceneE2ETest, TheStateButtonsSitOnTheDockAtEveryAspect) {
    const Vec2 sizes[] = {{360, 640}, {480, 640}, {640, 360}};
    for (Vec2 size : sizes) {
        platform::Engine::Get().SetScreenSize(size);
        LoadShop();
        auto rectOf = [](Node* n) {
            return n->GetComponent<platform::ui::RectTransform>()->ScreenRect();
        };
        Node* dockNode = platform::FindNode("Canvas/Dock");
        ASSERT_TRUE(dockNode);
        const platform::ui::Rect dock = rectOf(dockNode);
        for (Node* button : {Hud()->resetStateButton.Get(), Hud()->nextStateButton.Get()}) {
            ASSERT_TRUE(button);
            const platform::ui::Rect r = rectOf(button);
            EXPECT_GE(r.min.x, std::max(dock.min.x, 0.f)) << button->name << " at " << size.x << "x" << size.y;
            EXPECT_LE(r.max.x, std::min(dock.max.x, size.x)) << button->name << " at " << size.x << "x" << size.y;
            EXPECT_GE(r.min.y, 0.f) << button->name << " at " << size.x << "x" << size.y;
            EXPECT_LE(r.max.y, dock.max.y) << button->name << " at " << size.x << "x" << size.y;
        }
    }
}

TEST_F(ShopSceneE2ETest, ThePlaySceneLeadsIntoTheWorkshopAndItsBackControlLeadsBack) {
    auto& engine = platform::Engine::Get();
    engine.LoadSceneNow("PlayScene");
    game::PlayUI* hud = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        auto* gm = game::GameManager::instance.Get();
        hud = gm ? gm->playUI.Get() : nullptr;
        return hud && hud->tipText && hud->tipText->GetNode()->ActiveInHierarchy();
    }, 600));
    Node* entry = platform::FindNode("Canvas/Hud/WorkshopEntry/Face");
    ASSERT_TRUE(StepUntil([&] { return entry = platform::FindNode("Canvas/Hud/WorkshopEntry/Face"); }, 3));
    Tap(entry);
    ASSERT_TRUE(StepUntil([&] { return engine.ActiveSceneName() == "ShopScene"; }, 3));
    ASSERT_TRUE(StepUntil([] { return Chisel() != nullptr; }, 10));

    Tap(platform::FindNode("Canvas/TopBar/Back"));
    ASSERT_TRUE(StepUntil([&] { return engine.ActiveSceneName() == "PlayScene"; }, 3));
}

// The desktop's Esc: in the shop it opens the settings and closes them again; in the
// workshop it leads back to the shop.
TEST_F(ShopSceneE2ETest, EscTogglesTheSettingsAndLeavesTheWorkshop) {
    auto& engine = platform::Engine::Get();
    auto esc = [&] {
        In().InjectKey(platform::Key::Escape, true);
        Step();
        In().InjectKey(platform::Key::Escape, false);
        Step(2);
    };
    engine.LoadSceneNow("PlayScene");
    ASSERT_TRUE(StepUntil([] { return platform::FindNode("Canvas/TopBar/SetBtn/Face") != nullptr; }, 60));
    Step(30);
    EXPECT_EQ(platform::FindNode("Canvas/Settings"), nullptr);
    esc();
    EXPECT_NE(platform::FindNode("Canvas/Settings"), nullptr);
    esc();
    EXPECT_TRUE(StepUntil([] { return platform::FindNode("Canvas/Settings") == nullptr; }, 60));

    LoadShop();
    esc();
    ASSERT_TRUE(StepUntil([&] { return engine.ActiveSceneName() == "PlayScene"; }, 3));
}

TEST_F(ShopSceneE2ETest, PlayALevelByTouchFromTurningToTheNextLevel) {
    LoadShop();
    game::CanvasController* hud = Hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->moneyText->text, "$0");
    Node* level = platform::FindNode("Canvas/TopBar/Level/Text");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetComponent<platform::ui::Text>()->text, "LEVEL 1");
    const std::string file =
        game::LevelManager::ProgressFilePath(game::LevelManager::PersistentDataPath());
    EXPECT_EQ(ReadFile(file), "");
    // The wall takes the level's tint from the first level start on.
    auto wallColour = [] {
        return platform::FindNode("Background")
            ->GetComponent<platform::MeshRenderer>()
            ->GetMaterial()
            ->GetColor("_Color");
    };
    EXPECT_EQ(wallColour(), platform::Color::Hex(0xFBE3D6));

    // Turning: the first chisel is in hand; the finger takes it along the whole pattern.
    auto pattern = game::PatternShape::Current();
    ASSERT_TRUE(pattern);
    const auto target = pattern->TransformedPoints();
    DragChiselAlong(ApproachAndCarve(shoptest::CarvePath(ChiselOutline(), target)));
    Node* workpiece = platform::FindNode("Workpiece");
    auto* turning = workpiece->GetComponent<game::TurningController>();
    ASSERT_TRUE(turning->Points());
    EXPECT_GT(turning->Points()->size(), 10u);

    // Next into colour painting: its tools come after the transition; a rub paints.
    TapWhenReady(hud->nextStateButton.Get());
    Node* colours = hud->colorPaintingToolsGroup.Get();
    ASSERT_TRUE(StepUntil([&] { return colours->ActiveInHierarchy(); }, 300));
    Tap(colours->GetChild(2));
    In().InjectTouchDown(0, Screen({-5, -3}));
    Step();
    for (int i = 0; i < 30; ++i) {
        In().InjectTouchMove(0, Screen({-5.f + i * 0.3f, -3}));
        Step();
    }
    In().InjectTouchUp(0, Screen({4, -3}));
    Step();

    // Decals: a tap on a decal button, a tap on the wood.
    TapWhenReady(hud->nextStateButton.Get());
    Node* decals = hud->decalPaintingToolsGroup.Get();
    ASSERT_TRUE(StepUntil([&] { return decals->ActiveInHierarchy(); }, 60));
    Tap(decals->GetChild(1));
    TapAt(Screen({0, -3}));

    // The evaluation pays the rounded score and stores the next level before Next works.
    TapWhenReady(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([&] { return Interactable(hud->nextStateButton.Get()); }, 600));
    auto* evaluating = dynamic_cast<game::EvaluatingState*>(System().GetState());
    ASSERT_TRUE(evaluating && evaluating->PlayerPassed());
    const auto& data = game::LevelManager::Instance()->playerData;
    EXPECT_GT(data.moneyScore, 400);  // a careful cut scores above 0.8
    EXPECT_EQ(ReadFile(file), "{\"levelIndex\":2,\"moneyScore\":" + std::to_string(data.moneyScore) + "}");
    // The label counts up to the stored money.
    EXPECT_TRUE(StepUntil([&] { return hud->moneyText->text == "$" + std::to_string(data.moneyScore); },
                          40));
    EXPECT_TRUE(hud->resultText->ActiveInHierarchy());
    EXPECT_FALSE(hud->tryAgain->ActiveInHierarchy());

    // Next: the second level on a fresh blank.
    const int paid = data.moneyScore;
    Tap(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([] { return Chisel() != nullptr; }, 10));
    EXPECT_EQ(level->GetComponent<platform::ui::Text>()->text, "LEVEL 2");
    EXPECT_EQ(wallColour(), platform::Color::Hex(0xFCE1EA));
    EXPECT_EQ(hud->moneyText->text, "$" + std::to_string(paid));
    EXPECT_FALSE(hud->resultText->ActiveInHierarchy());
    // The next result starts from zero, even one that scores nothing.
    EXPECT_EQ(hud->evaluatingPanel->accuracyText->text, "Accuracy: 0%");
    EXPECT_EQ(hud->evaluatingPanel->rewardMoneyText->text, "+ $0");
    EXPECT_EQ(turning->Points()->size(), 2u);
    EXPECT_EQ(game::PatternShape::Current()->points.size(), 25u);  // Patterns/2
}

TEST_F(ShopSceneE2ETest, ARefusedPatternScoresZeroAndOffersTryAgain) {
    // A level whose asset is refused: no pattern, a score of 0, the try-again prompt.
    platform::Resources::RegisterText("Patterns/4", R"({"points":[[0,1],[0.5,1],[0.4,1]]})");
    std::ofstream(game::LevelManager::ProgressFilePath(game::LevelManager::PersistentDataPath()))
        << R"({"levelIndex":4,"moneyScore":10})";
    LoadShop();
    EXPECT_EQ(game::PatternShape::Current(), nullptr);
    game::CanvasController* hud = Hud();
    for (int i = 0; i < 3; ++i) TapWhenReady(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([&] { return hud->tryAgain->ActiveInHierarchy(); }, 600));
    EXPECT_FALSE(Interactable(hud->nextStateButton.Get()));
    Tap(hud->tryAgain->FindChild("Button"));
    ASSERT_TRUE(StepUntil([] { return Chisel() != nullptr; }, 10));
    EXPECT_EQ(game::LevelManager::Instance()->playerData.levelIndex, 4);
    EXPECT_EQ(hud->moneyText->text, "$10");
}

}  // namespace
