#pragma once
// The workshop HUD: turns the state machine's events into what shows and what can be
// pressed: the current state's tool group, the next and reset buttons, the result heading
// and panel, the try-again prompt and the money label.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/routine.h"
#include "workshop/gui_event_dispatcher.h"

namespace platform::ui {
class Text;
}

namespace game {

class EvaluatingPanel;

class CanvasController : public platform::Component {
public:
    platform::Ref<platform::Node> turningToolsGroup;
    platform::Ref<platform::Node> colorPaintingToolsGroup;
    platform::Ref<platform::Node> decalPaintingToolsGroup;
    platform::Ref<platform::Node> nextStateButton;   // with a button: next state
    platform::Ref<platform::Node> resetStateButton;  // with a button: undo this state
    platform::Ref<platform::Node> resultText;
    platform::Ref<EvaluatingPanel> evaluatingPanel;
    platform::Ref<platform::Node> tryAgain;
    platform::Ref<platform::ui::Text> moneyText;

    void OnStartLevel(const std::any& param);
    void EnableStateButtons(bool flag);
    void SetActiveTarget(platform::Node* node, bool flag);
    void SetText(platform::ui::Text* text, const std::string& value);

    // Registers the listeners, in the order the events' listeners run.
    void Awake() override;
    // Empties the whole bus: the listeners of every component go, not only these.
    void OnDestroy() override;

    // A rise of the money counts the label up over this long; the first value and a fall
    // show at once.
    static constexpr float kMoneyCountSeconds = 0.5f;

private:
    void ShowMoney(int32_t money);
    platform::Routine CountMoney(int32_t from, int32_t to);
    int32_t shownMoney = -1;  // none yet
    platform::RoutineHandle moneyCount;
    void Listen(GUIEventID id, std::function<void(CanvasController&, const std::any&)> fn);
};

}  // namespace game
