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
#include "platform/render/mesh_filter.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "workshop/decal_painting_state.h"
#include "workshop/evaluating_panel.h"
#include "workshop/evaluating_state.h"
#include "workshop/level_manager.h"
#include "workshop/painting_controller.h"

namespace {

using shoptest::Node;
using shoptest::Vec2;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class ShopSceneE2ETest : public shoptest::ShopSceneTest {
protected:
    // The workpiece cut exactly to the level's pattern, as a perfect turn would leave it.
    static Node* CutToPattern() {
        Node* workpiece = platform::FindNode("Workpiece");
        auto* turning = workpiece->GetComponent<game::TurningController>();
        turning->edge = game::PatternShape::Current()->TransformedPoints();
        turning->PostShapeChange();
        return workpiece;
    }
    struct Box {
        Vec2 min{1e9f}, max{-1e9f};
        Vec2 Centre() const { return (min + max) * 0.5f; }
        Vec2 Size() const { return max - min; }
    };
    // The screen bounds of the node's mesh; with xMin/xMax, only of the vertices whose
    // local x lies in that range (one ring of a profile mesh).
    static Box ScreenBox(Node* node, float xMin = -1e9f, float xMax = 1e9f) {
        Box b;
        auto* filter = node->GetComponent<platform::MeshFilter>();
        if (!filter || !filter->sharedMesh) return b;
        for (const shoptest::Vec3& v : filter->sharedMesh->vertices) {
            if (v.x < xMin || v.x > xMax) continue;
            const shoptest::Vec3 s = platform::Camera::Main()->WorldToScreenPoint(node->TransformPoint(v));
            b.min = glm::min(b.min, Vec2(s.x, s.y));
            b.max = glm::max(b.max, Vec2(s.x, s.y));
        }
        return b;
    }
};

// The pattern over the wood guides the cut: a workpiece cut exactly to it fills it, frame
// after frame of the spin, ring by ring along the axis.
TEST_F(ShopSceneE2ETest, TheGuideOverTheWoodCoversTheWoodCutToItAtEveryFrame) {
    LoadShop();
    Node* workpiece = CutToPattern();
    Node* guide = platform::FindNode("PatternProjection1");
    ASSERT_TRUE(guide && guide->ActiveInHierarchy());
    const auto points = game::PatternShape::Current()->TransformedPoints();
    for (int frame = 0; frame < 14; ++frame) {
        Step();
        for (size_t i = 0; i < points.size(); i += 3) {
            const float x = points[i].x;
            const Box wood = ScreenBox(workpiece, x - 1e-3f, x + 1e-3f);
            const Box pattern = ScreenBox(guide, x - 1e-3f, x + 1e-3f);
            // Within the wood ring's angle step (the slab's corners fall between its
            // vertices): a few pixels on a 720 x 1280 screen.
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(pattern.min[k], wood.min[k], 6.f) << "frame " << frame << " x " << x;
                EXPECT_NEAR(pattern.max[k], wood.max[k], 6.f) << "frame " << frame << " x " << x;
            }
        }
    }
}

// The evaluation shows the player's piece as it shows the pattern: centred on its own card,
// upright, the same outline for a piece cut to the pattern, whichever way its spin turns it.
TEST_F(ShopSceneE2ETest, TheEvaluationShowsThePieceFramedAsThePatternAtEveryTurn) {
    LoadShop();
    CutToPattern();
    game::CanvasController* hud = Hud();
    for (int i = 0; i < 3; ++i) TapWhenReady(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([&] { return Interactable(hud->nextStateButton.Get()); }, 900));
    Node* body = platform::FindNode("Workpiece/TurnedBody");
    Node* pattern = platform::FindNode("PatternProjection2");
    ASSERT_TRUE(body && pattern);
    EXPECT_FALSE(platform::FindNode("Workpiece")->GetComponent<platform::MeshRenderer>()->Enabled());
    ASSERT_TRUE(body->GetComponent<platform::MeshRenderer>()->Enabled());
    // Its faces show the live paint; its bands the colours as they were before the decals.
    const auto materials = body->GetComponent<platform::MeshRenderer>()->SharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    auto* paint = platform::FindNode("Workpiece")->GetComponent<game::PaintingController>();
    EXPECT_EQ(materials[0]->GetRenderTexture("_PaintTex"), paint->mainTexture);
    EXPECT_TRUE(materials[1]->GetRenderTexture("_PaintTex"));
    EXPECT_NE(materials[1]->GetRenderTexture("_PaintTex"), paint->mainTexture);
    std::vector<Box> cards;
    Node* stage = platform::FindNode("ResultStage");
    for (size_t i = 0; i < stage->ChildCount(); ++i) cards.push_back(ScreenBox(stage->GetChild(i)));
    ASSERT_EQ(cards.size(), 2u);
    if (cards[0].Centre().x > cards[1].Centre().x) std::swap(cards[0], cards[1]);
    const Box target = ScreenBox(pattern);
    const float w = platform::Engine::Get().ScreenSize().x;
    for (int turn = 0; turn < 6; ++turn) {
        Step(23);  // about 15 degrees of the spin each time
        const Box yours = ScreenBox(body);
        SCOPED_TRACE("turn " + std::to_string(turn));
        // Mirror images about the screen's middle, each centred on its card and inside it.
        // The round body's near side is closer to the camera than the flat pattern: a few
        // per cent larger on the screen.
        EXPECT_NEAR(yours.Centre().x, w - target.Centre().x, 0.02f * w);
        EXPECT_NEAR(yours.Centre().y, target.Centre().y, 0.02f * w);
        EXPECT_NEAR(yours.Size().x, target.Size().x, 0.05f * w);
        EXPECT_NEAR(yours.Size().y, target.Size().y, 0.05f * w);
        EXPECT_NEAR(yours.Centre().x, cards[1].Centre().x, 0.02f * w);
        EXPECT_NEAR(target.Centre().x, cards[0].Centre().x, 0.02f * w);
        EXPECT_GT(yours.min.x, cards[1].min.x);
        EXPECT_LT(yours.max.x, cards[1].max.x);
        EXPECT_GT(target.min.x, cards[0].min.x);
        EXPECT_LT(target.max.x, cards[0].max.x);
    }
    // The next level turns the slab again.
    Tap(hud->nextStateButton.Get());
    ASSERT_TRUE(StepUntil([] { return Chisel() != nullptr; }, 10));
    EXPECT_TRUE(platform::FindNode("Workpiece")->GetComponent<platform::MeshRenderer>()->Enabled());
    EXPECT_FALSE(body->GetComponent<platform::MeshRenderer>()->Enabled());
}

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
