// The painting and diamond steps played in the real play scene through injected touches
// only: taps on the colour buttons, brush drags until the shoe is painted enough, the
// next button; taps that set diamonds, a tap on a gem kind, the mode button and a
// tweezers drag onto a hole; then the end scene with the painted material. The earlier
// steps are played by touch too (support/step_player.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "content/content.h"
#include "content/models/tool_models.h"
#include "customer/customer_panel.h"
#include "customer/end_scene_control.h"
#include "flow/game_manager.h"
#include "flow/game_scene.h"
#include "phases/diamond/diamond_btn.h"
#include "phases/diamond/imbue_diamond.h"
#include "phases/diamond/imbue_diamond_panel.h"
#include "phases/paint/color_palette.h"
#include "phases/paint/high_heel_data.h"
#include "phases/paint/paint_shoe.h"
#include "phases/paint/paint_shoe_panel.h"
#include "phases/paint/panit_color_btn.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/deform/bend_deformer.h"
#include "platform/input/input.h"
#include "platform/paint/color_counter.h"
#include "platform/paint/paintable_texture.h"
#include "platform/paint/reference_color.h"
#include "platform/paint/sphere_brush.h"
#include "platform/physics3d/collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/step_driver.h"
#include "support/step_player.h"
#include "ui/play_ui.h"

namespace {

using game::GameManager;
using game::GameScene;
using game::Phase;
using platform::Node;
using platform::Vec2;
using platform::Vec3;

class PaintDiamondE2ETest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform::SetLogQuiet(true);
        platform::analytics::UseRecorder();
        content::RegisterAll();
    }
    void TearDown() override {
        platform::SetLogQuiet(false);
        EngineTest::TearDown();
    }
    static platform::Input& In() { return platform::Engine::Get().GetInput(); }
    static void Tap(Node* node) {
        ASSERT_TRUE(node);
        Vec2 p = node->GetComponent<platform::ui::RectTransform>()->ScreenRect().Center();
        In().InjectTouchDown(0, p);
        Step();
        In().InjectTouchUp(0, p);
        Step(2);
    }
    static GameManager& Gm() { return *GameManager::instance; }
    static GameScene& Scene() { return *GameScene::instance; }
    static game::PlayUI& Hud() { return *Gm().playUI; }
    static bool Active(const Node* n) { return n && n->ActiveInHierarchy(); }
    // Drags the brush (or the tweezers) through waypoints, then lifts the finger.
    static void Drag(Node* moved, std::vector<Vec2> path, float perWidth, int maxFrames = 3000) {
        testsupport::DragDriver d(moved, std::move(path), perWidth);
        ASSERT_TRUE(StepUntil([&] {
            d.Frame();
            return d.Done();
        }, maxFrames));
        d.Lift(In());
        Step();
    }
    // Texels of the shoe's surface in a colour.
    static int Count(platform::paint::ColorCounter* counter, const platform::paint::ReferenceColor* c) {
        return counter->Count(c);
    }
};

TEST_F(PaintDiamondE2ETest, PaintTheShoeAndSetItsDiamondsByTouch) {
    platform::Engine::Get().LoadSceneNow(content::FirstSceneName());
    ASSERT_TRUE(StepUntil([] { return GameManager::instance && GameManager::instance->HasStarted(); }, 10));
    ASSERT_EQ(Scene().currentDataId, 1);
    testsupport::StepPlayer earlier;
    ASSERT_TRUE(StepUntil([&] {
        earlier.Frame();
        return earlier.Done();
    }, 6000));

    // --- painting ---
    game::PaintShoe& paint = *Scene().paintControl;
    game::PaintShoePanel& panel = *Hud().paintUI;
    ASSERT_TRUE(StepUntil([&] { return Active(panel.GetNode()); }, 600));
    Step();
    game::HighHeelData& model = *paint.shoeList[0];
    EXPECT_EQ(model.heel->LocalPosition(), Vec3(0));
    EXPECT_TRUE(model.sticker->GetNode()->ActiveSelf());
    EXPECT_EQ(model.sticker->Angle(), 0);
    EXPECT_TRUE(panel.colorBtns[1]->isChoosed);
    EXPECT_FALSE(Active(panel.nextStepBtn.Get()));
    auto* counter = model.draw->GetNode()->GetComponent<platform::paint::ColorCounter>();
    const auto& colors = game::ColorPalette::instance->colors;
    platform::paint::ReferenceColor* colour3 = counter->references[4].Get();  // palette index 2
    ASSERT_EQ(colour3->color, colors[2]);

    // A row in colour 3: the bar moves, the customer does not react (not her colour).
    Tap(panel.colorBtns[2]->GetNode());
    EXPECT_TRUE(panel.colorBtns[2]->isChoosed);
    EXPECT_EQ(paint.brushPaint->color, colors[2]);
    const int emojiBefore = Hud().customerUI->emojiShown;
    Drag(paint.brush.Get(), {{-0.08f, 0.05f}, {0.06f, 0.05f}}, 0.28f);
    EXPECT_GT(Count(counter, colour3), 500);
    Step(20);
    EXPECT_GT(panel.progress->fillAmount, 0.05f);
    EXPECT_EQ(Hud().customerUI->emojiShown, emojiBefore);

    // Her colour, back and forth: the next button shows once enough is painted, whatever
    // the colour; she reacts once enough is in her colour.
    Tap(panel.colorBtns[1]->GetNode());
    EXPECT_EQ(paint.brushPaint->color, colors[1]);
    Node* next = panel.nextStepBtn.Get();
    testsupport::DragDriver painter(paint.brush.Get(),
                                    testsupport::Rows({-0.09f, 0.02f}, {0.075f, 0.125f}, 0.011f), 0.28f);
    ASSERT_TRUE(StepUntil([&] {
        painter.Frame();
        return Active(next) && Hud().customerUI->emojiShown > emojiBefore;
    }, 4000));
    painter.Lift(In());
    Step(30);
    EXPECT_TRUE(panel.isFull);
    EXPECT_EQ(Hud().customerUI->emojiShown, emojiBefore + 1);  // her colour, once
    EXPECT_GT(panel.targetpercent, panel.fullMaxValue * 0.3f);
    Tap(next);
    EXPECT_TRUE(model.sticketMask->ActiveSelf());
    ASSERT_TRUE(StepUntil([] { return GameScene::instance->currentPhase == Phase::Imbue; }, 120));
    EXPECT_FALSE(model.sticker->GetNode()->ActiveSelf());
    game::ImbueDiamond& imbue = *Scene().imbueControl;
    EXPECT_TRUE(model.GetNode()->IsChildOf(imbue.shoePosition.Get()));
    platform::MaterialPtr painted = paint.GetPanitMaterial();
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->GetTexture("_PaintTex"),
              model.draw->GetNode()->GetComponent<platform::paint::PaintableTexture>()->GetTexture());

    // --- diamonds ---
    game::ImbueDiamondPanel& gems = *Hud().imbueUI;
    ASSERT_TRUE(StepUntil([&] { return imbue.isStart && Active(gems.GetNode()); }, 120));
    Step();
    const int holes = imbue.diamondMaxCount;
    ASSERT_EQ(holes, 5);
    Tap(gems.diamondBtns[1]->GetNode());
    ASSERT_TRUE(imbue.currentDiamond);
    EXPECT_EQ(imbue.currentDiamond->name, "Diamond2");
    const Vec2 middle = platform::Engine::Get().ScreenSize() * Vec2(0.5f, 0.55f);
    testsupport::Tapper tapper;
    ASSERT_TRUE(StepUntil([&] {
        tapper.Frame(middle);
        return imbue.imbueCount == 2;
    }, 300));
    Step(20);

    // By hand: the mode button, then the tweezers dragged until their ray meets a free
    // hole (aimed at hole 3; the ray may meet a neighbour first), set on release.
    Node* mode = gems.GetNode()->FindChild("Mode");
    Tap(mode);
    ASSERT_FALSE(imbue.isAutoImbue);
    auto freeHoles = [&] {
        std::vector<int> out;
        for (int i = 0; i < holes; ++i)
            if (imbue.heelHole->GetChild(0)->GetChild(size_t(i))->GetComponent<platform::Collider>()->Enabled())
                out.push_back(i);
        return out;
    };
    ASSERT_EQ(freeHoles(), (std::vector<int>{2, 3, 4}));
    Node* hole = imbue.heelHole->GetChild(0)->GetChild(3);
    const Vec3 down = imbue.tweezers->TransformDirection(Vec3(0, -1, 0));
    const Vec3 tip = imbue.tweezers->Position();
    const float along = (hole->Position().z - tip.z) / down.z;
    const Vec3 over = hole->Position() - down * along;
    Drag(imbue.tweezers.Get(), {{over.x, over.y}}, 0.5f);
    EXPECT_EQ(imbue.imbueCount, 3);
    const std::vector<int> left = freeHoles();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_NE(left, (std::vector<int>{3, 4}));  // one of 3 and 4 went by hand, before 2
    Tap(mode);
    ASSERT_TRUE(imbue.isAutoImbue);

    // Another colour for the rest, which taps set, skipping the hole set by hand.
    Tap(gems.diamondBtns[2]->GetNode());
    ASSERT_TRUE(StepUntil([&] {
        tapper.Frame(middle);
        return imbue.imbueCount == holes;
    }, 600));
    std::vector<int> kinds;
    for (int i = 0; i < holes; ++i) {
        Node* h = imbue.heelHole->GetChild(0)->GetChild(size_t(i));
        ASSERT_EQ(h->ChildCount(), 2u) << i;  // the empty mark and one stone
        const std::string set = h->GetChild(1)->name;
        kinds.push_back(set == "Diamond2" ? 2 : set == "Diamond3" ? 3 : 0);
        EXPECT_NE(kinds.back(), 0) << set;
    }
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), 3);  // two tapped, one by hand
    EXPECT_EQ(imbue.setKinds, kinds);
    Step(20);
    EXPECT_EQ(gems.progress->fillAmount, 1.f);
    EXPECT_TRUE(imbue.completeFx->ActiveSelf());

    // The tweezers withdraw, the order ends, and the end scene has the painted shoe.
    ASSERT_TRUE(StepUntil([&] { return Hud().customerUI->stepsList[3]->ActiveSelf(); }, 300));
    // She wears it: the shown shoe carries the painted material in its painted slot.
    game::EndSceneControl& end = *Scene().endControl;
    ASSERT_TRUE(end.currentRole && end.currentRole->currentMR);
    const auto& worn = end.currentRole->currentMR->SharedMaterials();
    const size_t slot = end.ShowID == 2 ? 1 : 0;
    ASSERT_GT(worn.size(), slot);
    EXPECT_EQ(worn[slot], painted);

    // Her stones are the ones set, hole by hole, on both feet: each worn gem draws the
    // mesh and material of the stone in the same hole of the step's heel (her gems join
    // with her skin, on the second frame she is shown).
    Step(3);
    game::RoleShow& her = *end.currentRole;
    for (const auto& side : {her.shoeDiamondR, her.shoeDiamondL}) {
        Node* holder = side[size_t(end.ShowID - 1)].Get();
        ASSERT_EQ(holder->ChildCount(), size_t(holes));
        for (int i = 0; i < holes; ++i) {
            Node* stone = imbue.heelHole->GetChild(0)->GetChild(size_t(i))->GetChild(1);
            auto* setLook = stone->GetComponentInChildren<platform::MeshRenderer>(true);
            ASSERT_TRUE(setLook);
            Node* gem = holder->GetChild(size_t(i));
            ASSERT_TRUE(gem->GetComponent<platform::MeshRenderer>()) << i;
            EXPECT_EQ(gem->GetComponent<platform::MeshFilter>()->sharedMesh,
                      setLook->GetNode()->GetComponent<platform::MeshFilter>()->sharedMesh) << i;
            const auto wornLook = gem->GetComponent<platform::MeshRenderer>()->SharedMaterial();
            ASSERT_TRUE(wornLook);
            EXPECT_EQ(wornLook, setLook->SharedMaterial()) << i;
            EXPECT_EQ(wornLook->GetColor(), content::models::GemColor(kinds[size_t(i)])) << i;
        }
    }
}

}  // namespace
