/*
 * Drives the HUD from the shared event dispatcher: Awake registers one small listener per
 * reaction, and each of them works on this controller through Listen. A level start puts the
 * elements back to their initial visibility, then the states' enter and exit events show the tool
 * groups and switch the buttons on and off. Money is the one value remembered here, so that a rise
 * can be told from a fall and counted up by a routine.
 */
#include "workshop/canvas_controller.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "workshop/evaluating_panel.h"

namespace game {

namespace {
void SetActive(const platform::Ref<platform::Node>& node, bool flag) {
    if (platform::Node* n = node.Get()) n->SetActive(flag);
}
}  // namespace

void CanvasController::Listen(GUIEventID id,
                              std::function<void(CanvasController&, const std::any&)> fn) {
    // The callback looks the controller up through a Ref on each call, so fn always gets a live
    // object and listeners need no null check of their own.
    platform::Ref<CanvasController> self(this);
    GUIEventDispatcher::Instance().RegisterEvent(
        id, GUIEventCallback([self, fn = std::move(fn)](const std::any& param) {
            if (CanvasController* c = self.Get()) fn(*c, param);
        }));
}

void CanvasController::Awake() {
    using E = GUIEventID;
    using C = CanvasController;
    Listen(E::StartLevel, [](C& c, const std::any& p) { c.OnStartLevel(p); });
    // The tool group of each state shows from its entry to its exit.
    Listen(E::EnterTurning, [](C& c, const std::any&) { SetActive(c.turningToolsGroup, true); });
    Listen(E::EnterColorPainting,
           [](C& c, const std::any&) { SetActive(c.colorPaintingToolsGroup, true); });
    Listen(E::EnterDecalPainting,
           [](C& c, const std::any&) { SetActive(c.decalPaintingToolsGroup, true); });
    Listen(E::ExitTurning, [](C& c, const std::any&) { SetActive(c.turningToolsGroup, false); });
    Listen(E::ExitColorPainting,
           [](C& c, const std::any&) { SetActive(c.colorPaintingToolsGroup, false); });
    Listen(E::ExitDecalPainting,
           [](C& c, const std::any&) { SetActive(c.decalPaintingToolsGroup, false); });
    // The state buttons work from a state's entry to its exit.
    for (E e : {E::EnterTurning, E::EnterColorPainting, E::EnterDecalPainting})
        Listen(e, [](C& c, const std::any&) { c.EnableStateButtons(true); });
    // Between one state's exit and the next state's enter event the buttons stay dead, so a press
    // cannot land in the middle of a transition animation.
    for (E e : {E::ExitTurning, E::ExitColorPainting, E::ExitDecalPainting})
        Listen(e, [](C& c, const std::any&) { c.EnableStateButtons(false); });
    Listen(E::StartEvaluating, [](C& c, const std::any&) { SetActive(c.resultText, true); });
    Listen(E::StartEvaluating, [](C& c, const std::any& p) {
        const float* accuracy = EventPayload<float>(p, E::StartEvaluating);
        EvaluatingPanel* panel = c.evaluatingPanel.Get();
        // Without a float payload or a panel the panel stays hidden, though the listener above has
        // already shown the heading.
        if (!accuracy || !panel) return;
        panel->GetNode()->SetActive(true);
        panel->StartEvaluating(*accuracy);
    });
    Listen(E::UpdateMoney, [](C& c, const std::any& p) {
        if (const int32_t* money = EventPayload<int32_t>(p, E::UpdateMoney)) c.ShowMoney(*money);
    });
    Listen(E::CanRestartOrGoNext, [](C& c, const std::any&) { c.EnableStateButtons(true); });
    Listen(E::LetTryAgain, [](C& c, const std::any&) { SetActive(c.tryAgain, true); });
}

void CanvasController::ShowMoney(int32_t money) {
    // A count still running is stopped first, otherwise two routines would write to the same label
    // in turn.
    StopRoutine(moneyCount);
    const int32_t from = shownMoney;
    // Holds the final amount from the start of the count, not the number on display: if 100 -> 150
    // is interrupted by 180, the new count begins at 150.
    shownMoney = money;
    // The initial -1 fails the first test, so the first amount is written directly and not counted
    // up from -1.
    if (from >= 0 && money > from) {
        moneyCount = StartRoutine(CountMoney(from, money));
        return;
    }
    SetText(moneyText.Get(), "$" + std::to_string(money));
}

platform::Routine CanvasController::CountMoney(int32_t from, int32_t to) {
    float timer = 0;
    while (timer < kMoneyCountSeconds) {
        const float t = std::clamp(timer / kMoneyCountSeconds, 0.f, 1.f);
        // Halfway (t = 0.5) from 100 to 200 shows 150. Doubles hold every int32_t exactly, where a
        // float would round large amounts.
        const auto value =
            static_cast<int32_t>(static_cast<double>(from) + static_cast<double>(to - from) * t);
        SetText(moneyText.Get(), "$" + std::to_string(value));
        co_await platform::EndOfFrame();
        timer += platform::GetTime().deltaTime;
    }
    // The loop ends before t reaches 1, so the exact amount is written here.
    SetText(moneyText.Get(), "$" + std::to_string(to));
}

void CanvasController::OnDestroy() {
    GUIEventDispatcher::Instance().ClearEvent();
}

void CanvasController::OnStartLevel(const std::any&) {
    SetActive(turningToolsGroup, false);
    SetActive(colorPaintingToolsGroup, false);
    SetActive(decalPaintingToolsGroup, false);
    // Only makes the buttons visible; whether they can be pressed is left to EnableStateButtons.
    SetActive(nextStateButton, true);
    SetActive(resetStateButton, true);
    SetActive(resultText, false);
    if (EvaluatingPanel* panel = evaluatingPanel.Get()) panel->GetNode()->SetActive(false);
    SetActive(tryAgain, false);
}

void CanvasController::EnableStateButtons(bool flag) {
    // Changes interactable and not the node's active flag, so the buttons stay on screen while
    // they cannot be pressed.
    for (const auto& ref : {nextStateButton, resetStateButton})
        if (platform::Node* n = ref.Get())
            if (auto* button = n->GetComponent<platform::ui::Button>()) button->interactable = flag;
}

void CanvasController::SetActiveTarget(platform::Node* node, bool flag) {
    if (node) node->SetActive(flag);
}

void CanvasController::SetText(platform::ui::Text* text, const std::string& value) {
    if (text) text->text = value;
}

}  // namespace game
