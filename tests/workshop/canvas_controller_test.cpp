// The workshop HUD on the bus: what each event shows and enables, the button groups'
// records and highlight, the evaluating panel's count-up, the background's colour and fit.
#include "workshop/canvas_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/primitives.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "workshop/background_color.h"
#include "workshop/background_fit_camera.h"
#include "workshop/chisel_button_group.h"
#include "workshop/color_paint_button_group.h"
#include "workshop/color_painting_state.h"
#include "workshop/decal_paint_button_group.h"
#include "workshop/evaluating_panel.h"
#include "workshop/text_show_graphic_platform.h"
#include "workshop/turning_state.h"
#include "workshop_fixture.h"

namespace {

using game::GUIEventID;
using platform::Color;
using platform::Node;
using platform::Vec3;
namespace ui = platform::ui;
using E = GUIEventID;

// The background image sits on the button's own node and the icon's on its first child.
// Background() and Icon() below read the parts by that layout, so another child must not be added
// before the icon.
ui::Button* MakeButton(Node* parent, const char* name) {
    Node* n = ui::CreateUINode(name, parent)->GetNode();
    n->AddComponent<ui::Image>();
    Node* icon = ui::CreateUINode("Icon", n)->GetNode();
    icon->AddComponent<ui::Image>();
    return n->AddComponent<ui::Button>();
}

ui::Image* Background(Node* group, size_t i) {
    return group->GetChild(i)->GetComponent<ui::Image>();
}
ui::Image* Icon(Node* group, size_t i) {
    return group->GetChild(i)->GetChild(0)->GetComponent<ui::Image>();
}

// Builds the HUD by hand on top of the workshop fixture. Tests that call only BuildHud work on the
// HUD alone, while those that need tool choices to reach the turning state or the painter also
// call Build and Step.
class CanvasControllerTest : public workshoptest::WorkshopTest {
protected:
    // A HUD with every field set; the groups hold `buttons` buttons each.
    void BuildHud(int buttons = 4) {
        platform::BuildScope scope;
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
        canvas->AddComponent<ui::RectTransform>();
        hud = canvas->AddComponent<game::CanvasController>();
        auto group = [&](const char* name) {
            Node* g = ui::CreateUINode(name, canvas)->GetNode();
            for (int i = 0; i < buttons; ++i) MakeButton(g, "Button");
            g->SetActive(false);
            return g;
        };
        chisels = group("Chisels");
        colours = group("Colours");
        decals = group("Decals");
        hud->turningToolsGroup = chisels;
        hud->colorPaintingToolsGroup = colours;
        hud->decalPaintingToolsGroup = decals;
        next = MakeButton(canvas, "Next");
        reset = MakeButton(canvas, "Reset");
        hud->nextStateButton = next->GetNode();
        hud->resetStateButton = reset->GetNode();
        hud->resultText = ui::CreateUINode("Result", canvas)->GetNode();
        hud->tryAgain = ui::CreateUINode("TryAgain", canvas)->GetNode();
        Node* panelNode = ui::CreateUINode("Panel", canvas)->GetNode();
        panel = panelNode->AddComponent<game::EvaluatingPanel>();
        Node* barNode = ui::CreateUINode("Bar", panelNode)->GetNode();
        panel->accuracyBarImage = barNode->AddComponent<ui::Image>();
        panel->accuracyText = ui::CreateUINode("Acc", panelNode)->GetNode()->AddComponent<ui::Text>();
        panel->rewardMoneyText = ui::CreateUINode("Rew", panelNode)->GetNode()->AddComponent<ui::Text>();
        hud->evaluatingPanel = panel;
        money = ui::CreateUINode("Money", canvas)->GetNode()->AddComponent<ui::Text>();
        hud->moneyText = money;

        // Two chisels stand against the default four buttons, so chisel children 2 and 3 have no
        // entry behind them; the colour and decal tables below have four entries each and match
        // the default.
        auto chiselTable = std::make_shared<game::ChiselTable>();
        for (auto* t : {&chiselA, &chiselB})
            chiselTable->chiselInfos.push_back(
                {t->name, std::make_shared<platform::Texture>(8, 8, Color::White()), *t});
        chisels->AddComponent<game::ChiselButtonGroup>()->chiselTabel = chiselTable;
        auto colourTable = std::make_shared<game::ColorTable>();
        colourTable->colorInfoList = {{"Red", Color(1, 0, 0, 1)}, {"Green", Color(0, 1, 0, 1)},
                                      {"Blue", Color(0, 0, 1, 1)}, {"Gold", Color(1, 0.8f, 0, 1)}};
        colours->AddComponent<game::ColorPaintButtonGroup>()->colorTable = colourTable;
        auto decalTable = std::make_shared<game::DecalTable>();
        for (int i = 0; i < 4; ++i)
            decalTable->decalInfoList.push_back({"D" + std::to_string(i), std::make_shared<platform::Texture>(4, 4)});
        decals->AddComponent<game::DecalPaintButtonGroup>()->decalTable = decalTable;
    }
    // std::any keeps the exact type it is given, so callers have to pass what the listener reads:
    // a float for StartEvaluating, an int32_t for UpdateMoney. Without a second argument the
    // payload is empty.
    void Notify(E id, const std::any& p = {}) { game::GUIEventDispatcher::Instance().NotifyEvent(id, p); }
    static bool Enabled(ui::Button* b) { return b->interactable; }

    game::CanvasController* hud = nullptr;
    Node *chisels = nullptr, *colours = nullptr, *decals = nullptr;
    ui::Button *next = nullptr, *reset = nullptr;
    game::EvaluatingPanel* panel = nullptr;
    ui::Text* money = nullptr;
};

// Walks one HUD through a level by sending the events directly, so each block starts from what the
// one before it left shown and enabled.
TEST_F(CanvasControllerTest, EachEventShowsAndEnablesItsPart) {
    BuildHud();
    Build();  // the state machine, for the groups' choices
    Step();   // level start: the chisel group shows and picks its first chisel
    EXPECT_TRUE(chisels->ActiveSelf());
    EXPECT_FALSE(colours->ActiveSelf() || decals->ActiveSelf());
    EXPECT_TRUE(Enabled(next) && Enabled(reset));
    EXPECT_EQ(money->text, "$0");

    Notify(E::ExitTurning);
    EXPECT_FALSE(chisels->ActiveSelf());
    EXPECT_FALSE(Enabled(next) || Enabled(reset));
    Notify(E::EnterColorPainting);
    // ExitTurning has just disabled both buttons, so an enabled next button here is the work of
    // EnterColorPainting.
    EXPECT_TRUE(colours->ActiveSelf() && Enabled(next));
    Notify(E::ExitColorPainting);
    Notify(E::EnterDecalPainting);
    EXPECT_TRUE(decals->ActiveSelf() && !colours->ActiveSelf());
    Notify(E::ExitDecalPainting);
    EXPECT_FALSE(decals->ActiveSelf() || Enabled(next));

    Notify(E::StartEvaluating, 0.4f);
    EXPECT_TRUE(hud->resultText->ActiveSelf());
    EXPECT_TRUE(panel->GetNode()->ActiveSelf());
    // The level start showed $0: a rise counts up and ends on the stored money; a fall
    // shows at once.
    const std::string before = money->text;
    Notify(E::UpdateMoney, int32_t(1234));
    EXPECT_EQ(money->text, before);
    // The count-up is under way but unfinished after 15 steps and has ended by 35 in all. The two
    // EXPECT_NE lines catch it between its ends, $0 and $1234.
    Step(15);
    EXPECT_NE(money->text, before);
    EXPECT_NE(money->text, "$1234");
    Step(20);
    EXPECT_EQ(money->text, "$1234");
    Notify(E::UpdateMoney, int32_t(40));
    EXPECT_EQ(money->text, "$40");
    Notify(E::CanRestartOrGoNext);
    EXPECT_TRUE(Enabled(next) && Enabled(reset));
    Notify(E::LetTryAgain);
    EXPECT_TRUE(hud->tryAgain->ActiveSelf());

    // A level start hides the result and tool groups and shows the state buttons.
    hud->nextStateButton->SetActive(false);
    Notify(E::StartLevel);
    EXPECT_FALSE(hud->resultText->ActiveSelf() || panel->GetNode()->ActiveSelf() ||
                 hud->tryAgain->ActiveSelf() || chisels->ActiveSelf());
    // The button's node was switched off by hand before the event, so it is StartLevel that has
    // shown it again.
    EXPECT_TRUE(hud->nextStateButton->ActiveSelf());
}

TEST_F(CanvasControllerTest, ListenersAreRegisteredInTheirOrderAndGoWithTheHud) {
    BuildHud();
    auto& bus = game::GUIEventDispatcher::Instance();
    // The fixture's recorder is first on every event; then the HUD's.
    EXPECT_EQ(bus.ListenerCount(E::StartLevel), 2u);
    // Taking the recorder's one from each count leaves the HUD 1 listener on StartLevel, 2 on
    // EnterTurning, 2 on StartEvaluating and 1 on LetTryAgain. A listener added to the HUD for one
    // of these events changes the number here.
    EXPECT_EQ(bus.ListenerCount(E::EnterTurning), 3u);  // the group, then the buttons
    EXPECT_EQ(bus.ListenerCount(E::StartEvaluating), 3u);  // heading, then panel
    EXPECT_EQ(bus.ListenerCount(E::LetTryAgain), 2u);
    platform::Destroy(hud->GetNode());
    Step();
    EXPECT_FALSE(bus.HasKey(E::StartLevel));  // every listener goes, the recorder's too
}

TEST_F(CanvasControllerTest, AWrongPayloadIsIgnored) {
    BuildHud();
    money->text = "$5";
    platform::ScopedLogCapture log;
    // The payload is a float where the event carries an int32_t. Nothing converts it: the value is
    // refused with a log line, and the label keeps its text.
    Notify(E::UpdateMoney, 5.f);
    EXPECT_EQ(money->text, "$5");
    EXPECT_TRUE(log.Contains("payload of another type"));
}

TEST_F(CanvasControllerTest, SelectingButtonTwoOfFourDimsTheOthers) {
    BuildHud();
    colours->SetActive(true);  // created: records and icons; shown: button 0 chosen
    auto* group = colours->GetComponent<game::ColorPaintButtonGroup>();
    ASSERT_EQ(group->colorButtonDatas.size(), 4u);
    EXPECT_EQ(Icon(colours, 2)->color, Color(0, 0, 1, 1));
    EXPECT_EQ(Background(colours, 0)->color, Color::White());
    group->SelectButton(2);
    // Button 0 was the white one until now, so finding it dimmed shows that the highlight moved
    // and was not merely added to button 2.
    for (size_t i : {0u, 1u, 3u}) EXPECT_EQ(Background(colours, i)->color, game::ToolButtonGroup::kDimmed) << i;
    EXPECT_EQ(Background(colours, 2)->color, Color::White());
}

TEST_F(CanvasControllerTest, ChildrenBeyondTheTableGetNoIconAndNoListener) {
    BuildHud(5);  // five buttons, two chisels
    chisels->SetActive(true);
    auto* group = chisels->GetComponent<game::ChiselButtonGroup>();
    // Records are made for table entries and not for children, so five buttons and two chisels
    // give two records; button 1 is the last with an icon and button 2 the first without.
    EXPECT_EQ(group->chiselButtonDatas.size(), 2u);
    EXPECT_TRUE(Icon(chisels, 1)->sprite);
    EXPECT_FALSE(Icon(chisels, 2)->sprite);
    EXPECT_EQ(chisels->GetChild(1)->GetComponent<ui::Button>()->onClick.ListenerCount(), 1u);
    EXPECT_EQ(chisels->GetChild(4)->GetComponent<ui::Button>()->onClick.ListenerCount(), 0u);
    ASSERT_TRUE(Icon(chisels, 0)->sprite);
    EXPECT_EQ(Icon(chisels, 0)->sprite->texture, group->chiselTabel->chiselInfos[0].buttonTexture);
}

TEST_F(CanvasControllerTest, AColourPressedOutsideTheColourStateOnlyMovesTheHighlight) {
    BuildHud();
    Build();
    Step();  // turning
    // Grey is none of the table's four colours, so if a choice in the group reached the painter
    // the colour would differ from it.
    painter->color = Color(0.5f, 0.5f, 0.5f, 1);
    colours->SetActive(true);
    colours->GetComponent<game::ColorPaintButtonGroup>()->SelectButton(1);
    EXPECT_EQ(Background(colours, 1)->color, Color::White());
    EXPECT_EQ(painter->color, Color(0.5f, 0.5f, 0.5f, 1));
    // Hidden again so that entering the colour state shows the group anew. That showing picks
    // button 0, which is why the painter ends up Red further down and not with the Green chosen
    // here.
    colours->SetActive(false);

    // In the colour state the choice reaches the painter; in turning a chisel choice the
    // chisel in use.
    auto* turning = dynamic_cast<game::TurningState*>(system->GetState());
    ASSERT_TRUE(turning && turning->chiselGo);
    EXPECT_EQ(turning->chiselGo->name, "Chisels/A");
    chisels->GetComponent<game::ChiselButtonGroup>()->SelectButton(1);
    EXPECT_EQ(turning->chiselGo->name, "Chisels/B");
    system->CreateOrChangeToNextState();
    // The change away from turning may take a number of steps. Waiting for both the shown group
    // and the painter's subject makes sure the colour state has been entered before the painter's
    // colour is read.
    ASSERT_TRUE(StepUntil([&] { return colours->ActiveSelf() && painter->subject; }, 120));
    EXPECT_EQ(painter->color, Color(1, 0, 0, 1));  // the group's first, chosen on entry
    colours->GetComponent<game::ColorPaintButtonGroup>()->SelectButton(3);
    EXPECT_EQ(painter->color, Color(1, 0.8f, 0, 1));
    system->CreateOrChangeToNextState();
    // No step lies between the change and this check: by the time the call returns, the decal
    // group has given its first texture to the painter as the brush.
    EXPECT_EQ(painter->brushTexture, decals->GetComponent<game::DecalPaintButtonGroup>()->decalButtonDatas[0].texture);
}

TEST_F(CanvasControllerTest, ThePanelCountsUpToTheAccuracy) {
    BuildHud();
    panel->GetNode()->SetActive(true);
    panel->StartEvaluating(0.75f);
    Step(149);
    // The bar is still short after 149 steps and at its target by 152, which bounds the length of
    // the count-up; a change to its duration has to move these numbers.
    EXPECT_LT(panel->accuracyBarImage->fillAmount, 0.75f);
    Step(3);
    EXPECT_NEAR(panel->accuracyBarImage->fillAmount, 0.75f, 1e-4f);
    EXPECT_EQ(panel->accuracyText->text, "Accuracy: 75%");
    // The reward fits the accuracy: 0.75 times 500 is 375.
    EXPECT_EQ(panel->rewardMoneyText->text, "+ $375");
}

TEST_F(CanvasControllerTest, NoAccuracyLeavesThePanelAsItWas) {
    BuildHud();
    panel->GetNode()->SetActive(true);
    panel->accuracyBarImage->fillAmount = 0.3f;
    panel->accuracyText->text = "before";
    // The evaluator can give both: 0 without a pattern or when the wood is cut through, and less
    // than zero for a profile far from its pattern. The 0.3 and the text set above would be
    // overwritten if a count-up began.
    for (float a : {0.f, -0.4f}) {
        panel->StartEvaluating(a);
        Step(5);
        EXPECT_EQ(panel->accuracyBarImage->fillAmount, 0.3f);
        EXPECT_EQ(panel->accuracyText->text, "before");
        EXPECT_EQ(panel->rewardMoneyText->text, "");
    }
}

TEST_F(CanvasControllerTest, TheBackgroundTakesTheLevelsColourFromTheFirstLevelOn) {
    // The progress file has to exist before Start, since the first level start reads it. Level 7
    // lies beyond the four colours, so the index has to wrap: 6 mod 4 is 2, the third colour,
    // blue.
    std::ofstream(file) << R"({"levelIndex":7,"moneyScore":0})";
    Node* wall = nullptr;
    {
        platform::BuildScope scope;
        wall = Node::Create("Wall");
        wall->AddComponent<platform::MeshFilter>(platform::primitives::CreateQuad());
        wall->AddComponent<platform::MeshRenderer>()->SetSharedMaterial(
            platform::Material::Create("Atelier/Unlit"));
        wall->AddComponent<game::BackgroundColor>()->colorCache = {
            Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 0, 1)};
    }
    Start();  // the state machine's first level start, after the wall was created
    auto* renderer = wall->GetComponent<platform::MeshRenderer>();
    EXPECT_EQ(renderer->GetMaterial()->GetColor("_Color"), Color(0, 0, 1, 1));  // (7 - 1) mod 4
}

TEST_F(CanvasControllerTest, TheBackdropFillsTheView) {
    platform::Engine::Get().SetScreenSize({720, 1280});
    Node* bg = nullptr;
    platform::Camera* cam = nullptr;
    {
        platform::BuildScope scope;
        Node* camNode = Node::Create("Main Camera");
        camNode->tag = "MainCamera";
        cam = camNode->AddComponent<platform::Camera>();
        cam->fieldOfView = 50;
        camNode->SetPosition(Vec3(1, 2, -30));
        camNode->SetEulerAngles(Vec3(10, 0, 0));
        bg = Node::Create("Backdrop");
        bg->AddComponent<game::BackgroundFitCamera>()->distanceToCamera = 40;
    }
    // The view at distance d is 2 d tan(fov / 2) high: 2 * 40 * tan(25 degrees) is about 37.3. Its
    // width follows the screen's aspect: 37.3 * 720 / 1280 is about 21.0. The fit must be done
    // when the build scope closes, as no step is run before these checks.
    const float h = 2 * 40 * std::tan(glm::radians(25.f));
    EXPECT_NEAR(bg->LocalScale().y, h, 1e-3f);
    EXPECT_NEAR(bg->LocalScale().x, h * 720 / 1280, 1e-3f);
    // The camera stands off the origin and is pitched by 10 degrees, so a backdrop placed along
    // the world's z axis would miss this point.
    EXPECT_NEAR(glm::length(bg->LocalPosition() - (Vec3(1, 2, -30) + cam->GetNode()->Forward() * 40.f)), 0, 1e-3f);
    // A unit quad there reaches the view's corners.
    Vec3 corner = bg->LocalPosition() + cam->GetNode()->Right() * (bg->LocalScale().x / 2) +
                  cam->GetNode()->Up() * (bg->LocalScale().y / 2);
    Vec3 vp = cam->WorldToViewportPoint(corner);
    EXPECT_NEAR(vp.x, 1, 1e-3f);
    EXPECT_NEAR(vp.y, 1, 1e-3f);
}

TEST_F(CanvasControllerTest, TheDiagnosticLabelNamesTheGraphicsApi) {
    Node* n = nullptr;
    {
        platform::BuildScope scope;
        n = ui::CreateUINode("Api", nullptr)->GetNode();
        // The test sets no text itself, so the word read below has been written by the label
        // component on the same node.
        n->AddComponent<ui::Text>();
        n->AddComponent<game::TextShowGraphicPlatform>();
    }
    Step();
    EXPECT_EQ(n->GetComponent<ui::Text>()->text, "Null");  // headless: nothing draws
}

}  // namespace
