/*
 * Registers a family of scenes that put the play interface over a painted backdrop, each opening
 * on one chosen screen. Registration only stores a callback per scene name; the nodes are made
 * when the engine runs it. The build step creates the backdrop, the HUD and a game manager, wires
 * the HUD's parts into the manager, and leaves a driver component holding the chosen screen. The
 * driver's Start then sets sample labels and opens that screen through the HUD or the manager, so
 * the wiring has to be in place before Start runs.
 */
#include "content/hud/screens_lab.h"

#include <string>

#include "content/hud/hud_art.h"
#include "content/hud/play_hud.h"
#include "flow/game_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "ui/fail_panel.h"
#include "ui/play_ui.h"
#include "ui/result_ui.h"
#include "ui/settings_ui.h"

namespace content {

namespace ui = platform::ui;
using platform::Color;
using platform::Node;
using platform::Vec2;

namespace {

enum class LabScreen { Hud, Debug, Result, Fail, Settings, Toast };

// Opens the chosen screen once the game manager has filled the HUD.
class ScreensLabDriver : public platform::Component {
public:
    LabScreen screen = LabScreen::Hud;
    platform::Ref<game::PlayUI> playUI;

    // Without a HUD or a game manager nothing happens: the labels keep their text and no screen
    // opens. The labels are set before the switch, so the sample figures apply whichever screen is
    // chosen.
    void Start() override {
        game::PlayUI* hud = playUI.Get();
        game::GameManager* gm = game::GameManager::instance.Get();
        if (!hud || !gm) return;
        // Sample figures on the labels only; the stored money stays as it is.
        if (hud->coinText) hud->coinText->text = "1.5K";
        if (hud->levelText) hud->levelText->text = "DAY 7";
        switch (screen) {
            case LabScreen::Hud:
                hud->ShowTargetShoe();
                hud->ShowTip();
                break;
            case LabScreen::Debug:
                if (Node* debug = hud->GetNode()->FindChild("Debug")) debug->SetActive(true);
                break;
            case LabScreen::Result:
                gm->ShowResult();
                break;
            case LabScreen::Fail:
                // Opened on the panel directly, while the result and settings screens go through
                // the game manager.
                if (hud->failPanel) hud->failPanel->ShowPanel();
                break;
            case LabScreen::Settings:
                gm->ShowSettings();
                break;
            case LabScreen::Toast:
                hud->ShowTip();
                hud->TestToast();
                break;
        }
    }
};

// A soft shop backdrop in place of the 3D scene.
void BuildBackdrop() {
    Node* camNode = Node::Create("Main Camera");
    camNode->tag = "MainCamera";
    camNode->AddComponent<platform::Camera>()->backgroundColor = Color::Hex(0xFDF1E6);

    Node* canvasNode = Node::Create("Backdrop");
    canvasNode->AddComponent<ui::Canvas>()->sortingOrder = 0;
    // The anchors alone give the area: with zero size and offset the rect fills exactly the span
    // from aMin to aMax. The wall takes the height from 0.3 up and the floor the rest, so they
    // meet without a gap at any resolution.
    auto stretch = [](const char* name, Node* parent, Vec2 aMin, Vec2 aMax) {
        ui::RectTransform* rt = ui::CreateUINode(name, parent);
        rt->Set(aMin, aMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
        return rt->GetNode();
    };
    auto* wall = stretch("Wall", canvasNode, {0, 0.3f}, {1, 1})->AddComponent<ui::Image>();
    wall->sprite = hud_art::Gradient(Color::Hex(0xFBE3EA), Color::Hex(0xFFF4EA));
    // The backdrop's images take no raycasts, so presses are left to the interface.
    wall->raycastTarget = false;
    auto* floor = stretch("Floor", canvasNode, {0, 0}, {1, 0.3f})->AddComponent<ui::Image>();
    floor->sprite = hud_art::Gradient(Color::Hex(0xF3D2BD), Color::Hex(0xE9BFA6));
    floor->raycastTarget = false;
    // Shelves with a few shoes on the wall.
    for (int row = 0; row < 2; ++row) {
        ui::RectTransform* shelf = ui::CreateUINode("Shelf", canvasNode);
        shelf->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 26}, {0, 120.f - row * 330});
        auto* board = shelf->GetNode()->AddComponent<ui::Image>();
        board->SetRounded(13);
        board->color = Color::Hex(0xE7B99C);
        board->raycastTarget = false;
        for (int i = 0; i < 3; ++i) {
            ui::RectTransform* shoe = ui::CreateUINode("Shoe", canvasNode);
            // The pivot is at the shoe's bottom edge, so y is where it stands. In row 0 the shelf
            // is centred at 120 and 26 high, its top at 133; the shoe's base at 128 sinks 5 units
            // into the board. Both step down 330 per row, so change them together.
            shoe->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {230, 230},
                      {-280.f + i * 280, 128.f - row * 330});
            auto* img = shoe->GetNode()->AddComponent<ui::Image>();
            img->sprite = hud_art::Shoe();
            img->preserveAspect = true;
            img->color = Color(1, 1, 1, 0.4f);
            img->raycastTarget = false;
        }
    }
}

void BuildLab(LabScreen screen) {
    // Declared first so that it spans the whole build; BuildPlayHud has to be called within it.
    platform::BuildScope scope;
    BuildBackdrop();
    PlayHud hud = BuildPlayHud();
    auto* gm = Node::Create("GameManager")->AddComponent<game::GameManager>();
    gm->playUI = hud.playUI;
    gm->settingsUI = hud.settingsUI;
    gm->resultUI = hud.resultUI;
    gm->flyCoinPrefab = hud.flyCoin;
    auto* driver = Node::Create("ScreensLab")->AddComponent<ScreensLabDriver>();
    driver->screen = screen;
    driver->playUI = hud.playUI;
}

}  // namespace

void RegisterScreensLab() {
    auto& engine = platform::Engine::Get();
    const std::pair<const char*, LabScreen> scenes[] = {
        {"ScreensLab", LabScreen::Hud},         {"ScreensLab.Hud", LabScreen::Hud},
        {"ScreensLab.Debug", LabScreen::Debug}, {"ScreensLab.Result", LabScreen::Result},
        {"ScreensLab.Fail", LabScreen::Fail},   {"ScreensLab.Settings", LabScreen::Settings},
        {"ScreensLab.Toast", LabScreen::Toast},
    };
    for (const auto& entry : scenes) {
        // Copied into a local and captured by value, because the table is gone by the time the
        // engine calls the builder.
        LabScreen screen = entry.second;
        engine.RegisterScene(entry.first, [screen] { BuildLab(screen); });
    }
}

}  // namespace content
