/*
 * Builds one panel of buttons, covers and groups, then asks the UI which window pixels count as
 * being over something that can be pressed. The fixture lays the scene out afresh for each test,
 * and the table test probes it both through UISystem and through the hook in Input, expecting the
 * two to agree. The other tests check that the per-pointer answers in Input follow each Step, that
 * sorting order decides which canvas is hit, and that an inactive canvas gives neither hits nor
 * draw lists.
 */
#include "platform/ui/ui_system.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace uitest {
namespace {

// Reference units for a window pixel at 720 x 1280.
constexpr float kRef = 1080.f / 720.f;

class HitTestTest : public UITest {
protected:
    // Siblings added later lie on top of earlier ones, so the order of the calls here is part of
    // the cases: Cover has to follow Covered, and Ghost has to follow Under.
    void SetUp() override {
        UITest::SetUp();
        // A panel (not a button) with buttons on it; sizes in window pixels times kRef.
        panel = AddImage("Panel", nullptr, {0, 0}, Vec2(600, 600) * kRef);
        Node* p = panel->GetNode();
        AddButton("Play", p, Vec2(50, 50) * kRef, Vec2(100, 100) * kRef);
        Button* locked = AddButton("Locked", p, Vec2(200, 50) * kRef, Vec2(100, 100) * kRef);
        locked->interactable = false;
        // A decoration over Play that lets taps through, and an icon that belongs to it.
        AddImage("Sparkle", p, Vec2(50, 50) * kRef, Vec2(30, 30) * kRef)->raycastTarget = false;
        // Its position counts from Play's corner, not the panel's: 50 + 60 = 110, so the icon
        // spans window pixels 110 to 150 across and 50 to 90 up.
        AddImage("PlayIcon", p->FindChild("Play"), Vec2(60, 0) * kRef, Vec2(40, 40) * kRef);
        // A button hidden under a cover image.
        AddButton("Covered", p, Vec2(350, 50) * kRef, Vec2(100, 100) * kRef);
        AddImage("Cover", p, Vec2(350, 50) * kRef, Vec2(100, 100) * kRef);
        // Buttons inside groups.
        Node* off = CreateUINode("OffGroup", p)->GetNode();
        // Anchors at opposite corners with zero extra size stretch the group over the whole panel,
        // so positions inside it still count from the panel's bottom left corner.
        off->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        off->AddComponent<CanvasGroup>()->interactable = false;
        AddButton("InOffGroup", off, Vec2(50, 200) * kRef, Vec2(100, 100) * kRef);
        // A group that lets pointers through to the button under it.
        AddButton("Under", p, Vec2(200, 200) * kRef, Vec2(100, 100) * kRef);
        Node* ghost = CreateUINode("Ghost", p)->GetNode();
        ghost->GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        ghost->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        AddImage("GhostImage", ghost, Vec2(200, 200) * kRef, Vec2(100, 100) * kRef);
        // A label on a button.
        Button* labelled = AddButton("Labelled", p, Vec2(350, 200) * kRef, Vec2(100, 100) * kRef);
        RectTransform* label = CreateUINode("Label", labelled->GetNode());
        label->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        label->GetNode()->AddComponent<Text>()->text = "Go";
    }
    Image* panel = nullptr;
};

TEST_F(HitTestTest, OnlyInteractableButtonsCountAsOverUI) {
    struct Case {
        const char* what;
        Vec2 px;
        bool overUI;
    };
    // Play covers 50 to 150 on both axes, so 50.5 and 149.5 lie just inside its edges, and 175
    // falls in the gap before Locked starts at 200.
    const Case cases[] = {
        {"interactable button", {100, 100}, true},
        {"button edge", {50.5f, 149.5f}, true},
        {"decoration over a button", {60, 60}, true},
        {"the button's own icon", {120, 70}, true},
        {"non-interactable button", {250, 100}, false},
        {"panel between buttons", {175, 100}, false},
        {"outside every element", {650, 650}, false},
        {"button under a cover image", {400, 100}, false},
        {"button in a non-interactable group", {100, 250}, false},
        {"button under a group that lets pointers through", {250, 250}, true},
        {"label on a button", {400, 250}, true},
    };
    UISystem& ui = Engine::Get().GetSystem<UISystem>();
    Input& input = Engine::Get().GetInput();
    for (const auto& c : cases) {
        EXPECT_EQ(ui.IsOverInteractable(c.px), c.overUI) << c.what;
        EXPECT_EQ(input.HitTestUI(c.px), c.overUI) << c.what << " (input hook)";
    }
}

TEST_F(HitTestTest, InputReportsPointersOverUIEachFrame) {
    Input& input = Engine::Get().GetInput();
    input.InjectMouseMove({100, 100});
    input.InjectTouchDown(0, {250, 100});
    input.InjectTouchDown(1, {100, 100});
    Step();
    EXPECT_TRUE(input.IsPointerOverUI(kMousePointerId));
    EXPECT_FALSE(input.IsPointerOverUI(0));
    EXPECT_TRUE(input.IsPointerOverUI(1));

    // Hiding the panel takes its buttons away.
    panel->GetNode()->SetActive(false);
    // No new input is injected here: the mouse and both fingers stay where they were, so the
    // changed answers come from testing held pointers again in this frame.
    Step();
    EXPECT_FALSE(input.IsPointerOverUI(kMousePointerId));
    EXPECT_FALSE(input.IsPointerOverUI(1));
}

TEST_F(HitTestTest, AHigherCanvasCoversTheOneBelow) {
    Node* popupNode = Node::Create("Popup");
    popupNode->AddComponent<Canvas>()->sortingOrder = 1;
    // 1080 x 1920 reference units fill the 720 x 1280 window, so Dim lies over Play. It has no
    // button, which is why the pixel stops counting.
    AddImage("Dim", popupNode, {0, 0}, {1080, 1920});
    UISystem& ui = Engine::Get().GetSystem<UISystem>();
    EXPECT_FALSE(ui.IsOverInteractable({100, 100}));
    EXPECT_EQ(ui.Raycast({100, 100})->GetNode()->name, "Dim");
    popupNode->GetComponent<Canvas>()->sortingOrder = -1;  // now behind the HUD
    // No Step runs in between, so a new sorting order has to count at the very next query.
    EXPECT_TRUE(ui.IsOverInteractable({100, 100}));
}

TEST_F(HitTestTest, NoUIMeansNothingIsOverUI) {
    canvasNode->SetActive(false);
    EXPECT_FALSE(Engine::Get().GetInput().HitTestUI({100, 100}));
    EXPECT_TRUE(CollectUIDrawLists().empty());
}

}  // namespace
}  // namespace uitest
